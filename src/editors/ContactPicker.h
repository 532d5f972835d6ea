#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace wux {

class ContactPickerViewController;

// The contact picker's window: a non-modal window around the picker's pages.
class ContactPickerWindowController : public QWidget
{
    Q_OBJECT

public:
    explicit ContactPickerWindowController(QWidget* parent = nullptr);
    ~ContactPickerWindowController() override;

    ContactPickerViewController* contentViewController() const { return m_content; }
    // Shows the window (the same one each time) with the page the consent asks for now.
    void showWindow();

private:
    ContactPickerViewController* m_content;
};

// The one contact picker of the process. The pane that opened it last receives every later pick,
// for as long as that pane lives; picking does not close the window.
class ContactPicker : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const QByteArray& vCardData)>;

    static ContactPicker& shared();

    // The window, made on first use and kept until the application quits.
    ContactPickerWindowController* windowController();

    // Later picks go to `completion` while `receiver` exists; picks after it is gone go nowhere.
    void setCompletion(QObject* receiver, Completion completion);
    void showWindow();

private:
    ContactPicker() = default;
    void deliver(const QByteArray& vCardData);

    QPointer<ContactPickerWindowController> m_windowController;
    QPointer<QObject> m_receiver;
    Completion m_completion;
};

} // namespace wux
