/*
 * Keeps a shadow's values in their allowed form, makes changes undoable and converts the shadow to
 * and from JSON. Each setter registers itself with the previous value, so undo runs through the
 * same checks and signals.
 */
#include "Shadow.h"

#include "DesignNormalization.h"
#include "platform/JsonRecord.h"
#include "StoredColor.h"

#include <cmath>

namespace wux {

namespace {

const QString kIsUsed = QStringLiteral("isUsed");
const QString kColor = QStringLiteral("color");
const QString kLength = QStringLiteral("length");
const QString kAngle = QStringLiteral("angle");

} // namespace

// There is no earlier value to keep here, so a length that is not finite becomes 0, where
// setLength ignores it.
Shadow::Shadow(float length, QObject* parent)
    : DesignObject(parent)
    , m_length(std::isfinite(length) ? roundedToStep(length) : 0.0f)
{
}

Shadow::~Shadow() = default;

void Shadow::setIsUsed(bool isUsed)
{
    store(m_isUsed, isUsed, &Shadow::setIsUsed, &Shadow::isUsedChanged);
}

void Shadow::setColor(const Color& color)
{
    if (!color.isFinite())
        return;
    store(m_color, color, &Shadow::setColor, &Shadow::colorChanged);
}

void Shadow::setLength(float length)
{
    if (!std::isfinite(length))
        return;
    const float previous = m_length;
    // The undo step and the signal follow even when rounding gives the old length again.
    m_length = roundedToStep(length);
    registerUndo(&Shadow::setLength, previous);
    Q_EMIT lengthChanged();
}

void Shadow::setAngle(qint64 angle)
{
    const qint64 previous = m_angle;
    m_angle = normalizedAngle(angle);
    registerUndo(&Shadow::setAngle, previous);
    Q_EMIT angleChanged();
}

json::Object Shadow::encode() const
{
    // The colour is written twice, in hex and in archived form, under two keys derived from
    // "color".
    return {
        {kIsUsed, json::Value(m_isUsed)},
        {hexColorKey(kColor), hexColorValue(m_color)},
        {archivedColorKey(kColor), archivedColorValue(m_color)},
        {kLength, json::Value::fromFloat(m_length)},
        {kAngle, json::Value(m_angle)},
    };
}

std::unique_ptr<Shadow> Shadow::decode(JsonRecord& record)
{
    // Fields are set directly, so reading registers no undo step and emits no signal. Missing keys
    // give the defaults of a new shadow, such as angle 270.
    auto shadow = std::make_unique<Shadow>(0.0f);
    shadow->m_isUsed = record.boolean(kIsUsed).value_or(false);
    shadow->m_length = record.floatNumber(kLength).value_or(0.0f);
    shadow->m_angle = record.integer(kAngle).value_or(270);
    shadow->m_color = readStoredColorLeniently(record, kColor);
    if (record.failed())
        return nullptr;
    return shadow;
}

} // namespace wux
