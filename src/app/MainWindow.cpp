/*
 * Lets a close through only when the guard agrees or the close was forced, and takes its
 * background from a named colour when there is one.
 */
#include "MainWindow.h"

#include "InterfaceResources.h"

#include <QCloseEvent>

namespace wux {

using namespace Qt::StringLiterals;

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(u"MainWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    if (const auto background = NamedColors::color(u"window-background"_s)) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, *background);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    resize(944, 610);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeWithoutAsking()
{
    m_forced = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A forced close does not call the guard at all, and a window without a guard closes freely.
    if (!m_forced && m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    Q_EMIT closing();
    event->accept();
}

} // namespace wux
