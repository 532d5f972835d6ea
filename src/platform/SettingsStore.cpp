#include "SettingsStore.h"

#include "JsonSettingsFormat.h"

#include "Diagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <atomic>

namespace wux {

namespace {

std::atomic<SettingsStore*> substitutedStandard {nullptr};

struct DefaultStandardStore
{
    SettingsStore store {QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                         QStringLiteral("/settings.json")};

    DefaultStandardStore()
    {
        // Writes belong to the main thread, also when a loading thread asks first.
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() != store.thread())
            store.moveToThread(app->thread());
    }
};

} // namespace

SettingsStore::SettingsStore(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_settings(std::make_unique<QSettings>(filePath, JsonSettingsFormat::format(), this))
{
    // The QSettings is also a child so that it moves with the store to another thread; the member
    // deletes it first. The file is created after the first read, which may have moved a damaged
    // file aside.
    createFile();
}

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::standard()
{
    if (SettingsStore* store = substitutedStandard.load())
        return *store;
    static DefaultStandardStore defaultStore;
    return defaultStore.store;
}

void SettingsStore::setStandard(SettingsStore* store)
{
    substitutedStandard.store(store);
}

QString SettingsStore::filePath() const
{
    return m_filePath;
}

QVariant SettingsStore::value(const QString& key) const
{
    if (key.isEmpty())
        return {};
    if (QThread::currentThread() != thread()) {
        // QSettings is reentrant, not thread-safe. Instances on one file share its state, unsynced
        // changes included.
        const QSettings settings(m_filePath, JsonSettingsFormat::format());
        return settings.value(key);
    }
    return m_settings->value(key);
}

bool SettingsStore::contains(const QString& key) const
{
    if (key.isEmpty())
        return false;
    if (QThread::currentThread() != thread()) {
        const QSettings settings(m_filePath, JsonSettingsFormat::format());
        return settings.contains(key);
    }
    return m_settings->contains(key);
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    if (key.isEmpty()) {
        writeDiagnosticLine(QByteArrayLiteral("SettingsStore: a value without a key is not stored"));
        return;
    }
    if (!value.isValid()) {
        remove(key);
        return;
    }
    const std::optional<QVariant> stored = JsonSettingsFormat::storable(value);
    if (!stored) {
        writeDiagnosticLine(QStringLiteral("SettingsStore: a value of type %1 cannot be stored under %2")
                                .arg(QString::fromLatin1(value.typeName()), key));
        return;
    }
    m_settings->setValue(key, *stored);
    Q_EMIT valueChanged(key);
}

void SettingsStore::remove(const QString& key)
{
    if (key.isEmpty())
        return;
    m_settings->remove(key);
    Q_EMIT valueChanged(key);
}

void SettingsStore::removeAll(const QStringList& kept)
{
    QStringList removed = m_settings->allKeys();
    removed.removeIf([&kept](const QString& key) { return kept.contains(key); });
    for (const QString& key : removed)
        m_settings->remove(key);
    for (const QString& key : removed)
        Q_EMIT valueChanged(key);
}

void SettingsStore::sync()
{
    createFile();
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        writeDiagnosticLine(QStringLiteral("SettingsStore: the settings file %1 could not be written").arg(m_filePath));
}

void SettingsStore::createFile() const
{
    if (QFileInfo::exists(m_filePath))
        return;
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // Owner only from the start: QSaveFile keeps the mode of an existing file.
    QFile file(m_filePath);
    (void)file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace wux
