/*
 * Keeps one state map per document path, all inside a single settings value. Saving reads the
 * whole map, changes a copy and writes it back.
 */
#include "WindowStateStore.h"

#include "platform/SettingsStore.h"

#include <QFileInfo>

namespace wux {

WindowStateStore::WindowStateStore(SettingsStore& settings)
    : m_settings(settings)
{
}

QVariantMap WindowStateStore::state(const QString& documentPath) const
{
    if (documentPath.isEmpty())
        return {};
    // A path without an entry gives an empty map.
    return m_settings.value(settingsKey).toMap().value(documentPath).toMap();
}

void WindowStateStore::setState(const QString& documentPath, const QVariantMap& state)
{
    // Unsaved documents and files that no longer exist are not recorded.
    if (documentPath.isEmpty() || !QFileInfo::exists(documentPath))
        return;
    QVariantMap states = m_settings.value(settingsKey).toMap();
    // Deleted and discarded files leave no state behind.
    states.removeIf([](const QVariantMap::iterator& entry) { return !QFileInfo::exists(entry.key()); });
    states.insert(documentPath, state);
    m_settings.setValue(settingsKey, states);
}

} // namespace wux
