/*
 * Keeps one contact picker window for the process and hands each card picked in it to the pane
 * that asked last. A pane calls setCompletion() and then showWindow(), which builds the window if
 * there is none, refreshes its page and brings it to the front. A pick travels from the pages'
 * controller through deliver() to the stored completion.
 */
#include "ContactPicker.h"

#include "ContactPickerViewController.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace wux {

ContactPickerWindowController::ContactPickerWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_content(new ContactPickerViewController)
{
    setObjectName(QStringLiteral("ContactPickerWindowController"));
    setWindowTitle(tr("Contacts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    resize(340, 460);
}

ContactPickerWindowController::~ContactPickerWindowController() = default;

void ContactPickerWindowController::showWindow()
{
    m_content->updateSelectedTab();
    show();
    raise();
    activateWindow();
}

ContactPicker& ContactPicker::shared()
{
    // Kept for the whole process, as its window keeps its state between openings.
    static ContactPicker* picker = new ContactPicker;
    return *picker;
}

ContactPickerWindowController* ContactPicker::windowController()
{
    // The QPointer turns null once the window is deleted, so a later call builds and connects a
    // new one.
    if (!m_windowController) {
        m_windowController = new ContactPickerWindowController;
        connect(m_windowController->contentViewController(), &ContactPickerViewController::picked, this,
                &ContactPicker::deliver);
        // Windows must go before the application object does.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_windowController.data(),
                &QObject::deleteLater);
    }
    return m_windowController;
}

void ContactPicker::setCompletion(QObject* receiver, Completion completion)
{
    m_receiver = receiver;
    m_completion = std::move(completion);
}

void ContactPicker::showWindow()
{
    windowController()->showWindow();
}

void ContactPicker::deliver(const QByteArray& vCardData)
{
    // Both are checked: the receiver may have been destroyed since, and before the first
    // setCompletion() there is neither.
    if (m_receiver && m_completion)
        m_completion(vCardData);
}

} // namespace wux
