#pragma once

#include "ShorteningHistoryMigrator.h"

#include <QObject>
#include <QString>

#include <memory>

namespace wux {

class CoreDataStack;
class HistoryContext;
class SettingsStore;
class ShorteningHistoryWindowController;

// The history of shortened links as the user sees it: its window, the import of the older history
// file and the store. Made once per process on first use, which also imports a waiting older
// history file; the pending changes are saved when the application quits.
class ShorteningHistory : public QObject
{
    Q_OBJECT

public:
    ShorteningHistory(CoreDataStack& stack, SettingsStore& settings, const QString& homeFolder,
                      QObject* parent = nullptr);
    ~ShorteningHistory() override;

    // The process-wide history over CoreDataStack::shared(), the standard settings and the home folder.
    static ShorteningHistory& shared();

    ShorteningHistoryWindowController* windowController() const { return m_windowController.get(); }
    ShorteningHistoryMigrator* shorteningHistoryMigrator() const { return m_migrator.get(); }
    CoreDataStack& persistentContainer() const { return m_stack; }

    // Saves the view context's changes; a failure keeps them.
    void savePendingChanges();

private:
    void reportUnavailableStore(const QString& reason);

    CoreDataStack& m_stack;
    std::unique_ptr<HistoryContext> m_importContext;
    std::unique_ptr<ShorteningHistoryMigrator> m_migrator;
    std::unique_ptr<ShorteningHistoryWindowController> m_windowController;
    bool m_unavailableReported = false;
};

} // namespace wux
