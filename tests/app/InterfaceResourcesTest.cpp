/*
 * Checks the image resources and the named colour table that the interface is built on. Tab and
 * badge names are turned into resource paths, then tested for existence, for loading as an image
 * and for visible pixels when rendered as SVG. The colour tests read the compiled table through a
 * name and a dark flag, and feed small JSON texts to the parser to see which entries survive.
 */
#include "app/ContentTabViewController.h"
#include "app/InterfaceResources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Renders the resource and counts its painted pixels.
int paintedPixels(const QString& name)
{
    QSvgRenderer renderer(resources::imagePath(name));
    // A missing or malformed file counts as zero painted pixels, so the caller's threshold fails
    // instead of rendering nothing unnoticed.
    if (!renderer.isValid())
        return 0;
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return painted;
}

TEST(InterfaceResourcesTest, EveryTabAndBadgeImageExistsAndDraws)
{
    QStringList names {u"qr-code-valid"_s, u"qr-code-warning"_s, u"qr-code-invalid"_s};
    for (const ContentTabKind& kind : contentTabKinds())
        names << kind.imageName;
    // Three badges plus thirteen tab kinds; a new kind of tab must raise this number.
    ASSERT_EQ(names.size(), 16);
    for (const QString& name : names) {
        EXPECT_TRUE(QFile::exists(resources::imagePath(name))) << name.toStdString();
        EXPECT_FALSE(resources::image(name).isNull()) << name.toStdString();
        EXPECT_GT(paintedPixels(name), 20) << name.toStdString();
    }
    EXPECT_TRUE(resources::image(u"no-such-image"_s).isNull());
}

TEST(InterfaceResourcesTest, SeasonalImagesAreStillThere)
{
    EXPECT_TRUE(QFile::exists(u":/seasonal/heart_1.png"_s));
    EXPECT_TRUE(QFile::exists(u":/seasonal/egg_3_3.png"_s));
}

TEST(NamedColorsTest, CompiledTableHasTheFourColours)
{
    for (const QString& name :
         {u"container-border"_s, u"phonebutton-fill-pressed"_s, u"window-background"_s, u"split-view-divider"_s}) {
        const auto light = NamedColors::color(name, false);
        const auto dark = NamedColors::color(name, true);
        // Stops here when a colour is absent, because the lines below dereference both optionals.
        ASSERT_TRUE(light && dark) << name.toStdString();
        EXPECT_NE(*light, *dark) << name.toStdString();
        // Dark appearance colours are the darker ones.
        EXPECT_LT(dark->lightness(), light->lightness()) << name.toStdString();
    }
    EXPECT_EQ(NamedColors::color(u"window-background"_s, false), QColor::fromRgb(0xF4, 0xF5, 0xF7));
    EXPECT_FALSE(NamedColors::color(u"no-such-colour"_s, false));
}

TEST(NamedColorsTest, ParseKeepsWellFormedEntriesOnly)
{
    // An entry needs both appearances, each a # with six or eight hex digits. Opacity comes last:
    // #10203080 is red 0x10, green 0x20, blue 0x30, alpha 0x80, unlike Qt's own #AARRGGBB order.
    // One bad half drops the whole entry.
    const QHash<QString, NamedColor> colors = NamedColors::parse(R"({
            "opaque": {"light": "#102030", "dark": "#405060"},
            "alpha": {"light": "#10203080", "dark": "#405060FF"},
            "short": {"light": "#123", "dark": "#405060"},
            "text": {"light": "red", "dark": "#405060"},
            "digits": {"light": "#GG2030", "dark": "#405060"},
            "half": {"light": "#102030"},
            "number": 5
        })");
    ASSERT_EQ(colors.size(), 2);
    EXPECT_EQ(colors.value(u"opaque"_s).light, QColor::fromRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(colors.value(u"alpha"_s).light, QColor::fromRgb(0x10, 0x20, 0x30, 0x80));
    EXPECT_EQ(colors.value(u"alpha"_s).dark.alpha(), 255);
    // Valid JSON that is not an object, cut-off JSON and empty input each give an empty table.
    EXPECT_TRUE(NamedColors::parse("[1, 2]").isEmpty());
    EXPECT_TRUE(NamedColors::parse("{truncated").isEmpty());
    EXPECT_TRUE(NamedColors::parse("").isEmpty());
}

} // namespace
} // namespace wux
