/*
 * Tests the customisation pane, which shows a document's design in controls and writes changes
 * back with undo. One fixture holds a bare pane on a document's model, for flags, bindings and
 * single controls; the other opens a full document window, for menus, files, focus and autosave.
 * Controls are found by object names that equal the design's key paths, such as "pixelFill.angle".
 * Many checks wait for the end of an event-loop turn before they read undo counts or names. A
 * recurring rule is that showing a value must not change it.
 */
#include "app/ContentTabViewController.h"
#include "app/CustomizeViewController.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindow.h"
#include "app/MainWindowController.h"
#include "app/MenuBuilder.h"
#include "app/ShellWindowFactory.h"
#include "document/Document.h"
#include "document/Model.h"
#include "editors/AquaColorWell.h"
#include "editors/AquaPopUpButton.h"
#include "platform/UndoManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::endEventLoopTurn;

// A model that tells how many connections its "customization" signal has.
class CountingModel : public Model
{
public:
    // receivers is protected in QObject, hence the subclass. It counts connections from anyone,
    // the model's own included, so tests compare it with an earlier count.
    int customizationObservers() const { return receivers(SIGNAL(customizationChanged())); }
};

// The pane's eight visibility and enabling flags as one value, so that a test compares them
// together. They are initialised by position, so the field order is part of every expected value
// below.
struct Flags
{
    bool pixelFillItems, pixelFillSlider, backgroundFillItems, backgroundFillSlider, controlPointsItems,
        controlPointsAllColors, cornerRadiusEnabled, highlightingEnabled;
    bool operator==(const Flags&) const = default;
};

// Lets a failed comparison print the flags as digits in three groups: fills, finder items, enabled
// states. A new design prints as "0101 00 11".
std::ostream& operator<<(std::ostream& out, const Flags& f)
{
    return out << f.pixelFillItems << f.pixelFillSlider << f.backgroundFillItems << f.backgroundFillSlider << " "
               << f.controlPointsItems << f.controlPointsAllColors << " " << f.cornerRadiusEnabled
               << f.highlightingEnabled;
}

// The getters must stand in the order of the fields of Flags; a swapped pair would compile.
Flags flagsOf(const CustomizeViewController& pane)
{
    return {pane.showsPixelFillItems(),      pane.showsPixelFillSlider(),
            pane.showsBackgroundFillItems(), pane.showsBackgroundFillSlider(),
            pane.showsControlPointsItems(),  pane.showsControlPointsAllColors(),
            pane.isCornerRadiusEnabled(),    pane.isControlPointsHighlightingEnabled()};
}

// Finds a descendant by object name and type; a control of another type counts as missing. A miss
// is recorded as a failure with its key path, and null is returned.
template <typename T> T* control(const QWidget& pane, const QString& keyPath)
{
    T* found = pane.findChild<T*>(keyPath);
    EXPECT_NE(found, nullptr) << keyPath.toStdString();
    return found;
}

// A pane without a window, attached to the model of a fresh document. The members are destroyed in
// reverse order: the pane first, then the document it observes, then the folder for its autosaves.
class CustomizePane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps autosaves of the test document in the temporary folder.
        document.setAutosaveFolder(autosave.path());
        pane.setRepresentedObject(document.model());
    }

    // Asked of the model at each call, because a test may replace the design.
    Customization* design() const { return document.model()->customization(); }
    UndoManager& undo() const { return *document.undoManager(); }

    QTemporaryDir autosave;
    Document document;
    CustomizeViewController pane;
};

TEST_F(CustomizePane, FlagsFollowTheDesign)
{
    EXPECT_EQ(pane.customization(), design());
    // The starting point for the table: plain fills show their slider but no second colour, and
    // the corner radius and highlighting are enabled.
    EXPECT_EQ(flagsOf(pane), (Flags {false, true, false, true, false, false, true, true})) << "a new design";

    struct Case
    {
        const char* change;
        std::function<void(Customization&)> apply;
        Flags expected;
    };
    // The cases build on each other, as the design is not reset between them. "background fill
    // radial" expects the pixel fill items too, because the case before it made the pixel fill
    // radial; reordering the rows changes the expected flags.
    const Case cases[] = {
        {"finder colour type 1",
         [](Customization& c) { c.allignmentPatterns()->setColorOverrideType(1); },
         {false, true, false, true, true, false, true, true}},
        {"finder colour type 3",
         [](Customization& c) { c.allignmentPatterns()->setColorOverrideType(3); },
         {false, true, false, true, true, true, true, true}},
        {"finder colour type 4",
         [](Customization& c) { c.allignmentPatterns()->setColorOverrideType(4); },
         {false, true, false, true, false, false, true, true}},
        {"finder colour type 0",
         [](Customization& c) { c.allignmentPatterns()->setColorOverrideType(0); },
         {false, true, false, true, false, false, true, true}},
        {"pixel fill radial",
         [](Customization& c) { c.pixelFill()->setStyleType(2); },
         {true, false, false, true, false, false, true, true}},
        {"background fill radial",
         [](Customization& c) { c.backgroundFill()->setStyleType(2); },
         {true, false, true, false, false, false, true, true}},
        {"pixel fill 6",
         [](Customization& c) { c.pixelFill()->setStyleType(6); },
         {false, true, true, false, false, false, true, true}},
        {"background fill plain",
         [](Customization& c) { c.backgroundFill()->setStyleType(0); },
         {false, true, false, true, false, false, true, true}},
        {"pixel style TRIANGLED",
         [](Customization& c) { c.setPixelStyleType(8); },
         {false, true, false, true, false, false, false, true}},
        {"pixel style 20",
         [](Customization& c) { c.setPixelStyleType(20); },
         {false, true, false, true, false, false, true, true}},
        // The preset makes both fills radial and takes the finder colours away.
        {"pixel style VALENTINE",
         [](Customization& c) { c.setPixelStyleType(3); },
         {true, false, true, false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        // The change goes to the design, not to the pane, so the flags can be right only if the
        // pane follows the design's signals.
        c.apply(*design());
        EXPECT_EQ(flagsOf(pane), c.expected) << c.change;
    }
}

TEST_F(CustomizePane, ControlsShowAndEnableByTheFlags)
{
    pane.resize(360, 1200);
    // isVisible is true only when every ancestor is shown as well, so without this the checks for
    // shown controls would fail.
    pane.show();
    const auto shown = [this](const QString& keyPath) { return control<QWidget>(pane, keyPath)->isVisible(); };
    EXPECT_FALSE(shown(u"pixelFill.color2"_s));
    EXPECT_FALSE(shown(u"pixelFill.swapColors"_s));
    EXPECT_FALSE(shown(u"pixelFill.angle"_s));
    EXPECT_FALSE(shown(u"allignmentPatterns.fillOverrideType"_s));
    EXPECT_FALSE(shown(u"allignmentPatterns.primaryEyeColor"_s));

    // Style 1 shows the second colour, the swap button and the angle; style 2 below keeps the
    // first two and hides the angle.
    design()->pixelFill()->setStyleType(1);
    EXPECT_TRUE(shown(u"pixelFill.color2"_s));
    EXPECT_TRUE(shown(u"pixelFill.swapColors"_s));
    EXPECT_TRUE(shown(u"pixelFill.angle"_s));
    EXPECT_FALSE(shown(u"backgroundFill.color2"_s));
    design()->pixelFill()->setStyleType(2);
    EXPECT_TRUE(shown(u"pixelFill.color2"_s));
    EXPECT_FALSE(shown(u"pixelFill.angle"_s)) << "the radial gradient has no angle";
    EXPECT_FALSE(shown(u"pixelFill.angle.text"_s));

    // Type 2 shows the primary eye colour alone; the further eye colours come with type 3.
    design()->allignmentPatterns()->setColorOverrideType(2);
    EXPECT_TRUE(shown(u"allignmentPatterns.fillOverrideType"_s));
    EXPECT_TRUE(shown(u"allignmentPatterns.primaryEyeColor"_s));
    EXPECT_FALSE(shown(u"allignmentPatterns.eyeColor2"_s));
    design()->allignmentPatterns()->setColorOverrideType(3);
    EXPECT_TRUE(shown(u"allignmentPatterns.eyeColor2"_s));
    EXPECT_TRUE(shown(u"allignmentPatterns.eyeColor3"_s));

    QSlider* radius = control<QSlider>(pane, u"cornerRadius"_s);
    QWidget* colorType = control<QWidget>(pane, u"allignmentPatterns.colorOverrideType"_s);
    // The two special styles act on different controls: 8 disables the corner radius, 3 disables
    // the finder colour type. Going from one to the other must enable what the first had disabled.
    design()->setPixelStyleType(8);
    EXPECT_FALSE(radius->isEnabled());
    EXPECT_TRUE(colorType->isEnabled());
    design()->setPixelStyleType(3);
    EXPECT_TRUE(radius->isEnabled());
    EXPECT_FALSE(colorType->isEnabled());
    EXPECT_FALSE(shown(u"allignmentPatterns.primaryEyeColor"_s)) << "the preset took the finder colours away";
}

TEST_F(CustomizePane, AReplacedDesignSetsEveryFlagAndRebindsTheControls)
{
    Customization* first = design();
    auto replacement = std::make_unique<Customization>();
    replacement->pixelFill()->setStyleType(3);
    replacement->backgroundFill()->setStyleType(2);
    replacement->allignmentPatterns()->setColorOverrideType(3);
    replacement->setPixelStyleType(8);
    // Taken before the move below, which leaves the unique_ptr empty.
    Customization* second = replacement.get();
    QSignalSpy notified(&pane, &CustomizeViewController::customizationChanged);
    document.model()->setCustomization(std::move(replacement));
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(pane.customization(), second);
    // Fill style 3 gives items and slider, fill style 2 items without slider, finder type 3 both
    // finder flags, and pixel style 8 turns the corner radius off.
    EXPECT_EQ(flagsOf(pane), (Flags {true, true, true, false, true, true, false, true}));

    // The old design's parts no longer drive anything; the new one's do.
    first->pixelFill()->setStyleType(0);
    EXPECT_TRUE(pane.showsPixelFillItems());
    second->pixelFill()->setStyleType(0);
    // The same change that had no effect on the old design takes effect on the new one.
    EXPECT_FALSE(pane.showsPixelFillItems());

    auto* style = control<AquaPopUpButton>(pane, u"pixelStyleType"_s);
    EXPECT_EQ(style->currentIndex(), 8);
    // The pop-up must write to the new design; leaving style 8 also enables the corner radius
    // again.
    style->setCurrentIndex(6);
    EXPECT_EQ(second->pixelStyleType(), 6);
    EXPECT_TRUE(pane.isCornerRadiusEnabled());
}

TEST(CustomizePaneModel, OneObservationPerModelHoweverOftenItIsSet)
{
    CountingModel model;
    // A baseline, so the test does not depend on connections that exist before the pane observes
    // the model.
    const int before = model.customizationObservers();
    CustomizeViewController pane;
    pane.setRepresentedObject(&model);
    const int once = model.customizationObservers();
    EXPECT_GT(once, before);
    pane.setRepresentedObject(&model);
    EXPECT_EQ(model.customizationObservers(), once) << "setting the same model again adds nothing";

    // The flags are armed again once per replaced design.
    QSignalSpy armed(&pane, &CustomizeViewController::showsPixelFillItemsChanged);
    model.setCustomization(std::make_unique<Customization>());
    // A second connection would make this 2. The signal comes although the flag is false for the
    // old and the new design alike.
    EXPECT_EQ(armed.count(), 1);

    Model other;
    pane.setRepresentedObject(&other);
    // Back to the baseline exactly, so no connection to the old model is left behind.
    EXPECT_EQ(model.customizationObservers(), before) << "the previous model is no longer observed";
    pane.setRepresentedObject(nullptr);
    EXPECT_EQ(pane.customization(), nullptr);
    // Drops what clearing the model may have emitted, so the next count is about the detached
    // model alone.
    armed.clear();
    other.setCustomization(std::make_unique<Customization>());
    EXPECT_EQ(armed.count(), 0);
}

TEST(CustomizePaneModel, ChildPanesHoldTheModelWhenEverTheyWereAdded)
{
    Model model;
    Model other;
    CustomizeViewController pane;
    // Being a child widget is not enough to get the model; the pane is also registered with
    // addChildViewController. The logo pane comes after the model is set, to cover the other
    // order.
    auto* early = new BaseViewController(&pane);
    pane.addChildViewController(early);
    pane.setRepresentedObject(&model);
    auto* logo = new BaseViewController;
    pane.setLogoPane(logo);
    EXPECT_EQ(pane.logoPane(), logo);
    EXPECT_EQ(logo->representedObject(), &model) << "added after the model";
    EXPECT_EQ(early->representedObject(), &model);
    EXPECT_TRUE(pane.findChild<QWidget*>(u"logoArea"_s)->isAncestorOf(logo));

    pane.setRepresentedObject(&other);
    EXPECT_EQ(logo->representedObject(), &other);
    // Null is passed on to the child panes, unlike in the tab container, where a null model leaves
    // the panes as they are.
    pane.setRepresentedObject(nullptr);
    EXPECT_EQ(logo->representedObject(), nullptr);
    EXPECT_EQ(early->representedObject(), nullptr);
}

TEST_F(CustomizePane, EveryKindOfControlIsBoundBothWays)
{
    // Set after the pane took the model, so the spin box has to follow the design to show 14.
    design()->setPixelSize(14);
    auto* style = control<AquaPopUpButton>(pane, u"pixelStyleType"_s);
    auto* size = control<QSpinBox>(pane, u"pixelSize"_s);
    auto* angle = control<QSlider>(pane, u"pixelFill.angle"_s);
    auto* angleText = control<QLabel>(pane, u"pixelFill.angle.text"_s);
    auto* length = control<QSlider>(pane, u"outerShadow.length"_s);
    auto* lengthText = control<QLabel>(pane, u"outerShadow.length.text"_s);
    auto* used = control<QCheckBox>(pane, u"innerShadow.isUsed"_s);
    auto* well = control<AquaColorWell>(pane, u"backgroundFill.color2"_s);
    auto* logoSize = control<QSlider>(pane, u"logo.size"_s);

    // The design's values are shown.
    EXPECT_EQ(style->currentIndex(), 0);
    EXPECT_EQ(size->value(), 14);
    EXPECT_EQ(angle->value(), 270);
    EXPECT_EQ(angleText->text(), u"270°"_s);
    // The slider counts in hundredths, so a length of 2.5 stands at 250; the label shows the
    // length itself.
    EXPECT_EQ(length->value(), 250);
    // Formatted with the locale, as the decimal separator differs between systems.
    EXPECT_EQ(lengthText->text(), QLocale().toString(2.5, 'f', 2));
    EXPECT_FALSE(used->isChecked());
    EXPECT_EQ(well->color(), QColor(Qt::white));
    EXPECT_EQ(logoSize->value(), 60);

    // Each control writes through the setter and shows the value it kept.
    style->setCurrentIndex(9);
    EXPECT_EQ(design()->pixelStyleType(), 9);
    // The setter may keep another value than the one entered, and the control must then show the
    // kept one. Here 11 becomes 10, the angle 100 below becomes 90, and the length 7, which is
    // 0.07, becomes 0.05 and puts the slider at 5.
    size->setValue(11);
    EXPECT_EQ(design()->pixelSize(), 10);
    EXPECT_EQ(size->value(), 10);
    angle->setValue(100);
    EXPECT_EQ(design()->pixelFill()->angle(), 90);
    EXPECT_EQ(angle->value(), 90);
    EXPECT_EQ(angleText->text(), u"90°"_s);
    length->setValue(7);
    EXPECT_FLOAT_EQ(design()->outerShadow()->length(), 0.05f);
    EXPECT_EQ(length->value(), 5);
    used->setChecked(true);
    EXPECT_TRUE(design()->innerShadow()->isUsed());
    // The half-transparent colour shows that the alpha value survives the way into the design.
    well->setColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(design()->backgroundFill()->color2(), Color::fromQColor(QColor(255, 0, 0, 128)));
    logoSize->setValue(35);
    EXPECT_EQ(design()->logo()->size(), 35);

    // And follows the design.
    design()->setCornerRadius(0.25f);
    // The radius also counts in hundredths: 0.25 stands at 25.
    EXPECT_EQ(control<QSlider>(pane, u"cornerRadius"_s)->value(), 25);
    design()->allignmentPatterns()->setStyleType(6);
    EXPECT_EQ(pane.controlPointsStyle()->currentIndex(), 6);
    design()->innerShadow()->setColor(Color::fromSrgb(0, 0, 1));
    EXPECT_EQ(control<AquaColorWell>(pane, u"innerShadow.color"_s)->color(), QColor(Qt::blue));
    design()->innerShadow()->setIsUsed(false);
    EXPECT_FALSE(used->isChecked());
}

TEST_F(CustomizePane, ADragOfASliderIsOneUndoStep)
{
    auto* angle = control<QSlider>(pane, u"backgroundFill.angle"_s);
    // Stands for the pressed mouse button; the values set until it is released belong to one drag.
    angle->setSliderDown(true);
    for (const int value : {200, 150, 120}) {
        angle->setValue(value);
        // Ends a turn after each value, so changes that were merged merely within one turn would
        // leave three undo steps instead of one.
        endEventLoopTurn();
    }
    angle->setSliderDown(false);
    endEventLoopTurn();
    EXPECT_EQ(design()->backgroundFill()->angle(), 120);
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), u"Change Angle"_s);
    undo().undo();
    // The value from before the drag, not the 150 of the step before the last.
    EXPECT_EQ(design()->backgroundFill()->angle(), 270);
    EXPECT_EQ(angle->value(), 270);
}

TEST_F(CustomizePane, TheColorChooserIsOneStepAndCancelChangesNothing)
{
    // A colour read from a file keeps its stored form, which a cancelled choice must not lose.
    const Color stored = Color::fromSrgb(0.2, 0.4, 0.6).withArchivedData(QByteArrayLiteral("as read"));
    // The starting colour is set up without an undo step, so the counts below begin at 0.
    undo().disableUndoRegistration();
    design()->pixelFill()->setColor1(stored);
    undo().enableUndoRegistration();
    auto* well = control<AquaColorWell>(pane, u"pixelFill.color1"_s);
    pane.show();
    // Counts the changes that reach the design while the chooser is still open.
    QSignalSpy followed(design()->pixelFill(), &Fill::color1Changed);

    well->click();
    ASSERT_NE(well->colorDialog(), nullptr);
    EXPECT_TRUE(well->colorDialog()->testOption(QColorDialog::ShowAlphaChannel));
    well->colorDialog()->setCurrentColor(Qt::green);
    well->colorDialog()->setCurrentColor(Qt::red);
    endEventLoopTurn();
    EXPECT_EQ(design()->pixelFill()->color1(), Color::fromQColor(Qt::red)) << "the design follows the chooser";
    // Green and red must both have arrived, which the final colour alone would not show.
    EXPECT_GE(followed.count(), 2);
    well->colorDialog()->reject();
    endEventLoopTurn();
    EXPECT_EQ(design()->pixelFill()->color1(), stored);
    // Compared separately, so the check does not depend on whether equality of colours looks at
    // the archived data.
    EXPECT_EQ(design()->pixelFill()->color1().archivedData(), QByteArrayLiteral("as read"));
    // The design changed while the chooser was open, yet a cancelled choice leaves no step and no
    // edited document.
    EXPECT_EQ(undo().undoCount(), 0);
    EXPECT_FALSE(document.isDocumentEdited());

    well->click();
    well->colorDialog()->setCurrentColor(Qt::green);
    well->colorDialog()->setCurrentColor(Qt::yellow);
    well->colorDialog()->accept();
    endEventLoopTurn();
    EXPECT_EQ(design()->pixelFill()->color1(), Color::fromQColor(Qt::yellow));
    // Two colours were tried, but accepting makes one step, from the colour before the chooser
    // opened to the last one.
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), u"Change Pixel Fill Color"_s);
    EXPECT_TRUE(document.isDocumentEdited());
    undo().undo();
    EXPECT_EQ(design()->pixelFill()->color1(), stored) << "one undo brings back the colour as it was stored";
    EXPECT_EQ(well->color(), stored.toQColor());

    well->click();
    well->colorDialog()->accept();
    endEventLoopTurn();
    // The undo above had emptied the stack, so a step for an unchanged colour would show here as
    // 1.
    EXPECT_EQ(undo().undoCount(), 0) << "choosing the colour it had is no change";
}

TEST_F(CustomizePane, CommandsWithoutADesignDoNothing)
{
    // Has no represented object, so the three commands find no design to work on and must return
    // quietly.
    CustomizeViewController empty;
    empty.swapPixelFillColorsAction();
    empty.swapBackgroundFillColorsAction();
    empty.removeLogoAction();
    EXPECT_EQ(empty.customization(), nullptr);
    // The fifth flag, for the finder items, starts as true although there is no design; the other
    // seven start as false.
    EXPECT_EQ(flagsOf(empty), (Flags {false, false, false, false, true, false, false, false})) << "the initial flags";
}

TEST_F(CustomizePane, TheWheelOverAControlWithoutFocusScrollsThePane)
{
    pane.resize(360, 300);
    pane.show();
    auto* style = control<AquaPopUpButton>(pane, u"pixelStyleType"_s);
    const auto wheel = [style] {
        // One notch downwards: the angle delta is -120, and the pixel delta is empty, as with a
        // plain mouse wheel.
        QWheelEvent event(QPointF(10, 10), style->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(style, &event);
    };
    wheel();
    // Without focus the pop-up keeps its index, so scrolling past it cannot change the design.
    EXPECT_EQ(design()->pixelStyleType(), 0);
    EXPECT_EQ(undo().undoCount(), 0);
    // A widget has the keyboard focus only in the active window, so the window is made active
    // first.
    QApplication::setActiveWindow(&pane);
    style->setFocus();
    ASSERT_TRUE(style->hasFocus());
    wheel();
    // The same event now moves from index 0 to 1.
    EXPECT_EQ(design()->pixelStyleType(), 1) << "a focused pop-up takes the wheel";
}

// The pane in a document window, as the application makes it.
class CustomizeWindow : public ::testing::Test
{
protected:
    // Opens the document in a window, from the given bytes or as a new one, and selects the
    // Customize tab. Tests may change the document before they call it. It returns void because
    // the ASSERT macros need that.
    void open(const QByteArray& file = {})
    {
        document.setAutosaveFolder(autosave.path());
        if (!file.isEmpty()) {
            path = folder.filePath(u"design.wux"_s);
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
            out.close();
            // Read before the windows are made, so the pane meets the file's design when it is
            // first filled.
            ASSERT_TRUE(document.readFromFile(path));
        }
        // makeWindowControllers gets its window from this factory, so the factory has to be set
        // first.
        document.setWindowFactory(&factory);
        document.makeWindowControllers();
        controller = qobject_cast<MainWindowController*>(document.documentWindowController());
        ASSERT_NE(controller, nullptr);
        tabs = controller->splitViewController()->contentTabViewController();
        const int index = *tabs->indexOfTabViewItem(u"Customize"_s);
        pane = qobject_cast<CustomizeViewController*>(tabs->paneAt(index));
        ASSERT_NE(pane, nullptr) << "the Customize tab holds the customisation pane";
        // The pane's controls count as visible, and can take the focus, only on the selected tab.
        tabs->setSelectedTabViewItemIndex(index);
        document.showWindows();
        endEventLoopTurn();
    }

    void TearDown() override
    {
        // Closed as the application closes it (its last autosave included), then gone at once.
        if (!controller)
            return;
        // A QPointer, because closing may already have deleted the window; deleting null then does
        // nothing.
        const QPointer<QWidget> window = controller->window();
        document.close();
        delete window.data();
    }

    QAction* menuAction(const QString& name) const
    {
        return MenuBuilder::findAction(controller->window()->menuBar(), name);
    }

    Customization* design() const { return document.model()->customization(); }

    // The document is declared after the folders and the factory, so it is destroyed before them
    // and can use them to the end.
    QTemporaryDir autosave;
    QTemporaryDir folder;
    QString path;
    ShellWindowFactory factory;
    Document document;
    MainWindowController* controller = nullptr;
    ContentTabViewController* tabs = nullptr;
    CustomizeViewController* pane = nullptr;
};

TEST_F(CustomizeWindow, ASwapAndALogoRemovalAreOneUndoStepEachWithTheirNamesInTheMenu)
{
    document.model()->displayedContent()->setText(u"kept"_s);
    open();
    EXPECT_EQ(pane->representedObject(), document.model());
    EXPECT_EQ(pane->document(), &document);
    EXPECT_EQ(document.model()->displayedContent()->text(), u"kept"_s) << "showing the pane refreshes nothing";

    design()->pixelFill()->setStyleType(1);
    design()->pixelFill()->setColor1(Color::fromSrgb(1, 0, 0));
    design()->pixelFill()->setColor2(Color::fromSrgb(0, 0, 1));
    endEventLoopTurn();
    // The three changes above have left steps of their own, so the swap is measured against this
    // count.
    const int steps = document.undoManager()->undoCount();

    auto* swap = control<QPushButton>(*pane, u"pixelFill.swapColors"_s);
    ASSERT_TRUE(swap->isVisible());
    swap->click();
    endEventLoopTurn();
    EXPECT_EQ(design()->pixelFill()->color1(), Color::fromSrgb(0, 0, 1));
    EXPECT_EQ(design()->pixelFill()->color2(), Color::fromSrgb(1, 0, 0));
    EXPECT_EQ(control<AquaColorWell>(*pane, u"pixelFill.color1"_s)->color(), QColor(Qt::blue));
    // The swap sets two colours, but they must come back with a single undo.
    EXPECT_EQ(document.undoManager()->undoCount(), steps + 1);
    QAction* undo = menuAction(u"undo"_s);
    ASSERT_NE(undo, nullptr);
    // One menu action is kept for the whole test; its text has to follow the top step of the undo
    // stack.
    EXPECT_EQ(undo->text(), u"Undo Change Pixel Fill Color"_s);
    undo->trigger();
    EXPECT_EQ(design()->pixelFill()->color1(), Color::fromSrgb(1, 0, 0));
    EXPECT_EQ(design()->pixelFill()->color2(), Color::fromSrgb(0, 0, 1));

    // This button is hidden, as the background fill is plain. click() works on a hidden button as
    // long as it is enabled.
    control<QPushButton>(*pane, u"backgroundFill.swapColors"_s)->click();
    endEventLoopTurn();
    EXPECT_EQ(undo->text(), u"Undo Change Background Fill Color"_s);

    auto* remove = control<QPushButton>(*pane, u"removeLogo"_s);
    EXPECT_FALSE(remove->isEnabled()) << "no logo to remove";
    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(Qt::darkBlue);
    design()->logo()->setImage(logo, QUrl::fromLocalFile(u"/tmp/logo.png"_s));
    endEventLoopTurn();
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    endEventLoopTurn();
    EXPECT_TRUE(design()->logo()->image().isNull());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(undo->text(), u"Undo Remove Logo Image"_s);
    undo->trigger();
    EXPECT_FALSE(design()->logo()->image().isNull());
    // The undo brings back the address of the image together with the image.
    EXPECT_EQ(design()->logo()->imageUrl(), QUrl::fromLocalFile(u"/tmp/logo.png"_s));

    // The pixel-style pop-up names its step with the design's name.
    control<AquaPopUpButton>(*pane, u"pixelStyleType"_s)->setCurrentIndex(4);
    endEventLoopTurn();
    EXPECT_EQ(undo->text(), u"Undo Change Pixel Style"_s);
}

TEST_F(CustomizeWindow, ValuesNoControlCanShowAreShownNearAndNeverWrittenBack)
{
    // The values are outside a control's range, such as pixelSize 0 and logo size 300, or between
    // the values its setter keeps, such as the angle 100. A control that wrote its shown value
    // back would alter at least one of them.
    const QByteArray file = R"({
  "displayedContent": {"text": "out of range"},
  "customization": {
    "errorCorrectionLevelType": 7,
    "pixelStyleType": 20,
    "pixelSize": 0,
    "cornerRadius": 0.123,
    "pixelFill": {"styleType": 1, "angle": 100},
    "backgroundFill": {"styleType": 1, "angle": -15},
    "innerShadow": {"isUsed": true, "length": 9.99, "angle": 100},
    "allignmentPatterns": {"colorOverrideType": 9, "fillOverrideType": 5, "styleType": 12},
    "logo": {"size": 300, "border": -4, "overlayLayoutType": 8}
  }
})";
    open(file);
    // Looks for traces of a write in several places: undo steps, the edited mark, a scheduled
    // autosave, the bytes of the file and the stored values. It runs after opening and again after
    // the pane has been refilled.
    const auto expectUntouched = [this, &file] {
        EXPECT_EQ(document.undoManager()->undoCount(), 0);
        EXPECT_FALSE(document.isDocumentEdited());
        EXPECT_FALSE(document.isAutosaveScheduled());
        EXPECT_EQ(test::fileBytes(path), file);
        EXPECT_EQ(design()->pixelStyleType(), 20);
        EXPECT_EQ(design()->errorCorrectionLevelType(), 7);
        EXPECT_EQ(design()->pixelSize(), 0);
        EXPECT_FLOAT_EQ(design()->cornerRadius(), 0.123f);
        EXPECT_EQ(design()->pixelFill()->angle(), 100);
        EXPECT_EQ(design()->backgroundFill()->angle(), -15);
        EXPECT_FLOAT_EQ(design()->innerShadow()->length(), 9.99f);
        EXPECT_EQ(design()->allignmentPatterns()->colorOverrideType(), 9);
        EXPECT_EQ(design()->logo()->size(), 300);
        EXPECT_EQ(design()->logo()->border(), -4);
    };
    expectUntouched();

    // As near as each control can.
    EXPECT_EQ(control<AquaPopUpButton>(*pane, u"pixelStyleType"_s)->currentIndex(), -1);
    EXPECT_EQ(control<AquaPopUpButton>(*pane, u"errorCorrectionLevelType"_s)->currentIndex(), -1);
    EXPECT_EQ(control<QSpinBox>(*pane, u"pixelSize"_s)->value(), 2);
    // 0.123 is 12.3 hundredths and stands at 12; the label agrees with the slider and shows 0.12.
    EXPECT_EQ(control<QSlider>(*pane, u"cornerRadius"_s)->value(), 12);
    EXPECT_EQ(control<QLabel>(*pane, u"cornerRadius.text"_s)->text(), QLocale().toString(0.12, 'f', 2));
    // Shown as stored: the step from 100 to 90 belongs to the setter and applies when the user
    // moves the slider.
    EXPECT_EQ(control<QSlider>(*pane, u"pixelFill.angle"_s)->value(), 100);
    EXPECT_EQ(control<QSlider>(*pane, u"backgroundFill.angle"_s)->value(), 345) << "-15 points where 345 does";
    // 9.99 would be 999 hundredths and stops at the slider's end, 500.
    EXPECT_EQ(control<QSlider>(*pane, u"innerShadow.length"_s)->value(), 500);
    EXPECT_EQ(control<QSlider>(*pane, u"logo.size"_s)->value(), 100);
    // The label gives the stored 300 although the slider stops at 100, so the user can see the
    // real value.
    EXPECT_EQ(control<QLabel>(*pane, u"logo.size.text"_s)->text(), u"300 %"_s);
    EXPECT_EQ(control<QSpinBox>(*pane, u"logo.border"_s)->value(), 0);
    EXPECT_TRUE(pane->isCornerRadiusEnabled());
    EXPECT_TRUE(pane->isControlPointsHighlightingEnabled());
    // The finder colour type 9 is treated like one without colours to choose, so its items stay
    // hidden.
    EXPECT_FALSE(pane->showsControlPointsItems());

    // Pushed again (another tab and back, the same model again): still nothing written.
    tabs->setSelectedTabViewItemIndex(0);
    tabs->setSelectedTabViewItemIndex(*tabs->indexOfTabViewItem(u"Customize"_s));
    pane->setRepresentedObject(document.model());
    endEventLoopTurn();
    // Setting the text it already has must count as no change, or the undo count below would not
    // be 0.
    document.model()->displayedContent()->setText(u"out of range"_s);
    expectUntouched();

    // Until the user moves a control: then that value, and only that one, changes.
    control<QSlider>(*pane, u"pixelFill.angle"_s)->setValue(135);
    endEventLoopTurn();
    EXPECT_EQ(design()->pixelFill()->angle(), 135);
    // The logo size and the pixel style are still out of range, so moving one slider did not write
    // the others.
    EXPECT_EQ(design()->logo()->size(), 300);
    EXPECT_EQ(design()->pixelStyleType(), 20);
    EXPECT_TRUE(document.isDocumentEdited());
}

TEST_F(CustomizeWindow, AStyledDocumentOpensWithItsDesignShown)
{
    open(test::readFixture(u"documents/styled.wux"_s));
    // The fixture's pixel fill has items and a slider, its background fill items without a slider,
    // and its finder type all eye colours.
    EXPECT_EQ(flagsOf(*pane), (Flags {true, true, true, false, true, true, true, true}));
    EXPECT_EQ(control<AquaPopUpButton>(*pane, u"pixelStyleType"_s)->currentIndex(), 5);
    EXPECT_EQ(control<QSlider>(*pane, u"cornerRadius"_s)->value(), 35);
    EXPECT_EQ(control<AquaColorWell>(*pane, u"allignmentPatterns.eyeColor2"_s)->color(),
              design()->allignmentPatterns()->eyeColor2().toQColor());
    // Makes the comparison above worth something: with plain black in the design, a well that was
    // not filled could match by chance.
    EXPECT_NE(design()->allignmentPatterns()->eyeColor2(), Color::black());
    EXPECT_TRUE(control<QPushButton>(*pane, u"removeLogo"_s)->isEnabled());
    EXPECT_EQ(document.undoManager()->undoCount(), 0);
    EXPECT_FALSE(document.isDocumentEdited());
}

TEST_F(CustomizeWindow, TabWalksTheShownControlsTopToBottom)
{
    open();
    QWidget* window = controller->window();
    window->activateWindow();
    // Key focus needs an active window, and activateWindow by itself depends on the window system.
    QApplication::setActiveWindow(window);
    auto* first = control<QWidget>(*pane, u"errorCorrectionLevelType"_s);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first->hasFocus());

    // Notes the focused control's name, then presses Tab, for the given number of steps. It stops
    // early when the focus leaves the pane, and the shorter list then fails the comparison with
    // the expected names.
    const auto walk = [pane = pane](int steps) {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused || !pane->isAncestorOf(focused))
                break;
            names << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return names;
    };
    // The order for a new design. The swap buttons, second colours and fill angles are missing
    // because plain fills hide them, and the remove button because there is no logo.
    const QStringList plain {u"errorCorrectionLevelType"_s,
                             u"pixelStyleType"_s,
                             u"pixelSize"_s,
                             u"cornerRadius"_s,
                             u"pixelFill.styleType"_s,
                             u"pixelFill.color1"_s,
                             u"backgroundFill.styleType"_s,
                             u"backgroundFill.color1"_s,
                             u"allignmentPatterns.styleType"_s,
                             u"allignmentPatterns.colorOverrideType"_s,
                             u"innerShadow.isUsed"_s,
                             u"innerShadow.color"_s,
                             u"innerShadow.length"_s,
                             u"innerShadow.angle"_s,
                             u"outerShadow.isUsed"_s,
                             u"outerShadow.color"_s,
                             u"outerShadow.length"_s,
                             u"outerShadow.angle"_s,
                             u"logoImageView"_s,
                             u"logo.size"_s,
                             u"logo.border"_s,
                             u"logo.overlayLayoutType"_s};
    EXPECT_EQ(walk(int(plain.size())), plain) << "hidden controls and the disabled remove button leave the chain";

    // Shows three more controls, which must be reached between the first pixel colour and the
    // background fill, not at the end of the chain.
    design()->pixelFill()->setStyleType(1);
    first->setFocus(Qt::TabFocusReason);
    // Goes one control past the pixel fill, to show that the walk returns to the usual order after
    // the added ones.
    const QStringList twoColors {u"errorCorrectionLevelType"_s,
                                 u"pixelStyleType"_s,
                                 u"pixelSize"_s,
                                 u"cornerRadius"_s,
                                 u"pixelFill.styleType"_s,
                                 u"pixelFill.color1"_s,
                                 u"pixelFill.swapColors"_s,
                                 u"pixelFill.color2"_s,
                                 u"pixelFill.angle"_s,
                                 u"backgroundFill.styleType"_s};
    EXPECT_EQ(walk(int(twoColors.size())), twoColors);
}

} // namespace
} // namespace wux
