#include "DraggedFileMimeData.h"

#include <QUrl>

namespace wux {

using namespace Qt::StringLiterals;

DraggedFileMimeData::DraggedFileMimeData(const QString& path, QFuture<QString> write)
    : m_path(path)
    , m_write(std::move(write))
{
    setUrls({QUrl::fromLocalFile(path)});
}

DraggedFileMimeData::~DraggedFileMimeData() = default;

bool DraggedFileMimeData::waitForFile() const
{
    // A write that has not started yet is run here rather than waited for.
    m_write.waitForFinished();
    return m_write.resultCount() > 0 && m_write.result().isEmpty();
}

QVariant DraggedFileMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType == u"text/uri-list"_s && !waitForFile())
        return {};
    return QMimeData::retrieveData(mimeType, type);
}

} // namespace wux
