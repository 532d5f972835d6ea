/*
 * Keeps the design of one document and carries it between edits, undo and JSON. Setters of plain
 * values store the value, register a step back and then signal; choosing a pixel style may first
 * run a preset, which calls setters here and on the owned design objects. The six object pointers
 * are never null once constructed: replace ignores null, and decode gives up rather than return a
 * gap. The objects hold their own document link, so propagateDocument has to run after the design
 * gets its document or after one of them is replaced.
 */
#include "Customization.h"

#include "DesignEnums.h"
#include "DesignNormalization.h"
#include "platform/JsonRecord.h"

#include <cmath>
#include <utility>

namespace wux {

namespace {

// encode and decode share these keys, so changing one makes designs already stored read the
// default for that value.
const QString kErrorCorrectionLevelType = QStringLiteral("errorCorrectionLevelType");
const QString kPixelStyleType = QStringLiteral("pixelStyleType");
const QString kPixelSize = QStringLiteral("pixelSize");
const QString kCornerRadius = QStringLiteral("cornerRadius");
const QString kPixelFill = QStringLiteral("pixelFill");
const QString kBackgroundFill = QStringLiteral("backgroundFill");
const QString kInnerShadow = QStringLiteral("innerShadow");
const QString kOuterShadow = QStringLiteral("outerShadow");
// This spelling is what stored designs contain, so it has to stay as it is.
const QString kAllignmentPatterns = QStringLiteral("allignmentPatterns");
const QString kLogo = QStringLiteral("logo");

// Stores the new object, announces it, and only then lets the previous one go.
template <typename T>
void replace(std::unique_ptr<T>& member, std::unique_ptr<T> value, Customization* owner,
             void (Customization::*changed)())
{
    // Ignoring null, without a signal, keeps the member valid for code that dereferences it
    // unchecked, such as encode and propagateDocument.
    if (!value)
        return;
    // A directly connected slot may still hold the raw pointer a getter gave it, so the old object
    // has to live until the signal returns. The getter already gives the new one by then.
    std::unique_ptr<T> previous = std::exchange(member, std::move(value));
    Q_EMIT(owner->*changed)();
}

} // namespace

// All six objects are made at once because the presets, encode and propagateDocument use them
// without a null check. A new outer shadow has length 2.5, a new inner one 0.
Customization::Customization(QObject* parent)
    : DesignObject(parent)
    , m_pixelFill(std::make_unique<PixelFill>())
    , m_backgroundFill(std::make_unique<BackgroundFill>())
    , m_innerShadow(std::make_unique<Shadow>(0.0f))
    , m_outerShadow(std::make_unique<Shadow>(2.5f))
    , m_allignmentPatterns(std::make_unique<AllignmentPatterns>())
    , m_logo(std::make_unique<Logo>())
{
}

Customization::~Customization() = default;

void Customization::setErrorCorrectionLevelType(qint64 level)
{
    // store does not compare old and new, so setting the same level again still registers a step
    // and signals.
    store(m_errorCorrectionLevelType, level, &Customization::setErrorCorrectionLevelType,
          &Customization::errorCorrectionLevelTypeChanged, tr("Change Error Correction Level"));
}

void Customization::setPixelStyleType(qint64 style)
{
    const qint64 previous = m_pixelStyleType;
    m_pixelStyleType = style;
    // A number that names no style is treated as BASIC here and applies no preset, yet the member
    // keeps it: 99 stays 99 and is saved as 99.
    switch (pixelStyleFromRawValue(m_pixelStyleType).value_or(PixelStyle::BASIC)) {
    case PixelStyle::VALENTINE:
        applyValentinePreset();
        break;
    case PixelStyle::TRIANGLED:
        applyTriangledPreset();
        break;
    case PixelStyle::EASTER:
        applyEasterPreset();
        break;
    default:
        break;
    }
    // The step calls this setter again, so going back from BASIC to VALENTINE also applies the
    // Valentine preset again. It is registered after the preset has closed its own undo group.
    registerUndo(&Customization::setPixelStyleType, previous, tr("Change Pixel Style"));
    // Signalled last, so a slot that reads the design sees the colours and radius of the preset
    // already in place.
    Q_EMIT pixelStyleTypeChanged();
}

void Customization::setPixelSize(qint64 size)
{
    const qint64 previous = m_pixelSize;
    m_pixelSize = evenPixelSize(size);
    registerUndo(&Customization::setPixelSize, previous);
    Q_EMIT pixelSizeChanged();
}

void Customization::setCornerRadius(float radius)
{
    // Rounding would hand NaN and infinity on unchanged, so they stop here, before a step is
    // registered or a signal sent.
    if (!std::isfinite(radius))
        return;
    const float previous = m_cornerRadius;
    // For example, 0.52 times 20 is 10.4, which rounds to 10 and gives 0.5.
    m_cornerRadius = roundedToStep(radius);
    registerUndo(&Customization::setCornerRadius, previous);
    Q_EMIT cornerRadiusChanged();
}

void Customization::applyValentinePreset()
{
    // The group holds the steps of all the setters below together; without an undo manager,
    // opening and closing it does nothing.
    beginUndoGroup();
    m_allignmentPatterns->setFillOverrideType(0);
    m_allignmentPatterns->setColorOverrideType(0);
    setCornerRadius(0.5f);
    m_pixelFill->setColor1(Color::fromHexString(QStringLiteral("#ff9999")));
    m_pixelFill->setColor2(Color::fromHexString(QStringLiteral("#b81700")));
    m_pixelFill->setStyleType(2);
    m_backgroundFill->setColor1(Color::white());
    m_backgroundFill->setColor2(Color::fromHexString(QStringLiteral("ffc7fe")));
    m_backgroundFill->setStyleType(2);
    endUndoGroup();
}

void Customization::applyEasterPreset()
{
    beginUndoGroup();
    m_allignmentPatterns->setFillOverrideType(0);
    m_allignmentPatterns->setColorOverrideType(3);
    setCornerRadius(0.5f);
    m_allignmentPatterns->setPrimaryEyeColor(Color::fromHexString(QStringLiteral("#D59600")));
    m_allignmentPatterns->setEyeColor2(Color::fromHexString(QStringLiteral("#D35794")));
    m_allignmentPatterns->setEyeColor3(Color::fromHexString(QStringLiteral("#2B96C5")));
    // The fill override was set to 0 at the start of the preset, so 1 is the value that remains.
    m_allignmentPatterns->setFillOverrideType(1);
    m_pixelFill->setColor1(Color::fromHexString(QStringLiteral("#95D71D")));
    m_pixelFill->setColor2(Color::fromHexString(QStringLiteral("#517D0A")));
    m_pixelFill->setStyleType(0);
    m_backgroundFill->setColor1(Color::white());
    m_backgroundFill->setColor2(Color::white());
    m_backgroundFill->setStyleType(2);
    endUndoGroup();
}

void Customization::applyTriangledPreset()
{
    beginUndoGroup();
    // Only the radius changes. Colours and overrides stay as they were, so TRIANGLED chosen after
    // VALENTINE keeps the Valentine colours.
    setCornerRadius(0.0f);
    endUndoGroup();
}

void Customization::setPixelFill(std::unique_ptr<PixelFill> fill)
{
    replace(m_pixelFill, std::move(fill), this, &Customization::pixelFillChanged);
}

void Customization::setBackgroundFill(std::unique_ptr<BackgroundFill> fill)
{
    replace(m_backgroundFill, std::move(fill), this, &Customization::backgroundFillChanged);
}

void Customization::setInnerShadow(std::unique_ptr<Shadow> shadow)
{
    replace(m_innerShadow, std::move(shadow), this, &Customization::innerShadowChanged);
}

void Customization::setOuterShadow(std::unique_ptr<Shadow> shadow)
{
    replace(m_outerShadow, std::move(shadow), this, &Customization::outerShadowChanged);
}

void Customization::setAllignmentPatterns(std::unique_ptr<AllignmentPatterns> patterns)
{
    replace(m_allignmentPatterns, std::move(patterns), this, &Customization::allignmentPatternsChanged);
}

void Customization::setLogo(std::unique_ptr<Logo> logo)
{
    replace(m_logo, std::move(logo), this, &Customization::logoChanged);
}

void Customization::propagateDocument()
{
    // Without a live document this is null, and the six objects are unlinked along with the
    // design.
    DocumentInterface* doc = document();
    m_pixelFill->setDocument(doc);
    m_backgroundFill->setDocument(doc);
    m_innerShadow->setDocument(doc);
    m_outerShadow->setDocument(doc);
    m_allignmentPatterns->setDocument(doc);
    m_logo->setDocument(doc);
}

json::Object Customization::encode() const
{
    return {
        {kErrorCorrectionLevelType, json::Value(m_errorCorrectionLevelType)},
        {kPixelStyleType, json::Value(m_pixelStyleType)},
        {kPixelSize, json::Value(m_pixelSize)},
        {kCornerRadius, json::Value::fromFloat(m_cornerRadius)},
        {kPixelFill, json::Value(m_pixelFill->encode())},
        {kBackgroundFill, json::Value(m_backgroundFill->encode())},
        {kInnerShadow, json::Value(m_innerShadow->encode())},
        {kOuterShadow, json::Value(m_outerShadow->encode())},
        {kAllignmentPatterns, json::Value(m_allignmentPatterns->encode())},
        {kLogo, json::Value(m_logo->encode())},
    };
}

namespace {

// The design object under `key`, decoded; a new one made by `makeDefault` when the key is
// missing or null; nothing when the record failed.
template <typename T, typename MakeDefault>
std::unique_ptr<T> decodeMember(JsonRecord& record, const QString& key, MakeDefault makeDefault)
{
    // An empty result can mean a missing key or a failed read. Only the first may give a default,
    // or a value of the wrong type would silently turn into a fresh object.
    auto nested = record.nested(key);
    if (!nested)
        return record.failed() ? nullptr : makeDefault();
    return T::decode(*nested);
}

} // namespace

std::unique_ptr<Customization> Customization::decode(JsonRecord& record)
{
    // Members are filled directly, not through the setters. A stored VALENTINE therefore does not
    // run its preset over the stored colours, and a stored pixel size of 11 stays 11.
    auto design = std::make_unique<Customization>();
    design->m_errorCorrectionLevelType = record.integer(kErrorCorrectionLevelType).value_or(0);
    design->m_pixelStyleType = record.integer(kPixelStyleType).value_or(0);
    design->m_pixelSize = record.integer(kPixelSize).value_or(10);
    design->m_cornerRadius = record.floatNumber(kCornerRadius).value_or(0.0f);

    auto pixelFill = decodeMember<PixelFill>(record, kPixelFill, [] { return std::make_unique<PixelFill>(); });
    auto backgroundFill =
        decodeMember<BackgroundFill>(record, kBackgroundFill, [] { return std::make_unique<BackgroundFill>(); });
    auto innerShadow = decodeMember<Shadow>(record, kInnerShadow, [] { return std::make_unique<Shadow>(0.0f); });
    // A stored design without an outer shadow reads one of length 0, not the 2.5 of a new design.
    auto outerShadow = decodeMember<Shadow>(record, kOuterShadow, [] { return std::make_unique<Shadow>(0.0f); });
    auto patterns = decodeMember<AllignmentPatterns>(record, kAllignmentPatterns,
                                                     [] { return std::make_unique<AllignmentPatterns>(); });
    auto logo = decodeMember<Logo>(record, kLogo, [] { return std::make_unique<Logo>(); });
    // One check at the end also covers the plain values above, where value_or hides a failed read
    // behind a default.
    if (record.failed() || !pixelFill || !backgroundFill || !innerShadow || !outerShadow || !patterns || !logo)
        return nullptr;

    // These replace the objects made by the constructor. The result has no document yet, and
    // neither do its objects until propagateDocument runs.
    design->m_pixelFill = std::move(pixelFill);
    design->m_backgroundFill = std::move(backgroundFill);
    design->m_innerShadow = std::move(innerShadow);
    design->m_outerShadow = std::move(outerShadow);
    design->m_allignmentPatterns = std::move(patterns);
    design->m_logo = std::move(logo);
    return design;
}

} // namespace wux
