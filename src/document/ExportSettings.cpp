/*
 * Keeps the export values of a document and carries them between the live object, plain `Values`
 * and JSON. The public setters store and announce without comparing, so setting an equal value
 * still emits. `decode` fills the fields of a fresh object directly and thus emits nothing.
 */
#include "ExportSettings.h"

#include "platform/JsonRecord.h"

namespace wux {

namespace {

const QString kFileTypeTagType = QStringLiteral("fileTypeTagType");
const QString kDpi = QStringLiteral("dpi");
const QString kResolution = QStringLiteral("resolution");
const QString kTransparentBackground = QStringLiteral("transparentBackground");

} // namespace

ExportSettings::ExportSettings(QObject* parent)
    : QObject(parent)
{
}

ExportSettings::~ExportSettings() = default;

void ExportSettings::setFileTypeTagType(qint64 type)
{
    m_fileTypeTagType = type;
    Q_EMIT fileTypeTagTypeChanged();
}

void ExportSettings::setDpi(qint64 dpi)
{
    m_dpi = dpi;
    Q_EMIT dpiChanged();
}

void ExportSettings::setResolution(qint64 resolution)
{
    m_resolution = resolution;
    Q_EMIT resolutionChanged();
}

void ExportSettings::followDrawnSize(qint64 side)
{
    // The flag is up only while `resolutionChanged` is emitted, so a directly connected listener
    // can tell a derived size from a user's choice. A queued slot would already find it false.
    m_followingDrawnSize = true;
    setResolution(side);
    m_followingDrawnSize = false;
}

void ExportSettings::setTransparentBackground(bool transparent)
{
    m_transparentBackground = transparent;
    Q_EMIT transparentBackgroundChanged();
}

std::unique_ptr<ExportSettings> ExportSettings::copy() const
{
    auto settings = std::make_unique<ExportSettings>();
    settings->setValues(values());
    return settings;
}

void ExportSettings::setValues(const Values& values)
{
    setFileTypeTagType(values.fileTypeTagType);
    setDpi(values.dpi);
    setResolution(values.resolution);
    setTransparentBackground(values.transparentBackground);
}

bool ExportSettings::setNilValueForKey(const QString& key)
{
    // True means the emptied field is accepted without a write: a dpi of 300 stays 300.
    return key == kDpi || key == kResolution;
}

json::Object ExportSettings::encode() const
{
    return {
        {kFileTypeTagType, json::Value(m_fileTypeTagType)},
        {kDpi, json::Value(m_dpi)},
        {kResolution, json::Value(m_resolution)},
        {kTransparentBackground, json::Value(m_transparentBackground)},
    };
}

std::unique_ptr<ExportSettings> ExportSettings::decode(JsonRecord& record)
{
    auto settings = std::make_unique<ExportSettings>();
    const auto type = record.requiredInteger(kFileTypeTagType);
    const auto dpi = record.requiredInteger(kDpi);
    const auto resolution = record.requiredInteger(kResolution);
    const auto transparent = record.requiredBoolean(kTransparentBackground);
    // This check must come before the dereferences below, since a failed read leaves its optional
    // without a value.
    if (record.failed())
        return nullptr;
    settings->m_fileTypeTagType = *type;
    settings->m_dpi = *dpi;
    settings->m_resolution = *resolution;
    settings->m_transparentBackground = *transparent;
    return settings;
}

} // namespace wux
