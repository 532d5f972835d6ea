/*
 * Ties the history store to its window and its import for one run. The constructor connects the
 * stack's signals to the list and the alert, imports an older file through a context of its own
 * and then refetches the view context. At quit the view context's pending changes are saved.
 */
#include "ShorteningHistory.h"

#include "CoreDataStack.h"
#include "ShorteningHistoryViewController.h"
#include "ShorteningHistoryWindowController.h"
#include "platform/ApplicationLifetime.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

namespace wux {

ShorteningHistory::ShorteningHistory(CoreDataStack& stack, SettingsStore& settings, const QString& homeFolder,
                                     QObject* parent)
    : QObject(parent)
    , m_stack(stack)
{
    HistoryContext* view = stack.viewContext();
    // Made first, as the alert for an unavailable store needs this window as its parent.
    m_windowController = std::make_unique<ShorteningHistoryWindowController>(view);
    ShorteningHistoryViewController* list = m_windowController->contentViewController();
    connect(&stack, &CoreDataStack::didFindRelevantTransactions, list,
            &ShorteningHistoryViewController::didFindRelevantTransactions);
    connect(&stack, &CoreDataStack::storeUnavailable, this, &ShorteningHistory::reportUnavailableStore);
    // The view context was opened before the connection above was made, so its failure is asked
    // for here.
    if (!view->isOpen())
        reportUnavailableStore(view->error());

    m_importContext = stack.newBackgroundContext(CoreDataStack::appAuthor());
    m_migrator = std::make_unique<ShorteningHistoryMigrator>(*m_importContext, settings, homeFolder);
    if (m_importContext->isOpen() && m_migrator->shouldMigrate()) {
        m_migrator->migrate();
        // The imported entries reach the list; the list holds no change of its own yet.
        if (!view->hasChanges())
            view->reset();
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ShorteningHistory::savePendingChanges);
}

// Members are destroyed in reverse order of declaration: the window, the migrator, then the import
// context the migrator refers to.
ShorteningHistory::~ShorteningHistory() = default;

ShorteningHistory& ShorteningHistory::shared()
{
    static QPointer<ShorteningHistory> history;
    // The QPointer turns null when the object is deleted, so a later call would make a new one.
    if (!history) {
        history = new ShorteningHistory(CoreDataStack::shared(), SettingsStore::standard(), QDir::homePath());
        // Its window must go while windows can still be deleted.
        deleteWithApplication(history);
    }
    return *history;
}

void ShorteningHistory::savePendingChanges()
{
    if (HistoryContext* view = m_stack.viewContext(); view->isOpen())
        view->save();
}

// Said once: the file is left alone, and the history simply stays empty this run.
void ShorteningHistory::reportUnavailableStore(const QString& reason)
{
    if (m_unavailableReported)
        return;
    m_unavailableReported = true;
    QMessageBox* alert = new QMessageBox(QMessageBox::Warning, tr("Shortening History"),
                                         tr("The history of shortened links could not be opened."), QMessageBox::Ok,
                                         m_windowController->window());
    alert->setInformativeText(reason);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the constructor can go on while the alert shows.
    alert->open();
}

} // namespace wux
