#pragma once

#include "platform/DefaultsSetting.h"

#include <QString>

// Every key of the settings store, with its type and default.
namespace wux::defaults {

// Shows the warning row of the general preferences; written by the pane's check box.
inline const DefaultsSetting<bool> showsAdvancedContactProperties {QStringLiteral("ShowsAdvancedContactProperties"),
                                                                   false};
// Puts the Wi-Fi password of the encoded text in double quotes.
inline const DefaultsSetting<bool> enclosePasswordInDoubleQuotes {QStringLiteral("EnclosePasswordInDoubleQuotes"),
                                                                  false};
// Shows the debug menu; read once at launch, set only from outside the application.
inline const DefaultsSetting<bool> showDebugMenu {QStringLiteral("ShowDebugMenu"), false};
// Rasterises SVG logos with the older renderer.
inline const DefaultsSetting<bool> svgRenderingUseLegacy {QStringLiteral("SVGRenderingUseLegacy"), false};
// The card form of a new contact: 0 MECARD, 1 vCard.
inline const DefaultsSetting<qint64> contactPreferredFormat {QStringLiteral("contactPreferredFormat"), 0};
// The address book's folder of vCard files; empty: "$XDG_DATA_HOME/contacts".
inline const DefaultsSetting<QString> contactsFolder {QStringLiteral("ContactsFolder"), QString()};
// Whether the contact picker may read the address book: 0 not asked yet, 2 denied, 3 allowed.
inline const DefaultsSetting<qint64> contactsAuthorizationStatus {QStringLiteral("ContactsAuthorizationStatus"), 0};
// Attempts of the older-history import; counted up at each start.
inline const DefaultsSetting<qint64> numberOfWUX1MigrationAttempts {QStringLiteral("NumberOfWUX1MigrationAttempts"), 0};
inline const DefaultsSetting<bool> hasShownWhatsNew110 {QStringLiteral("hasShownWhatsNew110"), false};
// Whether the location editor's map shows the user's location.
inline const DefaultsSetting<bool> showsUserLocation {QStringLiteral("ShowsUserLocation"), false};
// The address of the map's tiles; {z}, {x} and {y} stand for the zoom level, the column and the
// row of a tile. Only http and https addresses are fetched.
inline const DefaultsSetting<QString> mapTileURLTemplate {
    QStringLiteral("MapTileURLTemplate"), QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")};
// The notice the map shows over its tiles.
inline const DefaultsSetting<QString> mapTileAttribution {QStringLiteral("MapTileAttribution"),
                                                          QStringLiteral("\u00a9 OpenStreetMap contributors")};
// The address of the satellite tiles, as for the map; empty: no satellite imagery.
inline const DefaultsSetting<QString> satelliteTileURLTemplate {QStringLiteral("SatelliteTileURLTemplate"), QString()};
inline const DefaultsSetting<QString> satelliteTileAttribution {QStringLiteral("SatelliteTileAttribution"), QString()};
// The place search service, answering as Nominatim's "search" does.
inline const DefaultsSetting<QString> placeSearchURL {QStringLiteral("PlaceSearchURL"),
                                                      QStringLiteral("https://nominatim.openstreetmap.org/search")};
// The service that completes place names while they are typed, answering as the search does;
// empty: no completions.
inline const DefaultsSetting<QString> placeCompletionURL {QStringLiteral("PlaceCompletionURL"), QString()};
// Whether the user lets the application use the computer's location: 0 not asked yet, 2 denied,
// 3 allowed.
inline const DefaultsSetting<qint64> locationAuthorizationStatus {QStringLiteral("LocationAuthorizationStatus"), 0};
// Quits counted for the review prompt.
inline const DefaultsSetting<qint64> feedbackRequestCounter {QStringLiteral("FeedbackRequestCounter"), 0};
// A text holding a decimal integer.
inline const DefaultsSetting<QString> iRateRatedVersionChecked {QStringLiteral("iRateRatedVersionChecked"),
                                                                QStringLiteral("12")};
// The support e-mail address: the support and problem-report mails of the Help menu go to it, and
// the link shortener's invalid-data message names it.
inline const DefaultsSetting<QString> supportEmailAddress {QStringLiteral("SupportEmailAddress"),
                                                           QStringLiteral("support@vantrelo.com")};
// The application's page in a software store (http or https), opened with the write-a-review
// query by Help ▸ Rate Wux…; empty: there is no store page and the command is off.
inline const DefaultsSetting<QString> storeReviewPageAddress {QStringLiteral("StoreReviewPageAddress"), QString()};
// Shows the quick bar of content buttons under the window's content.
inline const DefaultsSetting<bool> showQuickBar {QStringLiteral("ShowQuickBar"), false};
// The web pages the batch window links to: its tutorial and a folder of ready-made grid templates.
// Empty: the window's link button is disabled.
inline const DefaultsSetting<QString> batchProcessingTutorialLink {QStringLiteral("BatchProcessingTutorialLink"),
                                                                   QString()};
inline const DefaultsSetting<QString> batchProcessingTemplatesLink {QStringLiteral("BatchProcessingTemplatesLink"),
                                                                    QString()};

// The requests of the two link-shortening services; the link to shorten is added as the query
// value "url". Only https addresses are used, and plain http to this computer itself.
inline const DefaultsSetting<QString> isgdShorteningEndpoint {QStringLiteral("IsgdShorteningEndpoint"),
                                                              QStringLiteral("https://is.gd/create.php?format=json")};
inline const DefaultsSetting<QString> tinyURLShorteningEndpoint {QStringLiteral("TinyURLShorteningEndpoint"),
                                                                 QStringLiteral("https://tinyurl.com/api-create.php")};

// The web page on how much a QR code holds, opened from the text editor's capacity warning.
inline const DefaultsSetting<QString> capacityHelpAddress {
    QStringLiteral("QRCapacityHelpAddress"), QStringLiteral("https://www.qrcode.com/en/about/version.html")};

// Keys read directly, without a record.

// The items the window toolbar shows: a list of their identifiers.
inline const QString tabToolbarItemsKey = QStringLiteral("TabToolbarItems");

// A map from network name to password, both texts; no default.
inline const QString wifiPasswordArchiveKey = QStringLiteral("WifiPasswordArchive");

// The batch grid's autosave name, under which it keeps its list of column widths: this fixed text
// followed by the application's "GridComponentID" value.
inline const QString batchGridColumnsKeyPrefix = QStringLiteral("BatchGridColumns ");
// The application's "GridComponentID" value.
inline const QString batchGridComponentId = QStringLiteral("BatchGrid");
inline QString batchGridColumnWidthsKey(const QString& gridComponentId)
{
    return batchGridColumnsKeyPrefix + gridComponentId;
}

} // namespace wux::defaults
