/*
 * Runs a stream reader over the whole XML only to learn whether it is well-formed, then keeps the
 * original bytes; the file reader adds a size limit before the same check.
 */
#include "SvgDocument.h"

#include <QFile>
#include <QXmlStreamReader>

namespace wux {

std::optional<SvgDocument> SvgDocument::fromData(const QByteArray& xml)
{
    if (xml.isEmpty())
        return std::nullopt;
    // The stream reader resolves no external entity and limits the expansion of internal ones.
    QXmlStreamReader reader(xml);
    bool hasRoot = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            hasRoot = true;
    }
    if (reader.hasError() || !hasRoot)
        return std::nullopt;
    return SvgDocument(xml);
}

std::optional<SvgDocument> SvgDocument::fromFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return std::nullopt;
    // Asks for one byte more than the limit, so a file that grew after the size check is refused,
    // not cut short.
    const QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes)
        return std::nullopt;
    return fromData(data);
}

} // namespace wux
