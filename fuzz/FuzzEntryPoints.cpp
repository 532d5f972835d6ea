#include "FuzzEntryPoints.h"

#include "content/Contact.h"
#include "document/Customization.h"
#include "document/DisplayedContent.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/ExportSettings.h"
#include "document/Logo.h"
#include "document/Model.h"
#include "document/SvgDocument.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"
#include "engine/SvgWriter.h"
#include "platform/ColorArchive.h"
#include "platform/JsonRecord.h"
#include "platform/JsonSettingsFormat.h"
#include "platform/OrderedJson.h"
#include "platform/TypedStreamReader.h"
#include "platform/VCardReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <optional>

namespace wux::fuzz {

namespace {

// Drawing stays small and fast; every other design value is drawn as read.
constexpr qint64 kMaxDrawnPixelSize = 4;
// Logos up to this side also go through the write of a changed logo image.
constexpr int kMaxRewrittenLogoSide = 256;

// With WUX_FUZZ_VERBOSE set, a failure shows the two texts that differ.
QString details(const QString& expected, const QString& actual)
{
    if (qEnvironmentVariableIsEmpty("WUX_FUZZ_VERBOSE"))
        return {};
    return QStringLiteral("\n%1\n---- instead of\n%2").arg(actual, expected);
}

Outcome accepted(const QString& failure = {})
{
    return {true, failure};
}

Outcome refused()
{
    return {};
}

// Empty when the text is well-formed XML whose root element is `root`.
QString xmlProblem(const QByteArray& xml, QStringView root)
{
    QXmlStreamReader reader(xml);
    QString first;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && first.isEmpty())
            first = reader.name().toString();
    }
    if (reader.hasError())
        return QStringLiteral("not well-formed XML: %1 at line %2").arg(reader.errorString()).arg(reader.lineNumber());
    if (first != root)
        return QStringLiteral("the root element is <%1>, not <%2>").arg(first, root.toString());
    return {};
}

QJsonObject jsonObject(const json::Object& object)
{
    QByteArray text;
    json::writePretty(json::Value(object), text);
    return QJsonDocument::fromJson(text).object();
}

// Draws the design over the symbol of `text` as the preview does and writes it as SVG, which must
// be well-formed. A design that draws nothing writes nothing, which is no failure.
QString svgExportProblem(Customization& design, const QString& text)
{
    static QTemporaryDir folder;
    if (design.pixelSize() > kMaxDrawnPixelSize)
        design.setPixelSize(kMaxDrawnPixelSize);
    QRGenerator generator;
    generator.setQrErrorLevel(static_cast<std::int32_t>(design.errorCorrectionLevelType()));
    generator.setStringToEncode(text);
    QRDraw draw;
    draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    draw.setCustomization(&design);
    const QString path = folder.filePath(QStringLiteral("export.svg"));
    if (!draw.saveTo(path, QStringLiteral("svg"), ExportSettings()))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the written SVG file cannot be read");
    const QString problem = xmlProblem(file.readAll(), u"svg");
    return problem.isEmpty() ? QString() : QStringLiteral("SVG export: ") + problem;
}

// Saving and opening again gives the same document: the same values in the file (a number may
// change its form, -0 read back is 0). The design then exports as well-formed SVG.
QString documentProblem(Document& document)
{
    const std::optional<QByteArray> saved = document.write();
    if (!saved)
        return QStringLiteral("a document that was read cannot be written");
    Document reopened;
    reopened.setOldProjectImporter({});
    if (!reopened.read(*saved))
        return QStringLiteral("a saved document does not open again");
    const std::optional<QByteArray> again = reopened.write();
    if (!again || QJsonDocument::fromJson(*again) != QJsonDocument::fromJson(*saved))
        return QStringLiteral("a saved document reopens as another document") +
            details(QString::fromUtf8(*saved), QString::fromUtf8(again.value_or(QByteArray())));
    Model& model = *document.model();
    return svgExportProblem(*model.customization(), model.displayedContent()->text());
}

// A colour archived again without its original bytes reads back as the same colour.
QString colourProblem(const Color& color)
{
    if (!color.isFinite())
        return QStringLiteral("a colour read with components that are no numbers");
    const Color plain = color.withArchivedData({});
    const ColorUnarchiveResult back = unarchiveColor(archiveColor(plain));
    if (back.status != ColorUnarchiveStatus::Color || back.color.withArchivedData({}) != plain)
        return QStringLiteral("a re-archived colour reads back as another one");
    return {};
}

// The lines of a vCard text as a card read from it writes them again. Blanks are left out: the
// cleaning trims them before it removes control characters, so a blank that ends up at an end of a
// value goes at the next write. So do values that are empty or blanks only, which are written as
// they clean (a phone number of blanks gives "TEL:") but read back as nothing. Phone lines are
// left out when `phones` is false.
QStringList comparableLines(const QString& card, bool phones)
{
    QStringList lines;
    for (QString line : card.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        if (!phones && line.startsWith(u"TEL"))
            continue;
        line.removeIf([](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
        const qsizetype colon = line.indexOf(u':');
        if (colon >= 0 && QStringView(line).sliced(colon + 1).count(u';') == line.size() - colon - 1)
            continue;
        lines.append(line);
    }
    return lines;
}

// The one card of a vCard text the contact wrote.
std::optional<VCardContact> onlyCard(const QString& text)
{
    std::optional<std::vector<VCardContact>> cards = readVCards(text.toUtf8());
    if (!cards || cards->size() != 1)
        return std::nullopt;
    return std::move(cards->front());
}

Outcome readDocument(const QByteArray& data)
{
    Document document;
    document.setOldProjectImporter({});
    if (!document.read(data))
        return refused();
    return accepted(documentProblem(document));
}

Outcome readOlderProject(const QByteArray& data)
{
    // As a project file is opened: the JSON read fails first, then the import takes the bytes.
    Document document;
    if (!document.read(data))
        return refused();
    return accepted(documentProblem(document));
}

Outcome readTypedStream(const QByteArray& data)
{
    // Every class the older project format holds in its typed streams, and their superclasses.
    const QByteArrayList classes = {QByteArrayLiteral("NSColor"), QByteArrayLiteral("NSString"),
                                    QByteArrayLiteral("NSMutableString"), QByteArrayLiteral("NSObject")};
    TypedStreamReader reader(data);
    while (reader.isValid() && !reader.atEnd()) {
        if (!reader.readValues(classes))
            break;
    }
    const TypedStreamColorResult result = unarchiveTypedStreamColor(data);
    if (result.status != TypedStreamColorStatus::Color)
        return refused();
    if (!result.color || !result.color->archivedData().isEmpty())
        return accepted(QStringLiteral("a typed-stream colour without its value or with archived bytes"));
    return accepted(colourProblem(*result.color));
}

Outcome readVCard(const QByteArray& data)
{
    const std::optional<std::vector<VCardContact>> cards = readVCards(data);
    if (!cards)
        return refused();
    Contact imported;
    if (!imported.importVCardData(data))
        return cards->empty() ? refused() : accepted(QStringLiteral("readable cards that the contact refuses"));
    // The social profile is written as a labelled web address, which readers of vCards, ours too,
    // take for one; it is left out, so that what is read back can be compared.
    imported.social()->setUserName({});
    imported.setFormatType(1);
    const QString written = imported.makeVCard();
    const std::optional<VCardContact> first = onlyCard(written);
    if (!first)
        return accepted(QStringLiteral("a written vCard does not read back as one card"));
    Contact reread(*first);
    reread.setFormatType(1);
    const QString rewritten = reread.makeVCard();
    // Phone numbers change form on the way: several numbers in one field are written one a line,
    // of which four are read.
    if (comparableLines(rewritten, false) != comparableLines(written, false))
        return accepted(QStringLiteral("a written vCard reads back with other values") + details(written, rewritten));
    // Once read back, the card is written and read without change, its phone numbers too.
    const std::optional<VCardContact> second = onlyCard(rewritten);
    if (!second)
        return accepted(QStringLiteral("a vCard written again does not read back as one card"));
    Contact again(*second);
    again.setFormatType(1);
    if (comparableLines(again.makeVCard(), true) != comparableLines(rewritten, true))
        return accepted(QStringLiteral("a vCard read back is written again in another form") +
                        details(rewritten, again.makeVCard()));
    return accepted();
}

Outcome readColourArchive(const QByteArray& data)
{
    const ColorUnarchiveResult result = unarchiveColor(data);
    if (result.color.archivedData() != data)
        return accepted(QStringLiteral("a colour that does not keep the bytes it was read from"));
    if (result.status != ColorUnarchiveStatus::Color)
        return refused();
    return accepted(colourProblem(result.color));
}

Outcome readSvgLogo(const QByteArray& data)
{
    const std::optional<SvgDocument> svg = SvgDocument::fromData(data);
    if (!svg)
        return refused();
    if (svg->xmlData() != data)
        return accepted(QStringLiteral("an SVG logo that does not keep its text"));
    QSizeF size;
    const QByteArray root = svgRootElementText(svg->xmlData(), &size);
    if (!root.isEmpty()) {
        if (const QString problem = xmlProblem(root, u"svg"); !problem.isEmpty())
            return accepted(QStringLiteral("the logo's root element as copied: ") + problem);
    }
    // Stored in a document, the logo reads back with the same text.
    Customization design;
    QImage raster(8, 8, QImage::Format_ARGB32_Premultiplied);
    raster.fill(Qt::darkBlue);
    design.logo()->setImage(raster);
    design.logo()->setSvgDocument(*svg);
    JsonRecord record(jsonObject(design.logo()->encode()));
    const std::unique_ptr<Logo> stored = Logo::decode(record);
    if (!stored || stored->svgDocument() != *svg)
        return accepted(QStringLiteral("an SVG logo does not survive a save"));
    return accepted(svgExportProblem(design, QStringLiteral("https://example.com/logo")));
}

Outcome readSettings(const QByteArray& data)
{
    const std::optional<QSettings::SettingsMap> map = JsonSettingsFormat::parse(data);
    if (!map)
        return refused();
    const std::optional<QByteArray> written = JsonSettingsFormat::serialize(*map);
    if (!written)
        return accepted(QStringLiteral("settings that were read cannot be written"));
    const std::optional<QSettings::SettingsMap> back = JsonSettingsFormat::parse(*written);
    if (!back || *back != *map)
        return accepted(QStringLiteral("written settings read back as other values"));
    const std::optional<QByteArray> again = JsonSettingsFormat::serialize(*back);
    if (again != written)
        return accepted(QStringLiteral("written settings are written again in another form") +
                        details(QString::fromUtf8(*written), QString::fromUtf8(again.value_or(QByteArray()))));
    return accepted();
}

// The same picture as drawn: premultiplied, so the colour of a fully transparent pixel plays no part.
bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() &&
        a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
        b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Outcome readLogoImage(const QByteArray& data)
{
    // As a document reads a logo: the image and the bytes it came from, written back unchanged.
    QJsonObject stored;
    stored.insert(QStringLiteral("image"), QString::fromLatin1(data.toBase64()));
    JsonRecord record(stored);
    const std::unique_ptr<Logo> logo = Logo::decode(record);
    if (!logo)
        return accepted(QStringLiteral("a logo record with image data does not read"));
    if (jsonObject(logo->encode()).value(QStringLiteral("image")).toString() != stored.value(QStringLiteral("image")))
        return accepted(QStringLiteral("logo bytes are not written back unchanged"));
    const QImage image = logo->image();
    if (image.isNull())
        return refused();

    Customization design;
    design.logo()->setImage(image);
    if (std::max(image.width(), image.height()) <= kMaxRewrittenLogoSide) {
        // A logo image set by the user is written in a form that reads back with the same pixels.
        JsonRecord rewritten(jsonObject(design.logo()->encode()));
        const std::unique_ptr<Logo> back = Logo::decode(rewritten);
        if (!back || !samePixels(back->image(), image))
            return accepted(QStringLiteral("a logo image set by the user does not survive a save"));
    }
    return accepted(svgExportProblem(design, QStringLiteral("https://example.com/logo")));
}

const EntryPoint kEntryPoints[] = {
    {"document", readDocument}, {"older-project", readOlderProject},   {"typedstream", readTypedStream},
    {"vcard", readVCard},       {"colour-archive", readColourArchive}, {"svg-logo", readSvgLogo},
    {"settings", readSettings}, {"logo-image", readLogoImage},
};

} // namespace

std::span<const EntryPoint> entryPoints()
{
    return kEntryPoints;
}

const EntryPoint* findEntryPoint(QAnyStringView name)
{
    for (const EntryPoint& entry : kEntryPoints) {
        if (QAnyStringView::equal(name, QLatin1String(entry.name)))
            return &entry;
    }
    return nullptr;
}

Outcome runInput(const EntryPoint& entry, const QByteArray& data)
{
    Outcome outcome = entry.read(data);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return outcome;
}

} // namespace wux::fuzz
