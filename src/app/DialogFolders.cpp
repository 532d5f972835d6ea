/*
 * Keeps one settings entry per kind of file panel: remember() writes a folder under the kind's key
 * and folder() checks it again when reading it back.
 */
#include "DialogFolders.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wux {

using namespace Qt::StringLiterals;

DialogFolders::DialogFolders(SettingsStore& settings)
    : m_settings(settings)
{
}

QString DialogFolders::settingsKey(Kind kind)
{
    switch (kind) {
    case Kind::Open:
        return u"lastOpenFolder"_s;
    case Kind::Save:
        return u"lastSaveFolder"_s;
    case Kind::Export:
        break;
    }
    return u"lastExportFolder"_s;
}

QString DialogFolders::folder(Kind kind) const
{
    const QVariant stored = m_settings.value(settingsKey(kind));
    if (stored.typeId() == QMetaType::QString) {
        const QFileInfo info(stored.toString());
        // A folder may have been removed since it was stored, and a relative path would depend on
        // the working directory; both fall through to the default.
        if (info.isAbsolute() && info.isDir())
            return info.absoluteFilePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void DialogFolders::remember(Kind kind, const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QFileInfo info(chosenPath);
    // A file not yet written is no folder, so "/a/b/x.png" stores "/a/b".
    m_settings.setValue(settingsKey(kind), info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

} // namespace wux
