#pragma once

#include "platform/DefaultsSetting.h"
#include "platform/SettingsStore.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace wux {

// Calls `changed` after every change of `key` in the store, while `context` lives.
inline void followSetting(SettingsStore& store, const QString& key, QObject* context, std::function<void()> changed)
{
    QObject::connect(&store, &SettingsStore::valueChanged, context,
                     [key, changed = std::move(changed)](const QString& changedKey) {
                         if (changedKey == key)
                             changed();
                     });
}

// A check box or a checkable action that shows a Bool setting and sets it when the user checks it;
// it follows every change of the setting, the reset of all settings included.
template <typename Checkable>
void bindCheckable(Checkable* item, const DefaultsSetting<bool>& setting, SettingsStore& store)
{
    item->setCheckable(true);
    item->setChecked(setting.boolValue(store));
    const QPointer<SettingsStore> settings(&store);
    QObject::connect(item, &Checkable::toggled, item, [setting, settings](bool on) {
        if (settings && setting.boolValue(*settings) != on)
            setting.set(on, *settings);
    });
    // Ends with the store.
    followSetting(store, setting.key, item,
                  [item, setting, settings] { item->setChecked(setting.boolValue(*settings)); });
}

} // namespace wux
