/*
 * Changes a fill's colours, style and angle as undoable steps and reads or writes them as JSON.
 * Setters pass their own address along, so that undoing runs the same setter with the former
 * value. Decoding bypasses them and writes the fields directly, which leaves no undo steps and
 * emits no signals. The two subclasses add only their starting colour, undo names and a typed
 * `decode`.
 */
#include "Fill.h"

#include "DesignNormalization.h"
#include "platform/JsonRecord.h"
#include "StoredColor.h"

#include <QCoreApplication>

namespace wux {

namespace {

const QString kStyleType = QStringLiteral("styleType");
const QString kColor1 = QStringLiteral("color1");
const QString kColor2 = QStringLiteral("color2");
const QString kAngle = QStringLiteral("angle");

} // namespace

Fill::Fill(const Color& initialColor, ActionNames names, QObject* parent)
    : DesignObject(parent)
    , m_names(names)
    , m_color1(initialColor)
    , m_color2(initialColor)
{
}

Fill::~Fill() = default;

void Fill::setStyleType(qint64 styleType)
{
    store(m_styleType, styleType, &Fill::setStyleType, &Fill::styleTypeChanged, actionName(m_names.styleType));
}

void Fill::setColor1(const Color& color)
{
    // A colour with a non-finite component is dropped whole: the old one stays, with no undo step
    // and no signal.
    if (!color.isFinite())
        return;
    store(m_color1, color, &Fill::setColor1, &Fill::color1Changed, actionName(m_names.color));
}

void Fill::setColor2(const Color& color)
{
    if (!color.isFinite())
        return;
    store(m_color2, color, &Fill::setColor2, &Fill::color2Changed, actionName(m_names.color));
}

void Fill::setAngle(qint64 angle)
{
    // Taken before the field is overwritten, because the undo step needs the former angle.
    const qint64 previous = m_angle;
    m_angle = normalizedAngle(angle);
    registerUndo(&Fill::setAngle, previous, actionName(QT_TRANSLATE_NOOP("Fill", "Change Angle")));
    Q_EMIT angleChanged();
}

void Fill::swapColors()
{
    beginUndoGroup();
    // Both colours are copied first, since each setter overwrites its field. With red and blue,
    // `color2` becomes red, then `color1` takes the saved blue; the group makes both one undo
    // step.
    const Color formerColor2 = m_color2;
    const Color formerColor1 = m_color1;
    setColor2(formerColor1);
    setColor1(formerColor2);
    endUndoGroup();
}

QString Fill::actionName(const char* englishText)
{
    // The stored names are untranslated literals, looked up anew for each step under the shared
    // context "Fill".
    return QCoreApplication::translate("Fill", englishText);
}

json::Object Fill::encode() const
{
    return {
        {kStyleType, json::Value(m_styleType)},
        {archivedColorKey(kColor1), archivedColorValue(m_color1)},
        {archivedColorKey(kColor2), archivedColorValue(m_color2)},
        {hexColorKey(kColor1), hexColorValue(m_color1)},
        {hexColorKey(kColor2), hexColorValue(m_color2)},
        {kAngle, json::Value(m_angle)},
    };
}

bool Fill::decodeInto(JsonRecord& record)
{
    m_styleType = record.integer(kStyleType).value_or(0);
    // An absent colour leaves the one set by the constructor, so black for a pixel fill and white
    // for a background fill.
    if (const auto color = readStoredColor(record, kColor1))
        m_color1 = *color;
    if (const auto color = readStoredColor(record, kColor2))
        m_color2 = *color;
    m_angle = record.integer(kAngle).value_or(270);
    return !record.failed();
}

PixelFill::PixelFill(QObject* parent)
    : Fill(Color::fromSrgb(0, 0, 0, 1),
           {QT_TRANSLATE_NOOP("Fill", "Change Pixel Fill"), QT_TRANSLATE_NOOP("Fill", "Change Pixel Fill Color")},
           parent)
{
}

std::unique_ptr<PixelFill> PixelFill::decode(JsonRecord& record)
{
    auto fill = std::make_unique<PixelFill>();
    if (!fill->decodeInto(record))
        return nullptr;
    return fill;
}

BackgroundFill::BackgroundFill(QObject* parent)
    : Fill(Color::white(),
           {QT_TRANSLATE_NOOP("Fill", "Change Background Fill"),
            QT_TRANSLATE_NOOP("Fill", "Change Background Fill Color")},
           parent)
{
}

std::unique_ptr<BackgroundFill> BackgroundFill::decode(JsonRecord& record)
{
    auto fill = std::make_unique<BackgroundFill>();
    if (!fill->decodeInto(record))
        return nullptr;
    return fill;
}

} // namespace wux
