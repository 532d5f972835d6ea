#pragma once

#include <QFuture>
#include <QMimeData>
#include <QString>

namespace wux {

// What a drag out of the preview carries: the image data and a file that is written in the
// background while the drag begins. The file's URL is handed out only once the write is over, so
// a drop never receives a file that is not there yet; a failed write offers no URL.
class DraggedFileMimeData : public QMimeData
{
    Q_OBJECT

public:
    // `write` yields an empty text when the file at `path` was written, else the reason.
    DraggedFileMimeData(const QString& path, QFuture<QString> write);
    ~DraggedFileMimeData() override;

    QString filePath() const { return m_path; }
    // Waits for the write; true when the file was written.
    bool waitForFile() const;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString m_path;
    // Waited on from const readers of the data.
    mutable QFuture<QString> m_write;
};

} // namespace wux
