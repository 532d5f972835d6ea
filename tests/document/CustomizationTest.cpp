/*
 * Checks Customization, the design object that owns two fills, two shadows, the alignment patterns
 * and a logo beside its own settings. Setters adjust what they are given and, when a document is
 * attached, register undo steps that close at the end of an event loop turn. Choosing a pixel
 * style can also apply a preset to the owned objects, which has to undo as one step. Reading a
 * stored design bypasses all this and takes the values as they stand. Several tests compare whole
 * designs through their encoded text.
 */
#include "DesignTestSupport.h"
#include "document/Customization.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

using namespace wux;
using wux::test::endEventLoopTurn;

namespace {

// The encoded text covers the owned objects too, so comparing two of these compares complete
// designs without naming each field.
QByteArray state(const Customization& design)
{
    return test::jsonText(design.encode());
}

// A design linked to a document, as in a window.
struct LinkedDesign
{
    // Declared before the design so that it is destroyed after it; the design holds a pointer to
    // this document.
    test::TestDocument doc;
    Customization design;
    LinkedDesign()
    {
        design.setDocument(&doc);
        // setDocument is followed by this call to hand the document on to the owned objects, so
        // that a change made directly on a fill is registered as well.
        design.propagateDocument();
    }
    UndoManager* undo() { return doc.undo(); }
};

} // namespace

TEST(Customization, InitialValues)
{
    Customization design;
    EXPECT_EQ(design.errorCorrectionLevelType(), 0);
    EXPECT_EQ(design.pixelStyleType(), 0);
    EXPECT_EQ(design.pixelSize(), 10);
    EXPECT_FLOAT_EQ(design.cornerRadius(), 0.0f);
    EXPECT_FLOAT_EQ(design.innerShadow()->length(), 0.0f);
    EXPECT_FLOAT_EQ(design.outerShadow()->length(), 2.5f);
    EXPECT_EQ(design.logo()->size(), 60);
    EXPECT_EQ(design.document(), nullptr);
}

TEST(Customization, PixelSizeIsKeptEven)
{
    Customization design;
    // Odd sizes move toward zero, not down: 11 becomes 10, and -3 becomes -2 rather than -4.
    for (const auto& [given, stored] : {std::pair<qint64, qint64> {11, 10}, {1, 0}, {-3, -2}, {12, 12}, {0, 0}}) {
        design.setPixelSize(given);
        EXPECT_EQ(design.pixelSize(), stored) << given;
    }
}

TEST(Customization, CornerRadiusIsRoundedToStepsOf005)
{
    Customization design;
    // 0.123 is 2.46 steps of 0.05 and goes to 2, giving 0.1; 0.125 is 2.5 steps and goes up to 3,
    // giving 0.15.
    for (const auto& [given, stored] : {std::pair<float, float> {0.123f, 0.1f}, {0.125f, 0.15f}, {0.5f, 0.5f}}) {
        design.setCornerRadius(given);
        EXPECT_FLOAT_EQ(design.cornerRadius(), stored) << given;
    }
    // Infinity is ignored, so the 0.5 from the last pair above remains. That pair has to stay
    // last, or the expected value must change with it.
    design.setCornerRadius(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(design.cornerRadius(), 0.5f);
}

TEST(Customization, NamedAndUnnamedSteps)
{
    LinkedDesign linked;
    linked.design.setErrorCorrectionLevelType(3);
    // Ending the turn after each setter keeps the changes in separate steps. Without it they would
    // merge, and the count of 3 and the three undos below would not fit.
    endEventLoopTurn();
    EXPECT_EQ(linked.undo()->undoActionName(), QStringLiteral("Change Error Correction Level"));
    linked.design.setPixelSize(20);
    endEventLoopTurn();
    EXPECT_EQ(linked.undo()->undoActionName(), QString());
    linked.design.setCornerRadius(0.25f);
    endEventLoopTurn();
    EXPECT_EQ(linked.undo()->undoCount(), 3);
    linked.undo()->undo();
    linked.undo()->undo();
    linked.undo()->undo();
    EXPECT_EQ(linked.design.errorCorrectionLevelType(), 0);
    EXPECT_EQ(linked.design.pixelSize(), 10);
    EXPECT_FLOAT_EQ(linked.design.cornerRadius(), 0.0f);
}

TEST(Customization, ValentineTwiceAppliesItsPresetTwice)
{
    LinkedDesign linked;
    Customization& design = linked.design;
    design.setPixelStyleType(3);
    endEventLoopTurn();
    EXPECT_EQ(design.pixelFill()->color1().toHexString(), QStringLiteral("#ff9999"));
    EXPECT_EQ(design.pixelFill()->color2().toHexString(), QStringLiteral("#b81700"));
    EXPECT_EQ(design.pixelFill()->styleType(), 2);
    EXPECT_EQ(design.backgroundFill()->color1(), Color::white());
    EXPECT_EQ(design.backgroundFill()->color2().toHexString(), QStringLiteral("#ffc7fe"));
    EXPECT_EQ(design.backgroundFill()->styleType(), 2);
    EXPECT_FLOAT_EQ(design.cornerRadius(), 0.5f);

    const Color green = Color::fromSrgb(0, 1, 0);
    design.pixelFill()->setColor1(green);
    endEventLoopTurn();
    // Choosing the style it already has is not skipped: the preset runs again and replaces the
    // green. This makes the third step, after the first preset and the colour change.
    design.setPixelStyleType(3);
    endEventLoopTurn();
    EXPECT_EQ(design.pixelFill()->color1().toHexString(), QStringLiteral("#ff9999"));
    EXPECT_EQ(linked.undo()->undoCount(), 3);
    EXPECT_EQ(linked.undo()->undoActionName(), QStringLiteral("Change Pixel Style"));

    // Going back step by step: the first undo brings back green while the style stays 3, the
    // second brings back the preset's own colour, and the third returns the design to its starting
    // state.
    linked.undo()->undo();
    EXPECT_EQ(design.pixelFill()->color1(), green);
    EXPECT_EQ(design.pixelStyleType(), 3);
    linked.undo()->undo();
    EXPECT_EQ(linked.undo()->undoActionName(), QStringLiteral("Change Pixel Style"));
    linked.undo()->undo();
    EXPECT_EQ(state(design), state(Customization()));
}

TEST(Customization, TriangledChangesOnlyTheCornerRadius)
{
    LinkedDesign linked;
    Customization& design = linked.design;
    design.setCornerRadius(0.3f);
    design.pixelFill()->setStyleType(1);
    design.backgroundFill()->setAngle(45);
    endEventLoopTurn();

    // Reaches the same style with the radius already at 0, so a trace of the earlier 0.3 in the
    // other design would make the two texts differ. The style type and angle set beforehand must
    // survive in both.
    Customization expected;
    expected.setCornerRadius(0.0f);
    expected.pixelFill()->setStyleType(1);
    expected.backgroundFill()->setAngle(45);
    expected.setPixelStyleType(8);

    design.setPixelStyleType(8);
    endEventLoopTurn();
    EXPECT_FLOAT_EQ(design.cornerRadius(), 0.0f);
    EXPECT_EQ(state(design), state(expected));
}

TEST(Customization, EasterEndsWithFillOverrideOne)
{
    Customization design;
    // With no document attached, the preset is complete when the setter returns, so no event loop
    // turn is needed before the checks.
    design.setPixelStyleType(4);
    const AllignmentPatterns* patterns = design.allignmentPatterns();
    EXPECT_EQ(patterns->fillOverrideType(), 1);
    EXPECT_EQ(patterns->colorOverrideType(), 3);
    EXPECT_EQ(patterns->primaryEyeColor().toHexString(), QStringLiteral("#d59600"));
    EXPECT_EQ(patterns->eyeColor2().toHexString(), QStringLiteral("#d35794"));
    EXPECT_EQ(patterns->eyeColor3().toHexString(), QStringLiteral("#2b96c5"));
    EXPECT_EQ(design.pixelFill()->color1().toHexString(), QStringLiteral("#95d71d"));
    EXPECT_EQ(design.pixelFill()->color2().toHexString(), QStringLiteral("#517d0a"));
    EXPECT_EQ(design.pixelFill()->styleType(), 0);
    EXPECT_EQ(design.backgroundFill()->color2(), Color::white());
    EXPECT_EQ(design.backgroundFill()->styleType(), 2);
    EXPECT_FLOAT_EQ(design.cornerRadius(), 0.5f);
}

TEST(Customization, UndoingAPresetStyleRestoresTheWholeDesignInOneStep)
{
    LinkedDesign linked;
    Customization& design = linked.design;
    design.innerShadow()->setIsUsed(true);
    design.setCornerRadius(0.2f);
    // Closes the setup as a step of its own. Otherwise the undo below would take back the shadow
    // and the radius together with the preset.
    endEventLoopTurn();
    const QByteArray before = state(design);

    design.setPixelStyleType(4);
    endEventLoopTurn();
    // Without this, the comparison after the undo would also pass if the preset had changed
    // nothing.
    ASSERT_NE(state(design), before);
    EXPECT_EQ(linked.undo()->undoMenuItemTitle(), QStringLiteral("Undo Change Pixel Style"));
    linked.undo()->undo();
    EXPECT_EQ(state(design), before);

    // Redo brings back the preset's effects along with the style number, and the step keeps its
    // name for the next undo.
    linked.undo()->redo();
    EXPECT_EQ(design.pixelStyleType(), 4);
    EXPECT_EQ(design.allignmentPatterns()->fillOverrideType(), 1);
    EXPECT_EQ(linked.undo()->undoMenuItemTitle(), QStringLiteral("Undo Change Pixel Style"));
}

TEST(Customization, WithoutADocumentPresetsApplyAndNothingIsRegistered)
{
    // A document exists but is not linked to the design, so anything on its undo stack would have
    // come through some shared path.
    test::TestDocument unrelated;
    Customization design;
    design.setPixelStyleType(3);
    // The setter's rounding does not depend on a document: 7 is stored as 6.
    design.setPixelSize(7);
    EXPECT_FLOAT_EQ(design.cornerRadius(), 0.5f);
    EXPECT_EQ(design.pixelSize(), 6);
    endEventLoopTurn();
    EXPECT_FALSE(unrelated.undo()->canUndo());
}

TEST(Customization, PropagateDocumentReachesTheSixObjects)
{
    test::TestDocument doc;
    Customization design;
    design.setDocument(&doc);
    design.propagateDocument();
    // The pointers are collected once and used again after unlinking, which relies on
    // propagateDocument changing the objects in place rather than replacing them.
    const DesignObject* parts[] = {design.pixelFill(),   design.backgroundFill(),     design.innerShadow(),
                                   design.outerShadow(), design.allignmentPatterns(), design.logo()};
    for (const DesignObject* part : parts)
        EXPECT_EQ(part->document(), &doc);
    design.setDocument(nullptr);
    design.propagateDocument();
    for (const DesignObject* part : parts)
        EXPECT_EQ(part->document(), nullptr);
}

TEST(Customization, ReplacingADesignObjectAnnouncesItThenDropsTheOld)
{
    Customization design;
    // QPointer turns null when its object is destroyed, which is how the test sees that the old
    // fill is gone by the time the setter returns.
    QPointer<PixelFill> old = design.pixelFill();
    QSignalSpy changed(&design, &Customization::pixelFillChanged);
    auto fresh = std::make_unique<PixelFill>();
    // Taken before the move, since the unique_ptr is empty afterwards. The design owns the object
    // from then on.
    PixelFill* raw = fresh.get();
    design.setPixelFill(std::move(fresh));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(design.pixelFill(), raw);
    EXPECT_TRUE(old.isNull());
    // Null is ignored and the present fill stays, so callers can use the owned objects without
    // checking for null.
    design.setPixelFill(nullptr);
    EXPECT_EQ(design.pixelFill(), raw) << "a design object is never absent";
}

TEST(Customization, EncodingKeepsTheKeyOrder)
{
    Customization design;
    EXPECT_EQ(
        test::keysOf(design.encode()),
        (QStringList {QStringLiteral("errorCorrectionLevelType"), QStringLiteral("pixelStyleType"),
                      QStringLiteral("pixelSize"), QStringLiteral("cornerRadius"), QStringLiteral("pixelFill"),
                      QStringLiteral("backgroundFill"), QStringLiteral("innerShadow"), QStringLiteral("outerShadow"),
                      QStringLiteral("allignmentPatterns"), QStringLiteral("logo")}));
}

TEST(Customization, RoundTripThroughTheStoredForm)
{
    Customization design;
    design.setErrorCorrectionLevelType(2);
    design.setPixelStyleType(4);
    // Set after the style, so the record holds the preset's values together with later edits to
    // the size, shadow and logo.
    design.setPixelSize(14);
    design.outerShadow()->setIsUsed(true);
    design.logo()->setOverlayLayoutType(3);
    JsonRecord record(test::toQJson(design.encode()));
    auto back = Customization::decode(record);
    ASSERT_TRUE(back) << record.error().toStdString();
    EXPECT_EQ(state(*back), state(design));
    EXPECT_EQ(back->document(), nullptr);
}

TEST(Customization, DecodingIsLenientAndAppliesNothing)
{
    // These values would come out differently through the setters: 11 would become 10, 0.33 would
    // become 0.35, and style 4 would bring its preset colours. Decoding keeps the numbers as
    // written and leaves the fill black.
    JsonRecord record(test::parseObject(R"({"pixelStyleType": 4, "pixelSize": 11, "cornerRadius": 0.33,
                                            "pixelFill": {"styleType": 0}, "logo": null})"));
    auto design = Customization::decode(record);
    ASSERT_TRUE(design) << record.error().toStdString();
    EXPECT_EQ(design->pixelStyleType(), 4);
    EXPECT_EQ(design->pixelFill()->color1(), Color::fromSrgb(0, 0, 0)) << "no preset on reading";
    EXPECT_EQ(design->allignmentPatterns()->colorOverrideType(), 0);
    EXPECT_EQ(design->pixelSize(), 11);
    EXPECT_FLOAT_EQ(design->cornerRadius(), 0.33f);
    // Differs from a new design, whose outer shadow has length 2.5. The null logo, by contrast,
    // gives the same size 60 as a new one.
    EXPECT_FLOAT_EQ(design->outerShadow()->length(), 0.0f) << "a missing outer shadow has length 0";
    EXPECT_EQ(design->logo()->size(), 60);

    JsonRecord empty(QJsonObject {});
    auto initial = Customization::decode(empty);
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->pixelSize(), 10);
    EXPECT_EQ(initial->errorCorrectionLevelType(), 0);
}

TEST(Customization, WrongTypesAnywhereFailTheRead)
{
    // Leniency ends at values of the wrong type. The cases cover the design's own fields, an owned
    // object that is no object, and faults inside one, including colour data that cannot be read;
    // a single one fails the whole design.
    const char* cases[] = {
        R"({"pixelSize": "10"})",
        R"({"cornerRadius": true})",
        R"({"pixelFill": 5})",
        R"({"backgroundFill": {"angle": "up"}})",
        R"({"innerShadow": {"length": "1"}})",
        R"({"allignmentPatterns": {"primaryEyeColorAsData": "aGVsbG8="}})",
        R"({"logo": {"image": 3}})",
    };
    for (const char* text : cases) {
        JsonRecord record(test::parseObject(text));
        EXPECT_FALSE(Customization::decode(record)) << text;
        // The reason is left in the record, which is why each case gets a fresh one.
        EXPECT_FALSE(record.error().isEmpty()) << text;
    }
}
