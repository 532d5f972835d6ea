#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <memory>

namespace wux {

// The list of a batch's written files, "qr_batch_processing_map.txt" in the destination folder: one
// line per file, the text, a tab and the file name. A tab, carriage return, line feed or backslash
// inside a field is written as \t, \r, \n or \\, so every line reads back as one pair. The file is
// replaced only when the list is complete.
class BatchMapFile
{
public:
    static constexpr const char* mapFileName = "qr_batch_processing_map.txt";

    explicit BatchMapFile(const QString& folder);
    ~BatchMapFile();

    QString path() const { return m_path; }
    static QString escapedField(const QString& field);
    static QByteArray line(const QString& text, const QString& fileName);

    // Adds a line; the first one opens the new file. False, with the reason kept, once the file
    // cannot be written.
    bool append(const QString& text, const QString& fileName);
    qsizetype lineCount() const { return m_lines; }
    // Replaces the map file with the lines; false with the reason. With no line nothing is written.
    bool commit(QString* error);

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    QString m_error;
    qsizetype m_lines = 0;
};

} // namespace wux
