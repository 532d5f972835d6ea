/*
 * Tests reading colours from NSKeyedArchiver data and writing them back. The reading tests feed
 * fixture files and archives built here to unarchiveColor and check its status, its colour and the
 * original bytes the colour keeps. The writing tests check archiveColor in three ways: by reading
 * its output back with unarchiveColor, by walking the property list through libplist, and by
 * running a Python script on it. Kept bytes take precedence over the components when a colour is
 * written, so the tests of the written form start from colours made from numbers.
 */
#include "platform/ColorArchive.h"
#include "platform/KeyedArchive.h"
#include "platform/PlistNode.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using wux::ArchivedObject;
using wux::Color;
using wux::ColorUnarchiveStatus;

namespace {

QByteArray archive(const char* name)
{
    return wux::test::readFixture(QStringLiteral("archives/") + QString::fromLatin1(name));
}

// Turns a linear component into its sRGB value: a straight line near black, a power curve above
// it. For example, 0.5 becomes about 0.735 and 0.2 about 0.485, the values expected of the ICC
// fixture.
double srgbEncoded(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// An archive whose root is `color`, with an NSColorSpace object under "NSCustomColorSpace" when
// `space` is not null.
QByteArray archived(ArchivedObject color, const ArchivedObject& space = {})
{
    // The colour is a copy, so the caller's object stays without this key. A null space leaves the
    // key out altogether, which is how the cases without a colour space are made.
    if (!space.isNull())
        color.insert(QStringLiteral("NSCustomColorSpace"), QVariant::fromValue(space));
    wux::KeyedArchiver archiver;
    archiver.encodeRootObject(QVariant::fromValue(color));
    return archiver.encodedData();
}

// An NSColor object with the given number under NSColorSpace and each text stored as data under
// its key. The bytes go in exactly as given: a case that wants a closing NUL has to add it itself.
ArchivedObject colorObject(qint64 space, std::initializer_list<std::pair<const char*, QByteArray>> texts)
{
    ArchivedObject color(QStringLiteral("NSColor"));
    color.insert(QStringLiteral("NSColorSpace"), space);
    for (const auto& [key, text] : texts)
        color.insert(QString::fromLatin1(key), text);
    return color;
}

// An id of 0 leaves NSID out and an empty profile leaves NSICC out, so a space can be described by
// its number alone or by its profile alone.
ArchivedObject spaceObject(qint64 id, const QByteArray& profile = {})
{
    ArchivedObject space(QStringLiteral("NSColorSpace"));
    if (id)
        space.insert(QStringLiteral("NSID"), id);
    if (!profile.isEmpty())
        space.insert(QStringLiteral("NSICC"), profile);
    return space;
}

// Only the header of a profile: enough to tell the component model, too little to convert with.
QByteArray profileHeader(const char* model)
{
    // An ICC header is 128 bytes long, with the device class at 12, the colour model at 16, the
    // connection space at 20 and the signature at 36. The model must be four characters, padded
    // with a blank as in "RGB ", or the replacement would shift the later fields. The other bytes
    // stay zero, and no tag table follows.
    QByteArray header(128, '\0');
    header.replace(12, 4, "prtr");
    header.replace(16, 4, model);
    header.replace(20, 4, "Lab ");
    header.replace(36, 4, "acsp");
    return header;
}

// Reads a written archive back with libplist only.
struct WrittenArchive
{
    // Holds the parsed tree; the two pointers below lead into it and are good only as long as it
    // lives.
    wux::PlistNode root;
    plist_t objects = nullptr;
    plist_t color = nullptr;

    // Follows the archive's own references: "root" under "$top" is a UID, and that UID is the
    // index of the colour in "$objects". A constructor cannot use ASSERT, so a failed read is only
    // recorded here and each test must check root before going on.
    explicit WrittenArchive(const QByteArray& bytes)
    {
        QString error;
        root = wux::readPropertyList(bytes, &error);
        EXPECT_TRUE(root) << error.toStdString();
        objects = plist_dict_get_item(root.get(), "$objects");
        color = object(uid(plist_dict_get_item(plist_dict_get_item(root.get(), "$top"), "root")));
    }

    plist_t object(std::uint64_t index) const
    {
        return plist_array_get_item(objects, static_cast<std::uint32_t>(index));
    }

    // The type check does not stop the test. A node of another type leaves the value at 0, which
    // as an index names the "$null" object.
    static std::uint64_t uid(plist_t node)
    {
        std::uint64_t value = 0;
        EXPECT_EQ(plist_get_node_type(node), PLIST_UID);
        plist_get_uid_val(node, &value);
        return value;
    }

    static std::uint64_t integer(plist_t node)
    {
        std::uint64_t value = 0;
        EXPECT_EQ(plist_get_node_type(node), PLIST_UINT);
        plist_get_uint_val(node, &value);
        return value;
    }

    // Copies by the stored length instead of stopping at a NUL, because the tests compare the NUL
    // that ends the NSRGB and NSWhite texts.
    static QByteArray data(plist_t node)
    {
        EXPECT_EQ(plist_get_node_type(node), PLIST_DATA);
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, static_cast<qsizetype>(length));
    }

    static QString string(plist_t node)
    {
        EXPECT_EQ(plist_get_node_type(node), PLIST_STRING);
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, static_cast<qsizetype>(length));
    }

    static int size(plist_t dict) { return static_cast<int>(plist_dict_get_size(dict)); }

    // "$classname" and "$classes" of the class description of an object.
    QStringList classOf(plist_t body) const
    {
        // The class is itself a reference into "$objects". The result begins with "$classname" and
        // then lists "$classes", which starts with the same class, so an NSColor gives NSColor,
        // NSColor, NSObject.
        plist_t description = object(uid(plist_dict_get_item(body, "$class")));
        QStringList names {string(plist_dict_get_item(description, "$classname"))};
        plist_t chain = plist_dict_get_item(description, "$classes");
        for (std::uint32_t i = 0; i < plist_array_get_size(chain); ++i)
            names.append(string(plist_array_get_item(chain, i)));
        return names;
    }
};

} // namespace

TEST(ColorArchive, FixtureOutcomes)
{
    using Model = Color::Model;
    // The defaults let a row for NoColor or Failure name only its file and status: the loop leaves
    // such a row before it looks at the model and the components.
    struct Case
    {
        const char* file;
        ColorUnarchiveStatus status;
        Model model = Model::Rgb;
        double red = 0, green = 0, blue = 0, alpha = 0;
        double tolerance = 0;
    };
    constexpr auto C = ColorUnarchiveStatus::Color;
    constexpr auto N = ColorUnarchiveStatus::NoColor;
    constexpr auto F = ColorUnarchiveStatus::Failure;
    // A tolerance of 0 asks for the exact value. An archive that can be followed but gives no
    // usable colour is NoColor, and so is one whose root is nil or absent; Failure is for data
    // that is no keyed archive or has damaged or excessive references. chain_20 stays below the
    // limit of 64 nested levels, while chain_100 goes past it.
    const Case cases[] = {
        {"srgb_red.bplist", C, Model::Rgb, 1, 0, 0, 1, 0},
        {"calibrated_rgba.bplist", C, Model::Rgb, 0.25, 0.5, 0.75, 0.5, 0},
        {"xml_rgb.plist", C, Model::Rgb, 0.25, 0.5, 0.75, 0.5, 0},
        {"device_white.bplist", C, Model::Gray, 0.25, 0.25, 0.25, 1, 0},
        {"white_alpha.bplist", C, Model::Gray, 1, 1, 1, 0.5, 0},
        // Naive CMYK: (1 - c)(1 - k) and so on, at QColor's 16-bit precision.
        {"cmyk.bplist", C, Model::Rgb, 0.72, 0.54, 0.36, 0.8, 2.0 / 65535},
        {"catalog_fallback.bplist", C, Model::Rgb, 0, 0.5, 1, 1, 0},
        {"chain_20.bplist", C, Model::Rgb, 0, 1, 0, 1, 0},
        // Linear components through the ICC profile: the sRGB curve applied.
        {"icc_linear.bplist", C, Model::Rgb, srgbEncoded(0.5), srgbEncoded(0.2), 0, 1, 1e-3},
        {"catalog_no_fallback.bplist", N},
        {"garbled_rgb.bplist", N},
        {"pattern.bplist", N},
        {"string.bplist", N},
        {"nil_root.bplist", N},
        {"top_level_values.bplist", N}, // a keyed archive without a root object
        {"not_archive.bplist", F},
        {"truncated.bplist", F},
        {"root_out_of_range.bplist", F},
        {"member_out_of_range.bplist", F},
        {"uid_cycle.bplist", F},
        {"chain_100.bplist", F},
        {"shared_containers.bplist", F},
    };
    for (const Case& c : cases) {
        const QByteArray data = archive(c.file);
        // Empty data is itself a Failure, so without this check a row expecting Failure could pass
        // on an empty fixture.
        ASSERT_FALSE(data.isEmpty()) << c.file;
        const wux::ColorUnarchiveResult result = wux::unarchiveColor(data);
        EXPECT_EQ(result.status, c.status) << c.file << " " << result.error.toStdString();
        // The input bytes are kept whatever the status, so a colour that could not be understood
        // can still be written back unchanged.
        EXPECT_EQ(result.color.archivedData(), data) << c.file;
        // An error text comes with Failure and with no other status. NoColor is an ordinary
        // outcome and leaves it empty.
        EXPECT_EQ(result.error.isEmpty(), c.status != F) << c.file;
        if (c.status != C) {
            EXPECT_EQ(result.color, Color::black().withArchivedData(data)) << c.file;
            continue;
        }
        EXPECT_EQ(result.color.model(), c.model) << c.file;
        EXPECT_NEAR(result.color.red(), c.red, c.tolerance) << c.file;
        EXPECT_NEAR(result.color.green(), c.green, c.tolerance) << c.file;
        EXPECT_NEAR(result.color.blue(), c.blue, c.tolerance) << c.file;
        EXPECT_NEAR(result.color.alpha(), c.alpha, c.tolerance) << c.file;
    }
}

TEST(ColorArchive, FailuresSayWhy)
{
    struct Case
    {
        QByteArray data;
        const char* error;
    };
    // The oversized input is 4 * 1024 * 1024 + 1 = 4194305 bytes, one more than the limit. Its
    // zero bytes are no property list either, so the expected message also shows that the size is
    // checked before the parsing.
    const Case cases[] = {
        {QByteArray(), "not a property list"},
        {QByteArray("not base64 decoded bytes"), "not a property list"},
        {archive("not_archive.bplist"), "not a keyed archive"},
        {QByteArray(4 * 1024 * 1024 + 1, '\0'), "archive too large: 4194305 bytes, the limit is 4194304"},
        {archive("chain_100.bplist"), "archive objects nested deeper than 64 levels"},
        {archive("uid_cycle.bplist"), "damaged keyed archive: reference cycle at object 1"},
        // The colour object has a key holding U+0000, which is cut out before libplist sees it.
        {wux::test::readFixture(QStringLiteral("damaged/colour-archive-nul-key.bplist")),
         "damaged keyed archive: object 1 is no object"},
    };
    for (const Case& c : cases) {
        const wux::ColorUnarchiveResult result = wux::unarchiveColor(c.data);
        EXPECT_EQ(result.status, ColorUnarchiveStatus::Failure) << c.error;
        // Only the beginning is compared, so a message may go on with further detail.
        EXPECT_TRUE(result.error.startsWith(QLatin1String(c.error))) << result.error.toStdString();
        EXPECT_EQ(result.color, Color::black().withArchivedData(c.data)) << c.error;
    }
}

TEST(ColorArchive, ColourForms)
{
    using Model = Color::Model;
    // The length is given because a QByteArray made from "\0" alone would stop at the NUL and be
    // empty.
    const QByteArray nul("\0", 1);
    struct Case
    {
        const char* name;
        QByteArray data;
        ColorUnarchiveStatus status;
        Model model = Model::Rgb;
        double red = 0, green = 0, blue = 0, alpha = 0;
    };
    constexpr auto C = ColorUnarchiveStatus::Color;
    constexpr auto N = ColorUnarchiveStatus::NoColor;
    // A colour space known only by its number, with no profile to tell how many components it has.
    const ArchivedObject generic = spaceObject(15);
    // The number under NSColorSpace picks the key to read: 1 and 2 read NSRGB, 3 NSWhite and 5
    // NSCMYK, while 10 needs a nested colour space. With the space above, the count of
    // NSComponents decides: one or two numbers are gray, three or four are RGB, and five are
    // refused without a CMYK profile. The CMYK text "0 1 1 0 0.5" gives red (1 - 0)(1 - 0) = 1,
    // green and blue (1 - 1)(1 - 0) = 0, and alpha 0.5. A garbled NSRGB gives no colour even when
    // good components stand beside it.
    const Case cases[] = {
        {"components: gray and alpha", archived(colorObject(10, {{"NSComponents", "0.5 0.25"}}), generic), C,
         Model::Gray, 0.5, 0.5, 0.5, 0.25},
        {"components: gray", archived(colorObject(10, {{"NSComponents", "0.75"}}), generic), C, Model::Gray, 0.75, 0.75,
         0.75, 1},
        {"components: RGB", archived(colorObject(10, {{"NSComponents", "0.1 0.2 0.3"}}), generic), C, Model::Rgb, 0.1,
         0.2, 0.3, 1},
        {"components: RGBA", archived(colorObject(10, {{"NSComponents", "0.1 0.2 0.3 0.4"}}), generic), C, Model::Rgb,
         0.1, 0.2, 0.3, 0.4},
        {"components: CMYK space",
         archived(colorObject(10, {{"NSComponents", "0 1 1 0 0.5"}}), spaceObject(0, profileHeader("CMYK"))), C,
         Model::Rgb, 1, 0, 0, 0.5},
        {"components: five without CMYK space", archived(colorObject(10, {{"NSComponents", "0 1 1 0 0.5"}}), generic),
         N},
        {"components: NSRGB preferred",
         archived(colorObject(10, {{"NSComponents", "0.1 0.2 0.3 1"}, {"NSRGB", "0.9 0.8 0.7" + nul}}), generic), C,
         Model::Rgb, 0.9, 0.8, 0.7, 1},
        {"components: NSWhite preferred",
         archived(colorObject(10, {{"NSComponents", "0.1 0.2 0.3 1"}, {"NSWhite", "0.3" + nul}}), generic), C,
         Model::Gray, 0.3, 0.3, 0.3, 1},
        // A profile that cannot be converted from leaves the components as sRGB.
        {"components: RGB with a broken profile",
         archived(colorObject(10, {{"NSComponents", "0.1 0.2 0.3 1"}}), spaceObject(0, profileHeader("RGB "))), C,
         Model::Rgb, 0.1, 0.2, 0.3, 1},
        {"components: gray profile",
         archived(colorObject(10, {{"NSComponents", "0.4"}}), spaceObject(0, profileHeader("GRAY"))), C, Model::Gray,
         0.4, 0.4, 0.4, 1},
        {"components: gray profile with three numbers",
         archived(colorObject(10, {{"NSComponents", "0.1 0.2 0.3"}}), spaceObject(0, profileHeader("GRAY"))), N},
        {"components without a colour space", archived(colorObject(10, {{"NSComponents", "0.1 0.2 0.3"}})), N},
        {"device RGB from components", archived(colorObject(2, {{"NSComponents", "0.4 0.5 0.6 1"}}), generic), C,
         Model::Rgb, 0.4, 0.5, 0.6, 1},
        {"RGB without NUL", archived(colorObject(2, {{"NSRGB", "0.1 0.2 0.3"}})), C, Model::Rgb, 0.1, 0.2, 0.3, 1},
        {"RGB with blanks and bytes after the NUL",
         archived(colorObject(1, {{"NSRGB", QByteArray("  0.1\t0.2 0.3 \0garbage", 23)}})), C, Model::Rgb, 0.1, 0.2,
         0.3, 1},
        {"RGB beyond the unit range", archived(colorObject(1, {{"NSRGB", "1e-3 -0.5 2" + nul}})), C, Model::Rgb, 0.001,
         -0.5, 2, 1},
        {"CMYK without alpha", archived(colorObject(5, {{"NSCMYK", "0 0 0 1" + nul}})), C, Model::Rgb, 0, 0, 0, 1},
        {"RGB: empty", archived(colorObject(2, {{"NSRGB", nul}})), N},
        {"RGB: two numbers", archived(colorObject(2, {{"NSRGB", "0.1 0.2" + nul}})), N},
        {"RGB: five numbers", archived(colorObject(2, {{"NSRGB", "0.1 0.2 0.3 0.4 0.5" + nul}})), N},
        {"RGB: NaN", archived(colorObject(2, {{"NSRGB", "nan 0 0" + nul}})), N},
        {"RGB: infinite", archived(colorObject(2, {{"NSRGB", "1e999 0 0" + nul}})), N},
        {"RGB: hexadecimal", archived(colorObject(2, {{"NSRGB", "0x1 0 0" + nul}})), N},
        {"RGB: comma decimal", archived(colorObject(2, {{"NSRGB", "0,5 0 0" + nul}})), N},
        {"RGB garbled even with components",
         archived(colorObject(2, {{"NSRGB", "red" + nul}, {"NSComponents", "1 0 0 1"}}), generic), N},
        {"white: three numbers", archived(colorObject(3, {{"NSWhite", "0.1 0.2 0.3" + nul}})), N},
        {"CMYK: three numbers", archived(colorObject(5, {{"NSCMYK", "0.1 0.2 0.3" + nul}})), N},
        {"unknown colour space", archived(colorObject(7, {{"NSRGB", "0.1 0.2 0.3" + nul}})), N},
        {"no colour space", archived(colorObject(0, {{"NSRGB", "0.1 0.2 0.3" + nul}})), N},
        {"RGB text under the white key", archived(colorObject(3, {{"NSRGB", "0.1 0.2 0.3" + nul}})), N},
        {"catalog falling back to a colour space", archived(colorObject(6, {}), generic), N},
        {"a colour space at the root", archived(generic), N},
    };
    for (const Case& c : cases) {
        const wux::ColorUnarchiveResult result = wux::unarchiveColor(c.data);
        EXPECT_EQ(result.status, c.status) << c.name << " " << result.error.toStdString();
        if (c.status != C || result.status != C)
            continue;
        EXPECT_EQ(result.color.model(), c.model) << c.name;
        // The colour components get two steps of 16-bit precision because the CMYK rows are
        // converted at that precision. Alpha takes no part in that conversion and is held to a
        // much tighter bound.
        EXPECT_NEAR(result.color.red(), c.red, 2.0 / 65535) << c.name;
        EXPECT_NEAR(result.color.green(), c.green, 2.0 / 65535) << c.name;
        EXPECT_NEAR(result.color.blue(), c.blue, 2.0 / 65535) << c.name;
        EXPECT_NEAR(result.color.alpha(), c.alpha, 1e-12) << c.name;
    }
}

TEST(ColorArchive, CatalogFallbackMayBeACatalogColourItself)
{
    // The length of 12 is the eleven characters of the text and the NUL after them.
    ArchivedObject inner = colorObject(1, {{"NSRGB", QByteArray("0.2 0.4 0.6\0", 12)}});
    ArchivedObject middle = colorObject(6, {});
    middle.insert(QStringLiteral("NSColor"), QVariant::fromValue(inner));
    // The outer colour leads through the middle one to the inner RGB. Only the outer one has a
    // catalog name, so the middle one must be followed without it.
    ArchivedObject outer = colorObject(6, {});
    outer.insert(QStringLiteral("NSCatalogName"), QStringLiteral("System"));
    outer.insert(QStringLiteral("NSColor"), QVariant::fromValue(middle));
    const wux::ColorUnarchiveResult result = wux::unarchiveColor(archived(outer));
    ASSERT_EQ(result.status, ColorUnarchiveStatus::Color);
    // Compared exactly: the text "0.2" must be read as the same double that the literal 0.2 gives,
    // and nothing on the way may round it.
    EXPECT_EQ(result.color.red(), 0.2);
    EXPECT_EQ(result.color.green(), 0.4);
    EXPECT_EQ(result.color.blue(), 0.6);
}

TEST(ColorArchive, RoundTripsSrgbColours)
{
    // The values include thirds, which need many digits, components below 0 and above 1, the
    // smallest positive double, and 0.1 + 0.2, which is not the same double as 0.3. The last row
    // is a colour made of whole bytes, as a hex string would give.
    const double cases[][4] = {
        {1, 0, 0, 1},
        {0.1, 0.2, 0.3, 1},
        {1.0 / 3, 2.0 / 3, 1e-7, 0.5},
        {-0.25, 1.5, 0.999999999999, 0.001},
        {0, 0, 0, 0},
        {std::numeric_limits<double>::denorm_min(), 0.1 + 0.2, 123456.789, 1},
        {0x12 / 255.0, 0xab / 255.0, 0x0c / 255.0, 254 / 255.0},
    };
    for (const auto& c : cases) {
        const Color color = Color::fromSrgb(c[0], c[1], c[2], c[3]);
        // A colour made from numbers has no kept bytes, so the archive is really built here.
        const QByteArray bytes = wux::archiveColor(color);
        const wux::ColorUnarchiveResult result = wux::unarchiveColor(bytes);
        ASSERT_EQ(result.status, ColorUnarchiveStatus::Color) << c[0];
        EXPECT_EQ(result.color.model(), Color::Model::Rgb);
        EXPECT_NEAR(result.color.red(), c[0], 1e-12);
        EXPECT_NEAR(result.color.green(), c[1], 1e-12);
        EXPECT_NEAR(result.color.blue(), c[2], 1e-12);
        EXPECT_NEAR(result.color.alpha(), c[3], 1e-12);
        // The colour read back keeps the archive it came from, so writing it again would give the
        // same bytes.
        EXPECT_EQ(result.color.archivedData(), bytes);
        // Tells whether a small difference in a component tips the rounding to a neighbouring hex
        // digit.
        EXPECT_EQ(result.color.hexStringWithAlpha(), color.hexStringWithAlpha());
    }
}

TEST(ColorArchive, RoundTripsGrayColours)
{
    // Each pair is white and alpha. The last one is fully transparent and must still keep its
    // white value of 0.2.
    const double cases[][2] = {{0, 1}, {1, 1}, {0.5, 0.25}, {1.0 / 3, 1}, {0.2, 0}};
    for (const auto& c : cases) {
        const wux::ColorUnarchiveResult result = wux::unarchiveColor(wux::archiveColor(Color::fromWhite(c[0], c[1])));
        ASSERT_EQ(result.status, ColorUnarchiveStatus::Color) << c[0];
        // Gray must come back as gray: equal red, green and blue in the RGB model would not do.
        EXPECT_EQ(result.color.model(), Color::Model::Gray);
        EXPECT_NEAR(result.color.red(), c[0], 1e-12);
        EXPECT_NEAR(result.color.blue(), c[0], 1e-12);
        EXPECT_NEAR(result.color.alpha(), c[1], 1e-12);
    }
}

TEST(ColorArchive, WritesTheSrgbForm)
{
    // The two texts differ in form. The RGB text leaves out an alpha of 1 and ends with a NUL; the
    // components text has all four numbers and no NUL.
    struct Case
    {
        Color color;
        QByteArray rgb;
        QByteArray components;
    };
    // The shorter notation wins number by number: 0.0001 takes six characters and 1e-04 five, so
    // the exponent is used, while 100 is shorter than 1e+02. Negative zero keeps its sign. The
    // lengths count the closing NUL: "1 0 0" is five characters and gives 6.
    const Case cases[] = {
        {Color::fromSrgb(1, 0, 0, 1), QByteArray("1 0 0\0", 6), "1 0 0 1"},
        {Color::fromSrgb(0.5, 0.25, 1, 0.75), QByteArray("0.5 0.25 1 0.75\0", 16), "0.5 0.25 1 0.75"},
        // Shortest round-trip forms, whichever notation is shorter.
        {Color::fromSrgb(0.1, 1e-05, 0.0001, 1), QByteArray("0.1 1e-05 1e-04\0", 16), "0.1 1e-05 1e-04 1"},
        {Color::fromSrgb(-0.0, 1.0 / 3, 100, 1), QByteArray("-0 0.3333333333333333 100\0", 26),
         "-0 0.3333333333333333 100 1"},
        // A component that is no number is written as 0.
        {Color::fromSrgb(std::nan(""), std::numeric_limits<double>::infinity(), 0.5, 1), QByteArray("0 0 0.5\0", 8),
         "0 0 0.5 1"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = wux::archiveColor(c.color);
        // The output is a binary property list, even though the reader also takes the XML form.
        ASSERT_TRUE(bytes.startsWith("bplist00"));
        const WrittenArchive written(bytes);
        // The lookups below need a parsed tree, so the test stops here if the constructor could
        // not read one.
        ASSERT_TRUE(written.root);
        // The four keys are "$version", "$archiver", "$top" and "$objects".
        EXPECT_EQ(WrittenArchive::size(written.root.get()), 4);
        EXPECT_EQ(WrittenArchive::integer(plist_dict_get_item(written.root.get(), "$version")), 100000u);
        EXPECT_EQ(WrittenArchive::string(plist_dict_get_item(written.root.get(), "$archiver")),
                  QStringLiteral("NSKeyedArchiver"));
        EXPECT_EQ(WrittenArchive::size(plist_dict_get_item(written.root.get(), "$top")), 1);
        // $null, the colour, its colour space and the two class descriptions.
        ASSERT_EQ(plist_array_get_size(written.objects), 5u);
        EXPECT_EQ(WrittenArchive::string(written.object(0)), QStringLiteral("$null"));

        plist_t color = written.color;
        // The five keys are NSColorSpace, NSRGB, NSComponents, NSCustomColorSpace and "$class"; an
        // additional key would change the written form and fail here.
        EXPECT_EQ(WrittenArchive::size(color), 5);
        EXPECT_EQ(WrittenArchive::integer(plist_dict_get_item(color, "NSColorSpace")), 2u);
        EXPECT_EQ(WrittenArchive::data(plist_dict_get_item(color, "NSRGB")), c.rgb);
        EXPECT_EQ(WrittenArchive::data(plist_dict_get_item(color, "NSComponents")), c.components);
        EXPECT_EQ(written.classOf(color),
                  (QStringList {QStringLiteral("NSColor"), QStringLiteral("NSColor"), QStringLiteral("NSObject")}));

        // The colour space is not stored inside the colour: the key holds a UID that has to be
        // looked up in "$objects".
        plist_t space = written.object(WrittenArchive::uid(plist_dict_get_item(color, "NSCustomColorSpace")));
        // NSID and "$class" are the two keys, so no ICC profile is written along with the colour.
        EXPECT_EQ(WrittenArchive::size(space), 2);
        EXPECT_EQ(WrittenArchive::integer(plist_dict_get_item(space, "NSID")), 7u);
        EXPECT_EQ(
            written.classOf(space),
            (QStringList {QStringLiteral("NSColorSpace"), QStringLiteral("NSColorSpace"), QStringLiteral("NSObject")}));
    }
}

TEST(ColorArchive, WritesTheWhiteForm)
{
    struct Case
    {
        Color color;
        QByteArray white;
    };
    // As in the RGB text, an alpha of 1 is left out and a NUL ends the text: "0" takes 2 bytes,
    // "0.5 0.25" takes 9. Black and white are gray colours and so take this form too.
    const Case cases[] = {
        {Color::black(), QByteArray("0\0", 2)},
        {Color::white(), QByteArray("1\0", 2)},
        {Color::fromWhite(0.5, 0.25), QByteArray("0.5 0.25\0", 9)},
    };
    for (const Case& c : cases) {
        const WrittenArchive written(wux::archiveColor(c.color));
        ASSERT_TRUE(written.root);
        // "$null", the colour and its class description: unlike the RGB form, this one has no
        // colour space object.
        ASSERT_EQ(plist_array_get_size(written.objects), 3u);
        // NSColorSpace, NSWhite and "$class" are the three keys, so no NSComponents is written.
        EXPECT_EQ(WrittenArchive::size(written.color), 3);
        EXPECT_EQ(WrittenArchive::integer(plist_dict_get_item(written.color, "NSColorSpace")), 3u);
        EXPECT_EQ(WrittenArchive::data(plist_dict_get_item(written.color, "NSWhite")), c.white);
        EXPECT_EQ(written.classOf(written.color),
                  (QStringList {QStringLiteral("NSColor"), QStringLiteral("NSColor"), QStringLiteral("NSObject")}));
    }
}

TEST(ColorArchive, KeptArchivedDataIsWrittenUnchanged)
{
    const QByteArray icc = archive("icc_linear.bplist");
    const wux::ColorUnarchiveResult read = wux::unarchiveColor(icc);
    ASSERT_EQ(read.status, ColorUnarchiveStatus::Color);
    // The components were converted to sRGB while reading. Writing the kept bytes instead of those
    // numbers preserves the original profile and linear values.
    EXPECT_EQ(wux::archiveColor(read.color), icc);

    const QByteArray pattern = archive("pattern.bplist");
    const wux::ColorUnarchiveResult unknown = wux::unarchiveColor(pattern);
    ASSERT_EQ(unknown.status, ColorUnarchiveStatus::NoColor);
    EXPECT_EQ(wux::archiveColor(unknown.color), pattern);

    // The kept bytes win over the components and are written as they are, even when they form no
    // archive at all.
    EXPECT_EQ(wux::archiveColor(Color::fromSrgb(0, 1, 0).withArchivedData("kept")), QByteArray("kept"));
}

// The written archives read with Python's plistlib, through the check mode of the fixture script.
TEST(ColorArchive, PlistlibReadsWrittenArchives)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = wux::test::fixturePath(QStringLiteral("archives/make_archives.py"));
    struct Case
    {
        Color color;
        QStringList arguments;
    };
    // 17 significant digits are enough to bring back any double exactly, so the script receives
    // the very value that was archived. The default of six digits would turn 1/3 into 0.333333.
    const auto number = [](double value) { return QString::number(value, 'g', 17); };
    // The arguments are the script's mode and then every number it should find, alpha included,
    // even where the archive's own text leaves out an alpha of 1.
    const Case cases[] = {
        {Color::fromSrgb(1, 0, 0), {QStringLiteral("--check-rgb"), number(1), number(0), number(0), number(1)}},
        {Color::fromSrgb(0.1, 1.0 / 3, 1e-05, 0.5),
         {QStringLiteral("--check-rgb"), number(0.1), number(1.0 / 3), number(1e-05), number(0.5)}},
        {Color::fromWhite(0.25), {QStringLiteral("--check-white"), number(0.25), number(1)}},
        {Color::fromWhite(1, 0.5), {QStringLiteral("--check-white"), number(1), number(0.5)}},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString path = folder.filePath(QStringLiteral("color%1.bplist").arg(index++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wux::archiveColor(c.color));
        // Closing flushes the buffered bytes before the other process opens the file; the object
        // itself lives until the end of the round.
        file.close();
        // The script takes its mode, then the file, then the numbers, so the path goes in between
        // the first argument of the case and the rest.
        QStringList arguments = {script, c.arguments.first(), path};
        arguments.append(c.arguments.mid(1));
        QProcess process;
        process.start(python, arguments);
        // Also false when the process could not be started, so the exit code below belongs to a
        // run that ended.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    // The check itself must be able to fail.
    const QString path = folder.filePath(QStringLiteral("wrong.bplist"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wux::archiveColor(Color::fromSrgb(1, 0, 0)));
    file.close();
    QProcess process;
    // The file holds opaque red, but the script is told to expect opaque green.
    process.start(python, {script, QStringLiteral("--check-rgb"), path, number(0), number(1), number(0), number(1)});
    ASSERT_TRUE(process.waitForFinished(30000));
    // Exactly 1 is expected, not just any failure: python3 exits with 2 when it cannot open the
    // script, and that must not count as a mismatch found.
    EXPECT_EQ(process.exitCode(), 1);
}
