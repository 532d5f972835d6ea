/*
 * Turns the grid's two columns into export requests in one pass: a row's name is made into a
 * single file name, split into stem and extension, and made unique among the names taken so far. A
 * row with an empty cell lands in neither list. Files already in the folder are not looked at.
 */
#include "BatchRequests.h"

#include "document/DesignEnums.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The text after the last dot, when the dot does not start the name.
QString pathExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // ".png" has no extension by this rule, so it becomes ".png.png".
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// The first of stem.ext, stem-2.ext, stem-3.ext, ... that no earlier row took.
QString unusedName(const QString& stem, const QString& extension, QSet<QString>& used)
{
    QString candidate = stem + u'.' + extension;
    // Numbered names are tested too: rows "a", "a-2", "a" give a.png, a-2.png, a-3.png.
    for (int n = 2; used.contains(candidate.toCaseFolded()); ++n)
        candidate = u"%1-%2.%3"_s.arg(stem).arg(n).arg(extension);
    used.insert(candidate.toCaseFolded());
    return candidate;
}

} // namespace

QString batchFileType(qint64 fileTypeTag)
{
    return fileExtension(fileTypeTag);
}

std::optional<QString> batchFileName(const QString& name)
{
    QString safe = name;
    // QDir::filePath returns an absolute name unchanged, so a leading "/" left in would bypass the
    // folder.
    safe.replace(u'/', u'_');
    safe.replace(QChar(u'\0'), u'_');
    if (safe == u"."_s || safe == u".."_s)
        return std::nullopt;
    return safe;
}

BatchRequestList batchRequests(const QList<QStringList>& columns, const QString& folder, qint64 fileTypeTag)
{
    BatchRequestList list;
    if (columns.size() != 2)
        return list;
    const QStringList& contents = columns.at(0);
    const QStringList& names = columns.at(1);
    const QString extension = batchFileType(fileTypeTag);
    const QDir destination(folder);
    QSet<QString> used;
    for (qsizetype row = 0; row < contents.size(); ++row) {
        const QString& content = contents.at(row);
        // value() yields an empty name when the second column is shorter, and the row is skipped.
        const QString name = names.value(row);
        if (content.isEmpty() || name.isEmpty())
            continue;
        std::optional<QString> fileName = batchFileName(name);
        if (!fileName) {
            list.refused.push_back(
                {int(row),
                 QCoreApplication::translate("BatchRequests", "“%1” cannot be the name of a file.").arg(name)});
            continue;
        }
        // A name that ends in the extension keeps it as typed (y.PNG); any other gets it appended.
        const QString own = pathExtension(*fileName);
        const bool kept = own.toLower() == extension;
        // "y.PNG" is cut to "y" (5 - 3 - 1), so a number goes before the extension: y-2.PNG.
        const QString stem = kept ? fileName->left(fileName->size() - own.size() - 1) : *fileName;
        const QString file = unusedName(stem, kept ? own : extension, used);
        // The grid row is passed, since skipped rows make it differ from the position in the list.
        list.requests.emplace_back(content, destination.filePath(file), int(row));
    }
    return list;
}

} // namespace wux
