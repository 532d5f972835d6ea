/*
 * Gives importers typed reads from a keyed archive, turning failed object reads into an empty
 * value. Only a reference to the unarchiver is kept, so it must outlive the importer.
 */
#include "Importer.h"

#include "platform/KeyedArchive.h"

namespace wux {

Importer::Importer(const KeyedUnarchiver& unarchiver)
    : m_unarchiver(unarchiver)
{
}

Importer::~Importer() = default;

QString Importer::textValue(const QString& key) const
{
    // Absent and empty text become the same here; callers that must tell them apart use
    // `optionalText`.
    return optionalText(key).value_or(QString());
}

std::optional<QString> Importer::optionalText(const QString& key) const
{
    const KeyedDecodeResult result = m_unarchiver.decodeObject(key, {QStringLiteral("NSString")});
    // The variant's type is checked too, because `toString` would also convert other kinds.
    if (!result.hasValue() || result.value.typeId() != QMetaType::QString)
        return std::nullopt;
    return result.value.toString();
}

std::optional<QByteArray> Importer::dataValue(const QString& key) const
{
    const KeyedDecodeResult result = m_unarchiver.decodeObject(key, {QStringLiteral("NSData")});
    if (!result.hasValue() || result.value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return result.value.toByteArray();
}

qint64 Importer::integerValue(const QString& key) const
{
    return m_unarchiver.decodeInteger(key);
}

float Importer::floatValue(const QString& key) const
{
    return m_unarchiver.decodeFloat(key);
}

} // namespace wux
