#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

namespace wux {

// The XML text of an SVG logo, checked to be well-formed. The text is kept exactly as read, so
// white space and CDATA sections survive. Parsing never loads external entities.
class SvgDocument
{
public:
    SvgDocument() = default; // no document

    // Nothing when the data is not well-formed XML.
    static std::optional<SvgDocument> fromData(const QByteArray& xml);
    // Nothing when the file cannot be read, is larger than `maxBytes` or is not well-formed XML.
    static std::optional<SvgDocument> fromFile(const QString& path, qint64 maxBytes = kMaxFileBytes);

    bool isNull() const { return m_xml.isEmpty(); }
    const QByteArray& xmlData() const { return m_xml; }

    bool operator==(const SvgDocument& other) const = default;

    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

private:
    explicit SvgDocument(QByteArray xml)
        : m_xml(std::move(xml))
    {
    }

    QByteArray m_xml;
};

} // namespace wux

Q_DECLARE_METATYPE(wux::SvgDocument)
