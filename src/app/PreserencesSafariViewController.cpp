/*
 * Polls the state of the browser extension and shows the answer as a line of text. A request goes
 * out from the constructor and then on each tick of a timer that runs between the show and hide
 * events. Answers and errors arrive in callbacks, are queued to the main thread, and are dropped
 * there if the pane has gone by then.
 */
#include "PreserencesSafariViewController.h"

#include "platform/BrowserExtensionStatus.h"
#include "platform/Diagnostics.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// Answers may come on any thread; they are shown on the main thread while the pane lives.
template <typename Function> void onMainThread(Function function)
{
    // The application object is the receiver because it lives on the main thread. The queued
    // connection defers the function even when the answer comes on that thread, so it never runs
    // inside the request call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(function), Qt::QueuedConnection);
}

} // namespace

PreserencesSafariViewController::PreserencesSafariViewController(BrowserExtensionStatus& status, QWidget* parent)
    : QWidget(parent)
    , m_status(status)
{
    setObjectName(u"PreserencesSafariViewController"_s);
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(tr("Whether the companion browser extension of Wux is enabled."), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    m_statusTextField = new QLabel(this);
    m_statusTextField->setObjectName(u"statusTextField"_s);
    // Taken before any colouring, so that the red of a disabled state can be undone later.
    m_standardPalette = m_statusTextField->palette();
    layout->addWidget(m_statusTextField);
    auto* open = new QPushButton(tr("Open Extension Preferences…"), this);
    open->setObjectName(u"openSafariExtensionPreferencesButton"_s);
    // Push buttons in a dialog are auto-default, and Return would otherwise press this one.
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &PreserencesSafariViewController::openSafariExtensionPreferencesAction);
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addStretch();

    m_timer.setInterval(pollMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &PreserencesSafariViewController::updateExtensionState);
    // The timer is not running yet, and its first tick comes a full interval after the pane is
    // shown; this request fills the label without that wait.
    updateExtensionState();
}

PreserencesSafariViewController::~PreserencesSafariViewController() = default;

void PreserencesSafariViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void PreserencesSafariViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void PreserencesSafariViewController::updateExtensionState()
{
    writeDiagnosticLine(QByteArrayLiteral("updating"));
    // The guard is tested inside the queued function, on the thread where widgets are destroyed,
    // so the pane can't vanish between the test and the call.
    QPointer<PreserencesSafariViewController> self(this);
    m_status.requestState(extensionIdentifier, [self](const BrowserExtensionStatus::State& state) {
        onMainThread([self, state] {
            if (self)
                self->showState(state.enabled, state.error);
        });
    });
}

void PreserencesSafariViewController::showState(bool enabled, const QString& error)
{
    // The status texts are shown as written, untranslated.
    if (!error.isEmpty()) {
        // An error takes precedence: the value of enabled is not looked at.
        m_statusTextField->setText(u"Error"_s);
        return;
    }
    if (enabled) {
        m_statusTextField->setPalette(m_standardPalette);
        m_statusTextField->setText(u"Enabled in Safari"_s);
        return;
    }
    // Starting from the saved palette changes the text colour and nothing else.
    QPalette red = m_standardPalette;
    red.setColor(QPalette::WindowText, Qt::red);
    m_statusTextField->setPalette(red);
    m_statusTextField->setText(u"Not Enabled in Safari"_s);
}

void PreserencesSafariViewController::openSafariExtensionPreferencesAction()
{
    QPointer<PreserencesSafariViewController> self(this);
    m_status.showPreferences(extensionIdentifier, [self](const QString& error) {
        if (error.isEmpty())
            return;
        onMainThread([self, error] {
            if (self)
                self->showError(error);
        });
    });
}

void PreserencesSafariViewController::showError(const QString& error)
{
    // open() returns at once, so the box must outlive this method; it lives on the heap and
    // deletes itself when closed.
    auto* alert = new QMessageBox(QMessageBox::Warning, tr("Preferences"), error, QMessageBox::Ok, window());
    alert->setObjectName(u"extensionPreferencesAlert"_s);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::ApplicationModal);
    alert->open();
}

} // namespace wux
