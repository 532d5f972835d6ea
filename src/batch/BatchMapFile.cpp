/*
 * Collects the map of a batch line by line and puts it in place of the old file in one step.
 * append() writes through a QSaveFile, whose temporary file takes the target's name only in
 * commit(); destroying the object before that leaves an existing map untouched. The first failure
 * in append() is kept in m_error, stops later append() calls and makes commit() fail with that
 * reason.
 */
#include "BatchMapFile.h"

#include <QCoreApplication>
#include <QDir>

namespace wux {

BatchMapFile::BatchMapFile(const QString& folder)
    : m_path(QDir(folder).filePath(QString::fromLatin1(mapFileName)))
{
}

BatchMapFile::~BatchMapFile()
{
    if (m_file)
        m_file->cancelWriting();
}

// The backslash is escaped as well, so a typed backslash and t become two backslashes and t, while
// a real tab becomes one backslash and t.
QString BatchMapFile::escapedField(const QString& field)
{
    QString escaped;
    escaped.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QByteArray BatchMapFile::line(const QString& text, const QString& fileName)
{
    return (escapedField(text) + u'\t' + escapedField(fileName) + u'\n').toUtf8();
}

bool BatchMapFile::append(const QString& text, const QString& fileName)
{
    if (!m_error.isEmpty())
        return false;
    if (!m_file) {
        m_file = std::make_unique<QSaveFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_error = m_file->errorString();
            return false;
        }
    }
    const QByteArray bytes = line(text, fileName);
    if (m_file->write(bytes) != bytes.size()) {
        m_error = m_file->errorString();
        return false;
    }
    ++m_lines;
    return true;
}

bool BatchMapFile::commit(QString* error)
{
    const auto fail = [this, error](const QString& reason) {
        if (m_file)
            m_file->cancelWriting();
        m_file.reset();
        if (error)
            *error = QCoreApplication::translate("BatchMapFile", "%1 could not be saved: %2")
                         .arg(QString::fromLatin1(mapFileName), reason);
        return false;
    };
    if (!m_error.isEmpty())
        return fail(m_error);
    // No append() came, so a map already in the folder stays.
    if (!m_file)
        return true;
    const bool committed = m_file->commit();
    // Read before reset() destroys the file object that holds the text.
    const QString reason = m_file->errorString();
    m_file.reset();
    if (!committed)
        return fail(reason);
    return true;
}

} // namespace wux
