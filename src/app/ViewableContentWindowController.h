#pragma once

#include "document/DocumentWindowController.h"

#include <QPointer>
#include <QWidget>

namespace wux {

class ViewableContentViewController;

// The small second window of a document: its encoded text with a copy command. It owns its window
// and is deleted with it; closing the window only hides it, so the document shows the same one again.
class ViewableContentWindowController : public DocumentWindowController
{
    Q_OBJECT

public:
    ViewableContentWindowController();
    ~ViewableContentWindowController() override;

    QWidget* window() const { return m_window; }
    ViewableContentViewController* contentViewController() const { return m_view; }

    void setWindowTitle(const QString& title);

    // DocumentWindowController.
    void showWindow() override;
    // Deletes the window and this controller.
    void closeWindow() override;
    void showError(const QString& message, const QString& details) override;

private:
    QPointer<QWidget> m_window;
    ViewableContentViewController* m_view = nullptr;
};

} // namespace wux
