/*
 * Builds the history window around one list view, lends that view's actions to an Edit menu and
 * saves the history when the window closes. The window outlives each close and is shown again by
 * the next call that raises it.
 */
#include "ShorteningHistoryWindowController.h"

#include "HistoryContext.h"
#include "ShorteningHistoryViewController.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace wux {

ShorteningHistoryWindowController::ShorteningHistoryWindowController(HistoryContext* context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    m_window = new QMainWindow;
    m_window->setObjectName(QStringLiteral("ShorteningHistoryWindow"));
    m_window->setWindowTitle(tr("Shortening History"));
    m_window->resize(900, 420);
    m_view = new ShorteningHistoryViewController(context, m_window);
    m_window->setCentralWidget(m_view);

    QMenu* edit = m_window->menuBar()->addMenu(tr("&Edit"));
    edit->addAction(m_view->undoAction());
    edit->addAction(m_view->redoAction());
    edit->addSeparator();
    edit->addAction(m_view->copyAction());
    edit->addAction(m_view->deleteAction());
    // Close events of the window arrive at eventFilter() only through this registration.
    m_window->installEventFilter(this);
}

ShorteningHistoryWindowController::~ShorteningHistoryWindowController()
{
    // The window has no parent, so it is deleted here, and the view goes with it as its child.
    delete m_window;
}

void ShorteningHistoryWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool ShorteningHistoryWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // A save error is ignored: the changes stay for a later save.
    if (watched == m_window && event->type() == QEvent::Close && m_context)
        m_context->save();
    // The base class returns false, so the close goes on and hides the window.
    return QObject::eventFilter(watched, event);
}

} // namespace wux
