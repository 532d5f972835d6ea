#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

namespace wux {

// The application's preferences and counters: one JSON file (see JsonSettingsFormat), kept with
// mode 0600. Values keep their types across runs. A file that is not a JSON object reads as empty
// and is first moved aside to "<name>.corrupt-<n>", so nothing of it is lost.
//
// Writes belong to the store's thread; reads may come from any thread.
class SettingsStore : public QObject
{
    Q_OBJECT

public:
    explicit SettingsStore(const QString& filePath, QObject* parent = nullptr);
    ~SettingsStore() override;

    // The process-wide store, "<AppConfigLocation>/settings.json", made on first use, or the store
    // set with setStandard().
    static SettingsStore& standard();
    // Substitutes the standard store (not owned); nullptr restores the default one.
    static void setStandard(SettingsStore* store);

    QString filePath() const;

    // The stored value, or an invalid QVariant when the key is missing.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;

    // Stores the value in its canonical form (JsonSettingsFormat::storable); an invalid QVariant
    // removes the key. A value the file cannot hold leaves the key unchanged and logs a diagnostic.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Removes every key but those kept: the preferences' reset.
    void removeAll(const QStringList& kept = {});

    // Writes pending changes now (they are otherwise written from the event loop and on
    // destruction); a failure is logged.
    void sync();

Q_SIGNALS:
    // After every set and remove, changed value or not; on removeAll() once for each removed key.
    void valueChanged(const QString& key);

private:
    void createFile() const;

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace wux
