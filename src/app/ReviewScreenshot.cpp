/*
 * Drives an unattended run of the application that ends in a PNG file. start() queues the optional
 * steps on fixed delays, then starts the timer set up in the constructor; when that fires, save()
 * grabs a window and the process exits with 0 or 1. The steps do not wait for one another or
 * report failure, so the delay given to the constructor has to outlast them. The click target and
 * the batch text are read in start() and must be set before it.
 */
#include "ReviewScreenshot.h"

#include "ImageViewController.h"
#include "MainWindow.h"
#include "MainWindowController.h"
#include "batch/BatchGridController.h"
#include "batch/BatchGridView.h"
#include "batch/BatchProcessing.h"
#include "batch/BatchProcessingWindowController.h"
#include "batch/WWWBatchProcessingViewController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>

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
    // Runs from the event loop, so QApplication::exit() can end it; the exit code tells the
    // calling script whether the file was written.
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
    // The batch text wins over a tab identifier: when both are set, the identifier is not used.
    if (!m_batchGridText.isEmpty()) {
        QTimer::singleShot(100, this, [this] { openBatchWindow(); });
    } else if (!m_tabIdentifier.isEmpty()) {
        // Shortly after the window is up, so its tabs exist.
        QTimer::singleShot(100, this, [this] {
            MainWindow* window = firstMainWindow();
            auto* controller = window ? window->findChild<MainWindowController*>() : nullptr;
            if (!controller)
                return;
            // The action is never shown. It lives for this one call and carries the tab identifier
            // in its object name.
            QAction select;
            select.setObjectName(m_tabIdentifier);
            controller->toolbarSelectTabAction(&select);
        });
    }
    // One step after the other: "name" clicks the widget, "name=N" picks entry N of a pop-up.
    const QStringList steps = m_clickTarget.split(u',', Qt::SkipEmptyParts);
    // All steps are queued at once, 300 ms apart, the first well after the tab selection at 100
    // ms. "a,b=2,c" runs a at 400, b=2 at 700 and c at 1000 ms, so a delay under 1000 ms would
    // miss c.
    for (qsizetype i = 0; i < steps.size(); ++i)
        QTimer::singleShot(400 + 300 * int(i), this, [step = steps[i]] { runStep(step); });
    m_timer.start();
}

void ReviewScreenshot::runStep(const QString& step)
{
    // The window and the widget are looked up when the step runs, so a step can use a widget that
    // an earlier one revealed. A missing or hidden target skips just this step.
    MainWindow* window = firstMainWindow();
    const QString name = step.section(u'=', 0, 0);
    QWidget* target = window ? window->findChild<QWidget*>(name) : nullptr;
    if (!target || !target->isVisible())
        return;
    // A widget low in a scrolling pane is brought into view first, as a user would.
    for (QWidget* parent = target->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent))
            scroll->ensureWidgetVisible(target);
    }
    if (step.contains(u'=')) {
        if (auto* popup = qobject_cast<QComboBox*>(target)) {
            const int index = step.section(u'=', 1).toInt();
            popup->setCurrentIndex(index);
            // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the
            // user, so it is emitted by hand for slots that listen to it.
            Q_EMIT popup->activated(index);
        }
        // A step with "=" never turns into a click, even when its target is no combo box.
        return;
    }
    const QPointF inside(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(inside);
    QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton, {}, {});
    // sendEvent() delivers at once: if the press opens a nested event loop, the release follows
    // after that loop ends.
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void ReviewScreenshot::openBatchWindow()
{
    MainWindow* window = firstMainWindow();
    auto* controller = window ? window->findChild<MainWindowController*>() : nullptr;
    auto* pane = window ? window->findChild<WWWBatchProcessingViewController*>() : nullptr;
    if (!controller || !pane)
        return;
    QAction select;
    select.setObjectName(QStringLiteral("WWW"));
    controller->toolbarSelectTabAction(&select);
    // Pasted as a user does, once the window shows: the button runs the window's modal loop.
    QTimer::singleShot(200, this, [this] {
        BatchProcessingWindowController* batch = BatchProcessing::shared().windowController();
        if (!batch || !batch->gridView())
            return;
        BatchGridView* grid = batch->gridView();
        grid->setCurrentIndex(batch->gridController()->index(0, 0));
        // paste() takes no text, so the text travels through the system clipboard and replaces
        // what was there.
        QApplication::clipboard()->setText(m_batchGridText);
        grid->paste();
        grid->setFocus();
    });
    // Stays last, because the paste above must already be queued when the modal loop starts.
    pane->showBatchProcessingAction();
}

bool ReviewScreenshot::save() const
{
    // A window function that is unset or returns null leads on to the batch window and then to the
    // main window.
    QWidget* window = m_window ? m_window() : nullptr;
    if (BatchProcessingWindowController* batch = BatchProcessing::shared().windowController();
        !window && batch && batch->isWindowLoaded() && batch->window()->isVisible())
        return batch->window()->grab().save(m_path, "PNG");
    if (!window)
        window = firstMainWindow();
    if (!window)
        return false;
    QPixmap picture = window->grab();
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->isVisible()) {
        // grab() draws just the window and its children, while a pop-up is a top-level widget of
        // its own. Its place is the difference of the two global origins: (300, 250) less (100,
        // 50) draws it at (200, 200). What lies outside the window is cut off.
        const QPoint offset = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
        QPainter painter(&picture);
        painter.drawPixmap(offset, popup->grab());
    }
    return picture.save(m_path, "PNG");
}

} // namespace wux
