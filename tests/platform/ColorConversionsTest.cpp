/*
 * Checks the functions that turn a span of colour components into an optional Color, for the rgb,
 * white and cmyk forms. One table drives the rule on how many components a form takes; the other
 * tests compare results with colours built directly through Color's own factories. A form accepts
 * its base count or one more, the extra value being the alpha, and any other count gives an empty
 * optional.
 */
#include "platform/ColorConversions.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using wux::Color;
namespace colorforms = wux::colorforms;

namespace {

using Conversion = std::optional<Color> (*)(std::span<const double>);

struct CountCase
{
    const char* form;
    Conversion convert;
    std::vector<double> components;
    bool accepted;
};

} // namespace

TEST(ColorConversions, AcceptOnlyTheirComponentCounts)
{
    const std::vector<CountCase> cases = {
        {"rgb", colorforms::srgbFromComponents, {0.1, 0.2}, false},
        {"rgb", colorforms::srgbFromComponents, {0.1, 0.2, 0.3}, true},
        {"rgb", colorforms::srgbFromComponents, {0.1, 0.2, 0.3, 0.4}, true},
        {"rgb", colorforms::srgbFromComponents, {0.1, 0.2, 0.3, 0.4, 0.5}, false},
        {"white", colorforms::whiteFromComponents, {}, false},
        {"white", colorforms::whiteFromComponents, {0.5}, true},
        {"white", colorforms::whiteFromComponents, {0.5, 0.25}, true},
        {"white", colorforms::whiteFromComponents, {0.5, 0.25, 1.0}, false},
        {"cmyk", colorforms::cmykFromComponents, {0.0, 0.0, 0.0}, false},
        {"cmyk", colorforms::cmykFromComponents, {0.0, 0.0, 0.0, 0.0}, true},
        {"cmyk", colorforms::cmykFromComponents, {0.0, 0.0, 0.0, 0.0, 0.5}, true},
        {"cmyk", colorforms::cmykFromComponents, {0.0, 0.0, 0.0, 0.0, 0.5, 0.5}, false},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(c.convert(c.components).has_value(), c.accepted) << c.form << " with " << c.components.size();
}

TEST(ColorConversions, KeepComponentsAndDefaultToOpaque)
{
    // The values outside 0..1 must come through unclamped, and the missing fourth component must
    // become an alpha of 1.0.
    const std::vector<double> rgb = {0.1, -0.5, 1.5};
    EXPECT_EQ(colorforms::srgbFromComponents(rgb), Color::fromSrgb(0.1, -0.5, 1.5, 1.0));
    const std::vector<double> white = {0.5, 0.25};
    EXPECT_EQ(colorforms::whiteFromComponents(white), Color::fromWhite(0.5, 0.25));
}

TEST(ColorConversions, CmykIsClampedAndConverted)
{
    const std::vector<double> cyan = {1.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(colorforms::cmykFromComponents(cyan), Color::fromSrgb(0.0, 1.0, 1.0, 1.0));
    // 2.0 clamps to 1 and -1.0 to 0, which leaves the same full cyan as above: no red, full green
    // and blue. The fifth value is the alpha, 0.5.
    const std::vector<double> overRange = {2.0, -1.0, 0.0, 0.0, 0.5};
    EXPECT_EQ(colorforms::cmykFromComponents(overRange), Color::fromSrgb(0.0, 1.0, 1.0, 0.5));
    EXPECT_FLOAT_EQ(colorforms::unitChannel(-0.25), 0.0f);
    EXPECT_FLOAT_EQ(colorforms::unitChannel(0.25), 0.25f);
    EXPECT_FLOAT_EQ(colorforms::unitChannel(7.0), 1.0f);
}
