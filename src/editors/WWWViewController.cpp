/*
 * Lays out the web-link form and passes changes between the address field, the Web item and the
 * embedded panes. Bindings carry the address and the short link, while the hint and the error are
 * kept here and reach their labels through change signals. A user's edit clears both messages, and
 * a link button replaces the address first and sets its hint afterwards. The shortening pane
 * reports its progress and result here, and a successful result is stored in the item. The item
 * can be absent, so code that reaches for it tests for null.
 */
#include "WWWViewController.h"

#include "EditorForm.h"
#include "WebAddressTextView.h"
#include "content/Web.h"
#include "document/Model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

QLabel* makeLine(QWidget* parent)
{
    auto* line = new QLabel(parent);
    // A server's text is shown as it stands, never as markup.
    line->setTextFormat(Qt::PlainText);
    // Wrapping and mouse selection let a long link or message be read in full and copied.
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

} // namespace

// Compares against rawValue(), so each text is spelled in one place. A new enumerator has to join
// this list too, or its text is not recognised.
std::optional<WWWViewController::SegueIdentifier> WWWViewController::segueIdentifier(const QString& rawValue)
{
    for (SegueIdentifier identifier :
         {SegueIdentifier::embedShortening, SegueIdentifier::embedBatchProcessing, SegueIdentifier::showHelp}) {
        if (WWWViewController::rawValue(identifier) == rawValue)
            return identifier;
    }
    return std::nullopt;
}

QString WWWViewController::rawValue(SegueIdentifier identifier)
{
    switch (identifier) {
    case SegueIdentifier::embedShortening:
        return u"embedShortening"_s;
    case SegueIdentifier::embedBatchProcessing:
        return u"embedBatchProcessing"_s;
    case SegueIdentifier::showHelp:
        return u"showHelp"_s;
    }
    return {};
}

// Each identifier becomes a button's object name and is looked up again in predefinedTextAction(),
// so it must be unique and not empty. The list is built anew on each call, with the translations
// in force at that moment.
std::vector<WWWViewController::LinkTemplate> WWWViewController::linkTemplates()
{
    const QString optional = tr(" - parameters are optional.");
    return {
        {u"googlePlayStoreButton"_s, tr("Google Play"), u"market://details?id=<PACKAGE_NAME>"_s, {}},
        {u"appleAppStoreButton"_s, tr("App Store"), u"https://apps.apple.com/us/app/id<APPLICATION_NUMBER>"_s, {}},
        {u"youtubeButton"_s, tr("YouTube"), u"https://www.youtube.com/watch?v=<VIDEO_ID>"_s, {}},
        {u"twitterButton"_s, tr("Twitter"), u"twitter://post?message=<MESSAGE>"_s, {}},
        {u"whatsappButton"_s, tr("WhatsApp"), u"https://wa.me/<PHONE_NUMBER>?text=<MESSAGE>"_s,
         tr("<PHONE_NUMBER> - use international format without leading zeroes")},
        {u"paypalButton"_s, tr("PayPal"), u"https://paypal.me/<USER_NAME>/<AMOUNT><CURRENCY>"_s,
         u"<AMOUNT><CURRENCY>"_s + optional},
        {u"cashMeButton"_s, tr("Cash App"), u"https://cash.app/$<USERNAME>?qr=1"_s, {}},
        {u"onlyfansButton"_s, tr("OnlyFans"), u"https://onlyfans.com/<USER_NAME>"_s, {}},
        {u"telegramButton"_s, tr("Telegram"), u"https://t.me/<USER_NAME>"_s, {}},
        {u"zoomButton"_s, tr("Zoom"), u"https://zoom.us/j/<ROOM_NUMBER>?pwd=<PASSWORD>"_s,
         u"?pwd=<PASSWORD>"_s + optional},
    };
}

// Widgets and slots created without a parent get their owner from the layouts they are added to
// below. A new one must be placed as well, or nothing deletes it.
WWWViewController::WWWViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_urlTextView(new WebAddressTextView)
    , m_warningTextField(makeLine(this))
    , m_shortenedAddressTextField(makeLine(this))
    , m_shorteningErrorTextField(makeLine(this))
    , m_cancelShorteningButton(new QPushButton(tr("Cancel")))
    , m_shortenedAddressStackView(new QWidget)
    , m_removeShortenedAddressButton(new QPushButton(tr("Remove")))
    , m_helpButton(new QToolButton)
    , m_shorteningSlot(new QHBoxLayout)
    , m_batchSlot(new QVBoxLayout)
{
    setObjectName(u"WWWViewController"_s);
    m_urlTextView->setObjectName(u"urlTextView"_s);
    m_warningTextField->setObjectName(u"warningTextField"_s);
    m_shortenedAddressTextField->setObjectName(u"shortenedAddressTextField"_s);
    m_shorteningErrorTextField->setObjectName(u"shorteningErrorTextField"_s);
    m_cancelShorteningButton->setObjectName(u"cancelShorteningButton"_s);
    m_shortenedAddressStackView->setObjectName(u"shortenedAddressStackView"_s);
    m_removeShortenedAddressButton->setObjectName(u"removeShortenedAddressButton"_s);
    m_helpButton->setObjectName(u"helpButton"_s);

    QVBoxLayout* column = makeFormColumn(this);
    auto* captionRow = new QHBoxLayout;
    auto* caption = new QLabel(tr("&Web link:"));
    // The ampersand in the caption makes a shortcut, which moves the focus to the buddy.
    caption->setBuddy(m_urlTextView);
    m_helpButton->setText(u"?"_s);
    m_helpButton->setToolTip(tr("About web links and short links"));
    captionRow->addWidget(caption);
    captionRow->addStretch(1);
    captionRow->addWidget(m_helpButton);
    column->addLayout(captionRow);
    m_urlTextView->setPlaceholderText(u"https://"_s);
    // Room for four lines plus 12 pixels for frame and margins: a line spacing of 16 gives 76.
    // Longer text scrolls instead of pushing the form down.
    m_urlTextView->setFixedHeight(m_urlTextView->fontMetrics().lineSpacing() * 4 + 12);
    column->addWidget(m_urlTextView);

    column->addSpacing(6);
    column->addWidget(makeTemplateButtons());
    column->addWidget(m_warningTextField);

    column->addSpacing(12);
    // The slot starts with Cancel and a stretch. embed() later puts the shortening pane at index
    // 0, so it comes before both.
    m_shorteningSlot->setSpacing(6);
    m_shorteningSlot->addWidget(m_cancelShorteningButton);
    m_shorteningSlot->addStretch(1);
    column->addLayout(m_shorteningSlot);
    QPalette errorPalette = m_shorteningErrorTextField->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(0xC4, 0x2B, 0x1C));
    m_shorteningErrorTextField->setPalette(errorPalette);
    column->addWidget(m_shorteningErrorTextField);

    auto* shortRow = new QHBoxLayout(m_shortenedAddressStackView);
    shortRow->setContentsMargins(0, 0, 0, 0);
    shortRow->addWidget(new QLabel(tr("Short link:")));
    shortRow->addWidget(m_shortenedAddressTextField, 1);
    m_removeShortenedAddressButton->setToolTip(tr("The code holds the web link again"));
    shortRow->addWidget(m_removeShortenedAddressButton);
    column->addWidget(m_shortenedAddressStackView);

    column->addStretch(1);
    // Added after the stretch, so the batch pane sits at the bottom of the form once it is
    // embedded.
    column->addLayout(m_batchSlot);

    // Kept in its place while hidden, so the row does not jump when a shortening starts.
    QSizePolicy cancelPolicy = m_cancelShorteningButton->sizePolicy();
    cancelPolicy.setRetainSizeWhenHidden(true);
    m_cancelShorteningButton->setSizePolicy(cancelPolicy);
    m_cancelShorteningButton->hide();
    m_shorteningErrorTextField->hide();
    m_shortenedAddressStackView->hide();

    // The view's address property notifies through textEdited(), which stays silent while
    // setAddress() runs. A value written from the item is therefore not reported back as an edit.
    binder().bind(m_urlTextView, "address", u"web.address"_s);
    // Bound to this controller rather than to the label, so that setShownShortenedAddress() can
    // update the row's visibility along with the text.
    binder().bind(this, "shownShortenedAddress", u"web.shortenedAddress"_s);
    connect(m_urlTextView, &WebAddressTextView::textEdited, this, &WWWViewController::textDidChange);
    connect(this, &WWWViewController::warningMessageChanged, this,
            [this] { m_warningTextField->setText(m_warningMessage); });
    // An empty error hides the line, so setting an empty string is the way to clear it.
    connect(this, &WWWViewController::shorteningErrorChanged, this, [this] {
        m_shorteningErrorTextField->setText(m_shorteningError);
        m_shorteningErrorTextField->setVisible(shouldShowShorteningError());
    });
    connect(m_removeShortenedAddressButton, &QPushButton::clicked, this,
            &WWWViewController::removeShortenedAddressAction);
    connect(m_helpButton, &QToolButton::clicked, this, &WWWViewController::showHelpAction);
    // The row's visibility depends on the current item, so it is worked out again when the
    // represented object changes.
    connect(this, &BaseViewController::representedObjectChanged, this, &WWWViewController::refreshShortenedAddressRow);
    refreshShortenedAddressRow();
}

WWWViewController::~WWWViewController() = default;

QWidget* WWWViewController::makeTemplateButtons()
{
    auto* buttons = new QWidget;
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const std::vector<LinkTemplate> templates = linkTemplates();
    constexpr int perRow = 5;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        auto* button = new QPushButton(templates[i].title, buttons);
        button->setObjectName(templates[i].identifier);
        button->setToolTip(templates[i].text);
        // In a dialog, push buttons are auto-default unless told otherwise, and Return could then
        // press a link button and replace the address.
        button->setAutoDefault(false);
        // The button is passed along because its object name selects the template.
        connect(button, &QPushButton::clicked, this, [this, button] { predefinedTextAction(button); });
        // Fills the grid row by row: with five to a row, button 7 goes to row 1, column 2, both
        // counted from 0.
        grid->addWidget(button, int(i) / perRow, int(i) % perRow);
    }
    return buttons;
}

Web* WWWViewController::web() const
{
    return model() ? model()->web() : nullptr;
}

ContentItem* WWWViewController::contentItem() const
{
    return web();
}

// Emits without comparing with the old value, so clearing an already empty error still refreshes
// the line.
void WWWViewController::setShorteningError(const QString& error)
{
    m_shorteningError = error;
    Q_EMIT shorteningErrorChanged();
}

void WWWViewController::setWarningMessage(const QString& message)
{
    m_warningMessage = message;
    Q_EMIT warningMessageChanged();
}

QString WWWViewController::shownShortenedAddress() const
{
    return m_shortenedAddressTextField->text();
}

void WWWViewController::setShownShortenedAddress(const QString& address)
{
    m_shortenedAddressTextField->setText(address);
    refreshShortenedAddressRow();
}

// Asks the item and not the label, so the row is hidden without an item even if the label still
// holds text.
void WWWViewController::refreshShortenedAddressRow()
{
    const Web* item = web();
    m_shortenedAddressStackView->setVisible(item && !item->shortenedAddress().isEmpty());
}

// An empty short link in the item means there is none. The row is refreshed here directly, so
// hiding it does not depend on the binding.
void WWWViewController::removeShortenedAddressAction()
{
    if (Web* item = web())
        item->setShortenedAddress(QString());
    refreshShortenedAddressRow();
}

// Also runs when a link button fills in its template, since insertReplacingAll() counts as the
// user's input.
void WWWViewController::textDidChange()
{
    setWarningMessage(QString());
    setShorteningError(QString());
}

// Finds the template whose identifier equals the sender's object name. A null sender, an unnamed
// one or an unknown name leaves the address and the messages as they are. With youtubeButton the
// hint is empty, so only the fixed sentence is shown.
void WWWViewController::predefinedTextAction(QObject* sender)
{
    const QString identifier = sender ? sender->objectName() : QString();
    if (identifier.isEmpty())
        return;
    for (const LinkTemplate& linkTemplate : linkTemplates()) {
        if (linkTemplate.identifier != identifier)
            continue;
        // As input, so the binding takes it and the hint and the error are cleared first.
        m_urlTextView->insertReplacingAll(linkTemplate.text);
        setWarningMessage(tr("Replace text between brackets. ") + linkTemplate.hint);
        return;
    }
}

void WWWViewController::showHelpAction()
{
    auto* help = new QMessageBox(QMessageBox::Information, tr("Web Link"),
                                 tr("Type or paste the web address the code is to open. A link button fills in "
                                    "the address of a well-known service: replace the words in angle brackets "
                                    "with your own."),
                                 QMessageBox::Ok, this);
    help->setObjectName(u"helpMessage"_s);
    help->setInformativeText(tr("Shorten asks the chosen service for a short link, which the code then holds "
                                "in place of the address, until you remove it. Every short link is kept in "
                                "the history."));
    help->setTextFormat(Qt::PlainText);
    // open() returns at once, so the box has to live on the heap and deletes itself when closed.
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->setWindowModality(Qt::WindowModal);
    help->open();
}

// Requires the pane to exist already. The identifier decides which slot it goes to and which class
// it must have.
void WWWViewController::prepareForSegue(const QString& identifier, QWidget* destination)
{
    auto* pane = qobject_cast<BaseViewController*>(destination);
    switch (SegueHandler<WWWViewController>::segueIdentifier(identifier)) {
    case SegueIdentifier::embedShortening:
        // The class is checked by its name, namespace included, so this code needs no header of
        // the pane. Renaming the pane's class means changing this text too.
        if (!pane || !pane->inherits("wux::WWWShorteningViewController"))
            qFatal("Missing ShorteningViewController");
        // Held in a QPointer, which turns null if the pane is destroyed.
        m_shorteningViewController = pane;
        // Before the editor's Cancel button.
        embed(pane, m_shorteningSlot, 0);
        break;
    case SegueIdentifier::embedBatchProcessing:
        if (!pane || !pane->inherits("wux::WWWBatchProcessingViewController"))
            qFatal("Missing WWWBatchProcessingViewController");
        m_batchProcessingViewController = pane;
        embed(pane, m_batchSlot, m_batchSlot->count());
        break;
    // Help has no pane to embed, so the destination is not used.
    case SegueIdentifier::showHelp:
        break;
    }
}

// Places the pane, makes it a child controller and then hands it the current represented object.
// The last step lets a pane embedded after that object was set start with the same one.
void WWWViewController::embed(BaseViewController* pane, QBoxLayout* slot, int index)
{
    slot->insertWidget(index, pane);
    addChildViewController(pane);
    pane->setRepresentedObject(representedObject());
}

// Without a service name there is nothing to advise, so the messages stay as they are. With one,
// an error from an earlier attempt is dropped and the user is pointed to the shorten button.
void WWWViewController::shorteningServiceDidChange(const std::optional<QString>& serviceName)
{
    if (!serviceName)
        return;
    setShorteningError(QString());
    setWarningMessage(tr("Please use shorten button to get the web link shortened."));
}

// The hidden button keeps its space, so toggling it does not move its neighbours.
void WWWViewController::shorteningRunningDidChange(bool isShortening)
{
    m_cancelShorteningButton->setVisible(isShortening);
}

// The result goes into the item, and the row then reads it from there. Without an item the result
// is dropped.
void WWWViewController::shorteningDidSucceed(const QString& shortenedAddress)
{
    if (Web* item = web())
        item->setShortenedAddress(shortenedAddress);
    refreshShortenedAddressRow();
}

// A message that is not empty also makes the error line visible, through shorteningErrorChanged().
void WWWViewController::shorteningDidFail(const QString& message)
{
    setShorteningError(message);
}

} // namespace wux
