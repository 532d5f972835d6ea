/*
 * Turns the address in the editor's text view into a short link and hands the outcome to a
 * delegate, which here forwards it to the web-link editor. A choice in the pop-up sets the service
 * name and the shortener, a click checks the address and starts one request, and the request's
 * finished signal leads to the delegate and then to the history store. The pane remembers the
 * address and the service a request was started for, and a change to either ends it. A finished
 * and a cancelled request both pass through endShortening, which brings the button and the
 * delegate back to idle.
 */
#include "WWWShorteningViewController.h"

#include "CoreDataStack.h"
#include "ProgressIndicatorButton.h"
#include "ShortenedURL.h"
#include "ShorteningDelegate.h"
#include "ShorteningHistory.h"
#include "ShorteningHistoryWindowController.h"
#include "ShorteningRequest.h"

#include "editors/AquaPopUpButton.h"
#include "editors/WWWViewController.h"
#include "editors/WebAddressTextView.h"
#include "platform/ApplicationLifetime.h"
#include "platform/Diagnostics.h"

#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The web-link editor as the pane's delegate.
class EditorShorteningDelegate final : public QObject, public ShorteningDelegate
{
public:
    // The parent is the pane, so this object is deleted by the pane's base destructor, after the
    // pane's own members are gone; the pane's plain delegate pointer stays valid until then.
    EditorShorteningDelegate(WWWViewController& editor, QObject* parent)
        : QObject(parent)
        , m_editor(&editor)
    {
    }

    void shorteningServiceDidChange(const std::optional<QString>& serviceName) override
    {
        if (m_editor)
            m_editor->shorteningServiceDidChange(serviceName);
    }

    void shorteningRunningDidChange(bool isShortening) override
    {
        if (m_editor)
            m_editor->shorteningRunningDidChange(isShortening);
    }

    void shorteningDidFinish(const ShorteningOutcome& outcome) override
    {
        if (!m_editor)
            return;
        // The outcome holds one of two types, so when it is no link, std::get finds the error.
        if (const auto* link = std::get_if<ShortenedLink>(&outcome))
            m_editor->shorteningDidSucceed(link->shortenedURL);
        else
            m_editor->shorteningDidFail(std::get<URLShortenerError>(outcome).errorDescription());
    }

private:
    // Becomes null by itself when the editor is destroyed, which may come before the pane and this
    // delegate go.
    QPointer<WWWViewController> m_editor;
};

// One manager for every request of the application, on the main thread.
QNetworkAccessManager& sharedNetworkAccessManager()
{
    // A QPointer, because the manager can be deleted while this static lives on; the next call
    // then sees null and makes a new one instead of returning a dangling reference.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager;
        deleteWithApplication(manager);
    }
    return *manager;
}

} // namespace

WWWShorteningViewController::WWWShorteningViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_shortenButton(new ProgressIndicatorButton(tr("Shorten")))
    , m_servicePopupButton(new AquaPopUpButton)
    , m_historyButton(new QPushButton(tr("History…")))
    , m_timeoutMs(ShorteningRequest::defaultTimeoutMs)
{
    setObjectName(u"WWWShorteningViewController"_s);
    m_shortenButton->setObjectName(u"shortenButton"_s);
    m_servicePopupButton->setObjectName(u"servicePopupButton"_s);
    m_historyButton->setObjectName(u"historyButton"_s);

    // Index 0 is no service, then the two services.
    m_servicePopupButton->addItems(
        {tr("Choose a Service"), URLShortentener::isgdServiceName(), URLShortentener::tinyURLServiceName()});
    m_servicePopupButton->setToolTip(tr("The service that makes the short link"));
    m_shortenButton->setToolTip(tr("Gets a short link that the code holds in place of the web link"));
    // Without this, Enter in a surrounding dialog could press the button.
    m_shortenButton->setAutoDefault(false);
    // Wide enough for the title, which the spinner replaces.
    m_shortenButton->setMinimumWidth(m_shortenButton->sizeHint().width());
    m_historyButton->setToolTip(tr("Every link shortened so far"));
    m_historyButton->setAutoDefault(false);

    // The buttons were made without a parent; adding them to this layout makes them children of
    // the pane, which then deletes them.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_servicePopupButton);
    row->addWidget(m_shortenButton);
    row->addWidget(m_historyButton);

    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so code that sets
    // the index must call the action itself.
    connect(m_servicePopupButton, &QComboBox::activated, this,
            &WWWShorteningViewController::changeShorteningServiceAction);
    connect(m_shortenButton, &QPushButton::clicked, this, &WWWShorteningViewController::shortenURLAction);
    connect(m_historyButton, &QPushButton::clicked, this, &WWWShorteningViewController::showShorteningHistoryAction);
    // Another document's address: what runs belongs to the one before.
    connect(this, &BaseViewController::representedObjectChanged, this, &WWWShorteningViewController::cancelShortening);
    // No shortener is chosen yet, so the button starts disabled.
    updateShortenButton();
}

WWWShorteningViewController::~WWWShorteningViewController() = default;

WWWShorteningViewController* WWWShorteningViewController::embed(WWWViewController& editor)
{
    auto* pane = new WWWShorteningViewController;
    editor.prepareForSegue(WWWViewController::rawValue(WWWViewController::SegueIdentifier::embedShortening), pane);
    pane->setUrlTextView(editor.urlTextView());
    pane->setDelegate(new EditorShorteningDelegate(editor, pane));
    // The pane is the context object, so the connection ends with the pane even if the editor's
    // button lives longer.
    connect(editor.cancelShorteningButton(), &QPushButton::clicked, pane,
            &WWWShorteningViewController::cancelShortening);
    return pane;
}

void WWWShorteningViewController::setUrlTextView(QPlainTextEdit* urlTextView)
{
    // Edits in the former view must no longer end a request. Before the first view the connection
    // is empty and disconnecting it does nothing.
    disconnect(m_urlTextViewConnection);
    m_urlTextView = urlTextView;
    if (urlTextView)
        m_urlTextViewConnection =
            connect(urlTextView, &QPlainTextEdit::textChanged, this, &WWWShorteningViewController::dropStaleShortening);
}

CoreDataStack& WWWShorteningViewController::dataProvider()
{
    // Looked up at first use, so a stack set earlier keeps the shared one from being touched here.
    if (!m_dataProvider)
        m_dataProvider = &CoreDataStack::shared();
    return *m_dataProvider;
}

QNetworkAccessManager& WWWShorteningViewController::networkAccessManager()
{
    return m_networkAccessManager ? *m_networkAccessManager : sharedNetworkAccessManager();
}

bool WWWShorteningViewController::isShortening() const
{
    return m_request && m_request->isRunning();
}

void WWWShorteningViewController::changeShorteningServiceAction()
{
    // The cases follow the order of the items added in the constructor and must change with it.
    // Index 0 and the -1 of an empty selection both mean no service.
    switch (m_servicePopupButton->currentIndex()) {
    case 1:
        m_serviceName = URLShortentener::isgdServiceName();
        break;
    case 2:
        m_serviceName = URLShortentener::tinyURLServiceName();
        break;
    default:
        m_serviceName.reset();
        break;
    }
    m_shortener.reset();
    if (m_serviceName)
        m_shortener = URLShortentener::named(*m_serviceName);
    // Needs the new service name, which it compares with the requested one: choosing the same
    // service again lets the request run on.
    dropStaleShortening();
    updateShortenButton();
    if (m_delegate)
        m_delegate->shorteningServiceDidChange(m_serviceName);
}

void WWWShorteningViewController::showShorteningHistoryAction()
{
    if (m_historyOpener) {
        m_historyOpener();
        return;
    }
    if (ShorteningHistoryWindowController* controller = ShorteningHistory::shared().windowController())
        controller->showWindow();
}

void WWWShorteningViewController::shortenURLAction()
{
    // The button is disabled in both states, but this method is public, and startShortening uses
    // m_shortener without a test.
    if (!m_shortener || isShortening())
        return;
    startShortening(m_urlTextView ? m_urlTextView->toPlainText() : QString());
}

void WWWShorteningViewController::startShortening(const QString& address)
{
    const std::variant<QString, URLShortenerError> link = URLShortentener::linkToShorten(address);
    if (const auto* error = std::get_if<URLShortenerError>(&link)) {
        // A wrong address is reported at once: no request is made, and the delegate hears of no
        // running state.
        if (m_delegate)
            m_delegate->shorteningDidFinish(*error);
        return;
    }
    // The text as typed, not the cleaned link, because it is later compared with the view's text.
    // For "example.com" the link gets a scheme and would not match.
    m_requestedAddress = address;
    m_requestedService = m_shortener->serviceName();
    m_request = new ShorteningRequest(networkAccessManager(), *m_shortener, std::get<QString>(link), m_timeoutMs, this);
    connect(m_request, &ShorteningRequest::finished, this, &WWWShorteningViewController::requestFinished);
    // Must precede updateShortenButton, which reads this state from the button.
    m_shortenButton->setIsShortening(true);
    updateShortenButton();
    if (m_delegate)
        m_delegate->shorteningRunningDidChange(true);
}

void WWWShorteningViewController::requestFinished(const ShorteningOutcome& outcome)
{
    // Read before endShortening, which clears m_request.
    const QString originalURL = m_request ? m_request->link() : QString();
    const bool current = m_urlTextView && m_urlTextView->toPlainText() == m_requestedAddress && m_serviceName &&
        *m_serviceName == m_requestedService;
    // Ending first means the delegate gets the outcome when the pane is idle again and its button
    // can be pressed.
    endShortening();
    if (!current)
        return;
    if (m_delegate)
        m_delegate->shorteningDidFinish(outcome);
    if (const auto* link = std::get_if<ShortenedLink>(&outcome))
        addToHistory(originalURL, *link);
}

void WWWShorteningViewController::cancelShortening()
{
    if (!m_request)
        return;
    m_request->cancel();
    endShortening();
}

void WWWShorteningViewController::dropStaleShortening()
{
    if (!isShortening())
        return;
    // Contents are compared, so a textChanged signal that leaves the same text does not end the
    // request.
    const bool sameAddress = m_urlTextView && m_urlTextView->toPlainText() == m_requestedAddress;
    const bool sameService = m_serviceName && *m_serviceName == m_requestedService;
    if (!sameAddress || !sameService)
        cancelShortening();
}

void WWWShorteningViewController::endShortening()
{
    if (m_request) {
        // This can run inside the request's own finished signal, where deleting it directly would
        // destroy the sender in mid-emission. The pointer is cleared by hand because the deletion
        // comes later.
        m_request->deleteLater();
        m_request = nullptr;
    }
    m_shortenButton->setIsShortening(false);
    updateShortenButton();
    if (m_delegate)
        m_delegate->shorteningRunningDidChange(false);
}

void WWWShorteningViewController::updateShortenButton()
{
    m_shortenButton->setEnabled(m_shortener.has_value() && !m_shortenButton->isShortening());
}

void WWWShorteningViewController::addToHistory(const QString& originalURL, const ShortenedLink& link)
{
    HistoryContext* context = dataProvider().viewContext();
    // The delegate has the link by now, so a closed store or a failed save costs the history entry
    // and not the result.
    if (!context || !context->isOpen()) {
        writeDiagnosticLine(u"Shortening: the history store is not open; the short link is not kept"_s);
        return;
    }
    ShortenedURL entry;
    entry.originalURL = originalURL;
    entry.shortenedURL = link.shortenedURL;
    entry.manageURL = link.manageURL;
    context->insert(entry);
    QString error;
    if (!context->save(&error))
        writeDiagnosticLine(u"Shortening: the history could not be saved: "_s + error);
}

} // namespace wux
