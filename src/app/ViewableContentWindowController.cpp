/*
 * Puts the encoded-text view into a top-level window and shows, closes and reports errors on it.
 * The controller is a child of its own window, so deleting the window also deletes the controller
 * and the view.
 */
#include "ViewableContentWindowController.h"

#include "ViewableContentViewController.h"

#include <QAction>
#include <QMessageBox>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

// The view takes the window as its parent, so m_window must stay declared before m_view.
ViewableContentWindowController::ViewableContentWindowController()
    : m_window(new QWidget(nullptr, Qt::Window))
    , m_view(new ViewableContentViewController(m_window))
{
    setObjectName(u"ViewableContentWindowController"_s);
    // Because the window deletes its children, this controller must be created with new.
    setParent(m_window);
    m_window->setObjectName(u"ViewableContentWindow"_s);
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(m_view);
    m_window->resize(480, 320);
    m_window->setWindowTitle(tr("Encoded Text"));
    auto* close = new QAction(tr("Close"), m_window);
    close->setObjectName(u"closeWindowAction"_s);
    close->setShortcut(QKeySequence::Close);
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, m_window, &QWidget::close);
    m_window->addAction(close);
}

ViewableContentWindowController::~ViewableContentWindowController() = default;

void ViewableContentWindowController::setWindowTitle(const QString& title)
{
    m_window->setWindowTitle(title);
}

void ViewableContentWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ViewableContentWindowController::closeWindow()
{
    // Deletion waits for the event loop, so a handler still running in the window can finish
    // first.
    if (m_window)
        m_window->deleteLater();
}

void ViewableContentWindowController::showError(const QString& message, const QString& details)
{
    auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, m_window);
    box->setInformativeText(details);
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

} // namespace wux
