/*
 * Makes the process's preferences object and its window on demand, and resets a settings store
 * while keeping a short list of keys.
 */
#include "Preferences.h"

#include "DocumentController.h"
#include "PreferencesWindowController.h"
#include "WindowStateStore.h"
#include "platform/ApplicationLifetime.h"
#include "platform/BrowserExtensionStatus.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QPointer>

namespace wux {

// Only references are kept, so both objects must outlive this one.
Preferences::Preferences(SettingsStore& settings, BrowserExtensionStatus& extension, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_extension(extension)
{
}

Preferences::~Preferences() = default;

Preferences& Preferences::shared()
{
    // The pointer turns null if the object is deleted, so a later call makes a new one.
    static QPointer<Preferences> preferences;
    if (!preferences) {
        preferences = new Preferences(SettingsStore::standard(), BrowserExtensionStatus::standard());
        deleteWithApplication(preferences);
    }
    return *preferences;
}

void Preferences::showPreferencesAction()
{
    if (!m_windowController)
        m_windowController = std::make_unique<PreferencesWindowController>(m_settings, m_extension);
    m_windowController->showWindow();
}

QStringList Preferences::keptOnReset()
{
    // A key added here survives resetDefaults, which passes this list to removeAll.
    return {WUXDocumentController::recentDocumentsKey(), WindowStateStore::settingsKey};
}

void Preferences::resetDefaults(SettingsStore& settings)
{
    settings.removeAll(keptOnReset());
}

} // namespace wux
