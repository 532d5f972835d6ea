/*
 * Keeps the design values of the finder patterns and moves them to and from JSON. A setter passes
 * its field, the new value, its own address and its change signal to store(); colours must be
 * finite to get that far. encode() writes each colour in two forms under two keys, and decode()
 * reads it back through readStoredColor(), setting the fields directly rather than through
 * store().
 */
#include "AllignmentPatterns.h"

#include "platform/JsonRecord.h"
#include "StoredColor.h"

namespace wux {

namespace {

// Shared by encode() and decode(), so both sides stay in step. The colour names are only base
// names: encode() derives an archived key and a hex key from each.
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
    // The setter and the signal passed here must belong to the same property as the field. Those
    // of another number property have the same types, so a mix-up would still compile.
    store(m_colorOverrideType, type, &AllignmentPatterns::setColorOverrideType,
          &AllignmentPatterns::colorOverrideTypeChanged);
}

void AllignmentPatterns::setFillOverrideType(qint64 type)
{
    store(m_fillOverrideType, type, &AllignmentPatterns::setFillOverrideType,
          &AllignmentPatterns::fillOverrideTypeChanged);
}

void AllignmentPatterns::setPrimaryEyeColor(const Color& color)
{
    // A colour that is not finite is dropped here, so the field keeps its old value and no signal
    // follows.
    if (!color.isFinite())
        return;
    store(m_primaryEyeColor, color, &AllignmentPatterns::setPrimaryEyeColor,
          &AllignmentPatterns::primaryEyeColorChanged);
}

void AllignmentPatterns::setEyeColor2(const Color& color)
{
    if (!color.isFinite())
        return;
    store(m_eyeColor2, color, &AllignmentPatterns::setEyeColor2, &AllignmentPatterns::eyeColor2Changed);
}

void AllignmentPatterns::setEyeColor3(const Color& color)
{
    if (!color.isFinite())
        return;
    store(m_eyeColor3, color, &AllignmentPatterns::setEyeColor3, &AllignmentPatterns::eyeColor3Changed);
}

void AllignmentPatterns::setStyleType(qint64 type)
{
    store(m_styleType, type, &AllignmentPatterns::setStyleType, &AllignmentPatterns::styleTypeChanged);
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
    // A number the record does not give becomes 0, the value a new object starts with. No range is
    // checked.
    patterns->m_colorOverrideType = record.integer(kColorOverrideType).value_or(0);
    patterns->m_fillOverrideType = record.integer(kFillOverrideType).value_or(0);
    patterns->m_styleType = record.integer(kStyleType).value_or(0);
    // When no colour is read, the field keeps the black it was created with.
    if (const auto color = readStoredColor(record, kPrimaryEyeColor))
        patterns->m_primaryEyeColor = *color;
    if (const auto color = readStoredColor(record, kEyeColor2))
        patterns->m_eyeColor2 = *color;
    if (const auto color = readStoredColor(record, kEyeColor3))
        patterns->m_eyeColor3 = *color;
    // Asked once after all the reads, so it covers each of them; on failure the partly filled
    // object is freed on return.
    if (record.failed())
        return nullptr;
    return patterns;
}

} // namespace wux
