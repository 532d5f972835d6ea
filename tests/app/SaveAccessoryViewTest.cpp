/*
 * Tests the view in the export's save panel that chooses format, size and transparency, and the
 * functions that turn a format tag or a typed name into a file extension. The settings object sits
 * in the middle: controls write to it, and its changes update the controls and the panel's suffix
 * and name filter. The tests change one side and read the other at once, without running the event
 * loop.
 */
#include "app/SaveAccessoryView.h"
#include "document/ExportSettings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QSpinBox>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

class SaveAccessoryFixture : public ::testing::Test
{
protected:
    // The type is set before the view is bound, so the tests see what configure() reads from
    // existing settings. The panel becomes the view's parent and deletes it.
    void configure(qint64 type)
    {
        settings.setFileTypeTagType(type);
        accessory = new SaveAccessoryView;
        accessory->configure(&panel, &settings);
    }

    QFileDialog panel;
    ExportSettings settings;
    SaveAccessoryView* accessory = nullptr;
};

TEST(ExportFileExtensionTest, EveryTagAndOthers)
{
    const QStringList expected {u"png"_s, u"jpg"_s, u"gif"_s, u"bmp"_s, u"tiff"_s, u"heic"_s, u"svg"_s, u"pdf"_s};
    for (qint64 tag = 0; tag < 8; ++tag)
        EXPECT_EQ(exportFileExtension(tag), expected[tag]) << tag;
    // Tags run from 0 to 7. One past the end and a negative one both fall back to png.
    EXPECT_EQ(exportFileExtension(8), u"png"_s);
    EXPECT_EQ(exportFileExtension(-3), u"png"_s);
}

TEST_F(SaveAccessoryFixture, PopUpCarriesTheEightTagsInOrder)
{
    configure(0);
    QComboBox* popUp = accessory->formatPopUpButton();
    ASSERT_EQ(popUp->count(), 8);
    // The tag stored with each item equals its index, which lets other tests choose a format by
    // index, such as 1 for jpg.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(popUp->itemData(i).toLongLong(), i);
}

TEST_F(SaveAccessoryFixture, ConfigureInstallsItselfInTheNonNativePanel)
{
    configure(0);
    // A native dialog cannot hold a Qt child widget, so the view needs Qt's own dialog.
    EXPECT_TRUE(panel.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(panel.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(accessory->parentWidget(), &panel);
    EXPECT_EQ(accessory->panel(), &panel);
    EXPECT_EQ(accessory->settings(), &settings);
}

// What the panel should look like for one stored type. One flag covers both size fields, because
// they are enabled and disabled together.
struct TypeCase
{
    qint64 type;
    QString extension;
    bool sizesEnabled;
    bool checkBoxShown;
};

// GoogleTest finds this by its name and argument type and uses it to name the case in a failure,
// where it would otherwise print the raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << "type " << c.type;
}

class SaveAccessoryTypeTest : public SaveAccessoryFixture, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(SaveAccessoryTypeTest, ControlsAndAllowedTypeFollowTheType)
{
    const TypeCase c = GetParam();
    configure(c.type);
    EXPECT_EQ(panel.defaultSuffix(), c.extension);
    // For type 1 this gives "JPG image (*.jpg)".
    EXPECT_EQ(panel.nameFilters(), QStringList {u"%1 image (*.%2)"_s.arg(c.extension.toUpper(), c.extension)});
    EXPECT_EQ(accessory->dpiTextField()->isEnabled(), c.sizesEnabled);
    EXPECT_EQ(accessory->resolutionTextField()->isEnabled(), c.sizesEnabled);
    // The panel is not shown in these tests, so only the check box's own hidden flag can be asked.
    EXPECT_EQ(!accessory->transparentBackgroundButton()->isHidden(), c.checkBoxShown);
}

// The vector formats svg and pdf have no size fields, and the check box goes with formats that can
// be transparent. Type 12 lies outside the list and behaves like png.
INSTANTIATE_TEST_SUITE_P(Types, SaveAccessoryTypeTest,
                         ::testing::Values(TypeCase {0, u"png"_s, true, true}, TypeCase {1, u"jpg"_s, true, false},
                                           TypeCase {2, u"gif"_s, true, false}, TypeCase {3, u"bmp"_s, true, false},
                                           TypeCase {4, u"tiff"_s, true, true}, TypeCase {5, u"heic"_s, true, true},
                                           TypeCase {6, u"svg"_s, false, true}, TypeCase {7, u"pdf"_s, false, true},
                                           TypeCase {12, u"png"_s, true, true}));

TEST_F(SaveAccessoryFixture, SwitchingToJpgUpdatesSettingsPanelAndCheckBox)
{
    settings.setTransparentBackground(true);
    configure(0);
    EXPECT_TRUE(accessory->transparentBackgroundButton()->isChecked());
    accessory->formatPopUpButton()->setCurrentIndex(1);
    EXPECT_EQ(settings.fileTypeTagType(), 1);
    EXPECT_EQ(panel.defaultSuffix(), u"jpg"_s);
    EXPECT_TRUE(accessory->transparentBackgroundButton()->isHidden());
    // Hiding the check box must not clear the setting, so the choice is still there when a format
    // with transparency is picked again.
    EXPECT_TRUE(settings.transparentBackground());
}

TEST_F(SaveAccessoryFixture, FieldsAndSettingsAreBoundBothWays)
{
    settings.setDpi(300);
    settings.setResolution(1200);
    configure(0);
    EXPECT_EQ(accessory->dpiTextField()->value(), 300);
    EXPECT_EQ(accessory->resolutionTextField()->value(), 1200);

    accessory->dpiTextField()->setValue(144);
    accessory->resolutionTextField()->setValue(640);
    accessory->transparentBackgroundButton()->setChecked(true);
    EXPECT_EQ(settings.dpi(), 144);
    EXPECT_EQ(settings.resolution(), 640);
    EXPECT_TRUE(settings.transparentBackground());

    // Now the other direction, on the same controls the test has just written through.
    settings.setResolution(800);
    settings.setFileTypeTagType(4);
    EXPECT_EQ(accessory->resolutionTextField()->value(), 800);
    EXPECT_EQ(accessory->formatPopUpButton()->currentIndex(), 4);
}

TEST_F(SaveAccessoryFixture, FieldsAreBoundedBeforeAnyBitmapIsMade)
{
    configure(0);
    accessory->resolutionTextField()->setValue(100000);
    // The field cuts 100000 down to its maximum before the value reaches the settings. In the same
    // way a dpi of 0 becomes 1 below.
    EXPECT_EQ(settings.resolution(), SaveAccessoryView::largestResolution);
    accessory->dpiTextField()->setValue(0);
    EXPECT_EQ(settings.dpi(), 1);
}

TEST_F(SaveAccessoryFixture, StoredTypeOutsideTheListStaysAsItIs)
{
    configure(12);
    // No item carries tag 12, so nothing is selected. Building the view must not write that empty
    // selection back over the stored type.
    EXPECT_EQ(accessory->formatPopUpButton()->currentIndex(), -1);
    EXPECT_EQ(settings.fileTypeTagType(), 12);
}

TEST_F(SaveAccessoryFixture, NoBindingOutlivesTheView)
{
    configure(0);
    // A deleted child leaves its parent's list, so the panel will not delete the view a second
    // time.
    delete accessory;
    settings.setDpi(222);
    settings.setFileTypeTagType(3);
    EXPECT_EQ(settings.dpi(), 222);
    // Type 3 would have made the suffix bmp if the view's binding were still in place. The png
    // from type 0 shows that it is gone.
    EXPECT_EQ(panel.defaultSuffix(), u"png"_s);
}

TEST(SaveAccessoryViewTest, WithoutSettingsSizesAreEnabledAndTheCheckBoxHidden)
{
    SaveAccessoryView accessory;
    EXPECT_TRUE(accessory.dpiTextField()->isEnabled());
    EXPECT_TRUE(accessory.resolutionTextField()->isEnabled());
    EXPECT_TRUE(accessory.transparentBackgroundButton()->isHidden());
}

TEST(ExportTargetTest, AKnownTypedExtensionPicksItsFormatAndAnyOtherGetsTheChosenOne)
{
    struct Case
    {
        QString typed;
        qint64 chosen;
        ExportTarget target;
    };
    // Each row holds the typed path, the chosen tag and the expected path and tag. With
    // "/d/x.jpeg" and 0 the name stays as typed and the tag becomes 1; with "/d/x.v2" and 6 the
    // extension is unknown, so ".svg" is appended and the tag stays 6. A final dot is not doubled,
    // and a dot in a folder's name does not count as an extension.
    const Case cases[] = {
        {u"/d/x.png"_s, 1, {u"/d/x.png"_s, 0}},
        {u"/d/x.PNG"_s, 1, {u"/d/x.PNG"_s, 0}},
        {u"/d/x.jpeg"_s, 0, {u"/d/x.jpeg"_s, 1}},
        {u"/d/x.jpg"_s, 0, {u"/d/x.jpg"_s, 1}},
        {u"/d/x.gif"_s, 0, {u"/d/x.gif"_s, 2}},
        {u"/d/x.bmp"_s, 0, {u"/d/x.bmp"_s, 3}},
        {u"/d/x.tif"_s, 0, {u"/d/x.tif"_s, 4}},
        {u"/d/x.tiff"_s, 0, {u"/d/x.tiff"_s, 4}},
        {u"/d/x.heic"_s, 0, {u"/d/x.heic"_s, 5}},
        {u"/d/x.heif"_s, 0, {u"/d/x.heif"_s, 5}},
        {u"/d/x.svg"_s, 0, {u"/d/x.svg"_s, 6}},
        {u"/d/x.pdf"_s, 0, {u"/d/x.pdf"_s, 7}},
        // Unknown or no extension: the chosen format's is appended.
        {u"/d/x"_s, 1, {u"/d/x.jpg"_s, 1}},
        {u"/d/x.v2"_s, 6, {u"/d/x.v2.svg"_s, 6}},
        {u"/d/archive.tar.gz"_s, 0, {u"/d/archive.tar.gz.png"_s, 0}},
        {u"/d/x."_s, 7, {u"/d/x.pdf"_s, 7}},
        {u"/d.png/x"_s, 3, {u"/d.png/x.bmp"_s, 3}},
        // A stored type outside the table is written as PNG.
        {u"/d/x"_s, 9, {u"/d/x.png"_s, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportTarget(c.typed, c.chosen), c.target) << c.typed.toStdString() << " " << c.chosen;
}

} // namespace
} // namespace wux
