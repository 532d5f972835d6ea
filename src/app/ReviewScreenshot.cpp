#include "ReviewScreenshot.h"

#include "ImageViewController.h"
#include "MainWindow.h"
#include "MainWindowController.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

namespace wux {

namespace {

MainWindow* firstMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

ReviewScreenshot::ReviewScreenshot(QString path, int delayMilliseconds, QString tabIdentifier, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_tabIdentifier(std::move(tabIdentifier))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const bool saved = save();
        if (!saved)
            std::fputs("The screenshot could not be saved\n", stderr);
        QApplication::exit(saved ? 0 : 1);
    });
}

ReviewScreenshot::~ReviewScreenshot() = default;

void ReviewScreenshot::start()
{
    if (!m_tabIdentifier.isEmpty()) {
        // Shortly after the window is up, so its tabs exist.
        QTimer::singleShot(100, this, [this] {
            MainWindow* window = firstMainWindow();
            auto* controller = window ? window->findChild<MainWindowController*>() : nullptr;
            if (!controller)
                return;
            QAction select;
            select.setObjectName(m_tabIdentifier);
            controller->toolbarSelectTabAction(&select);
        });
    }
    if (!m_clickTarget.isEmpty()) {
        QTimer::singleShot(400, this, [this] {
            MainWindow* window = firstMainWindow();
            QWidget* target = window ? window->findChild<QWidget*>(m_clickTarget) : nullptr;
            if (!target || !target->isVisible())
                return;
            const QPointF inside(target->width() / 2.0, target->height() / 2.0);
            const QPointF global = target->mapToGlobal(inside);
            QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton, {});
            QMouseEvent release(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton, {}, {});
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        });
    }
    m_timer.start();
}

bool ReviewScreenshot::save() const
{
    MainWindow* window = firstMainWindow();
    if (!window)
        return false;
    QPixmap picture = window->grab();
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
        const QPoint offset = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        QPainter painter(&picture);
        painter.drawPixmap(offset, popup->grab());
    }
    return picture.save(m_path, "PNG");
}

} // namespace wux
