#include "AllignmentPatterns.h"

#include "JsonRecord.h"
#include "StoredColor.h"

namespace wux {

namespace {

const QString kColorOverrideType = QStringLiteral("colorOverrideType");
const QString kFillOverrideType = QStringLiteral("fillOverrideType");
const QString kStyleType = QStringLiteral("styleType");
const QString kPrimaryEyeColor = QStringLiteral("primaryEyeColor");
const QString kEyeColor2 = QStringLiteral("eyeColor2");
const QString kEyeColor3 = QStringLiteral("eyeColor3");

} // namespace

AllignmentPatterns::AllignmentPatterns(QObject* parent)
    : DesignObject(parent)
{
}

AllignmentPatterns::~AllignmentPatterns() = default;

void AllignmentPatterns::setColorOverrideType(qint64 type)
{
    const qint64 previous = m_colorOverrideType;
    m_colorOverrideType = type;
    registerUndo(&AllignmentPatterns::setColorOverrideType, previous);
    Q_EMIT colorOverrideTypeChanged();
}

void AllignmentPatterns::setFillOverrideType(qint64 type)
{
    const qint64 previous = m_fillOverrideType;
    m_fillOverrideType = type;
    registerUndo(&AllignmentPatterns::setFillOverrideType, previous);
    Q_EMIT fillOverrideTypeChanged();
}

void AllignmentPatterns::setPrimaryEyeColor(const Color& color)
{
    if (!color.isFinite())
        return;
    const Color previous = m_primaryEyeColor;
    m_primaryEyeColor = color;
    registerUndo(&AllignmentPatterns::setPrimaryEyeColor, previous);
    Q_EMIT primaryEyeColorChanged();
}

void AllignmentPatterns::setEyeColor2(const Color& color)
{
    if (!color.isFinite())
        return;
    const Color previous = m_eyeColor2;
    m_eyeColor2 = color;
    registerUndo(&AllignmentPatterns::setEyeColor2, previous);
    Q_EMIT eyeColor2Changed();
}

void AllignmentPatterns::setEyeColor3(const Color& color)
{
    if (!color.isFinite())
        return;
    const Color previous = m_eyeColor3;
    m_eyeColor3 = color;
    registerUndo(&AllignmentPatterns::setEyeColor3, previous);
    Q_EMIT eyeColor3Changed();
}

void AllignmentPatterns::setStyleType(qint64 type)
{
    const qint64 previous = m_styleType;
    m_styleType = type;
    registerUndo(&AllignmentPatterns::setStyleType, previous);
    Q_EMIT styleTypeChanged();
}

json::Object AllignmentPatterns::encode() const
{
    return {
        {kColorOverrideType, json::Value(m_colorOverrideType)},
        {kFillOverrideType, json::Value(m_fillOverrideType)},
        {kStyleType, json::Value(m_styleType)},
        {archivedColorKey(kPrimaryEyeColor), archivedColorValue(m_primaryEyeColor)},
        {archivedColorKey(kEyeColor2), archivedColorValue(m_eyeColor2)},
        {archivedColorKey(kEyeColor3), archivedColorValue(m_eyeColor3)},
        {hexColorKey(kPrimaryEyeColor), hexColorValue(m_primaryEyeColor)},
        {hexColorKey(kEyeColor2), hexColorValue(m_eyeColor2)},
        {hexColorKey(kEyeColor3), hexColorValue(m_eyeColor3)},
    };
}

std::unique_ptr<AllignmentPatterns> AllignmentPatterns::decode(JsonRecord& record)
{
    auto patterns = std::make_unique<AllignmentPatterns>();
    patterns->m_colorOverrideType = record.integer(kColorOverrideType).value_or(0);
    patterns->m_fillOverrideType = record.integer(kFillOverrideType).value_or(0);
    patterns->m_styleType = record.integer(kStyleType).value_or(0);
    if (const auto color = readStoredColor(record, kPrimaryEyeColor))
        patterns->m_primaryEyeColor = *color;
    if (const auto color = readStoredColor(record, kEyeColor2))
        patterns->m_eyeColor2 = *color;
    if (const auto color = readStoredColor(record, kEyeColor3))
        patterns->m_eyeColor3 = *color;
    if (record.failed())
        return nullptr;
    return patterns;
}

} // namespace wux
