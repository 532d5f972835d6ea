#include "content/TextTrimming.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

TEST(TextTrimming, TwoSetsOfTrimmedCharacters)
{
    const struct
    {
        QString input;
        QString spacesAndTabs;
        QString blanksAndLineBreaks;
    } cases[] = {
        {u""_s, u""_s, u""_s},
        {u"   "_s, u""_s, u""_s},
        {u" \t a b \t "_s, u"a b"_s, u"a b"_s},
        // No-break space, ideographic space and the other space separators.
        {u"\u00a0\u3000\u2003x\u202f\u205f"_s, u"x"_s, u"x"_s},
        {u"\nx\r\n"_s, u"\nx\r\n"_s, u"x"_s},
        {u" x \n "_s, u"x \n"_s, u"x"_s},
        {u"\u2028\u2029\u0085\u000b\u000cx"_s, u"\u2028\u2029\u0085\u000b\u000cx"_s, u"x"_s},
        // Zero-width space is no separator; inner blanks and line breaks stay.
        {u"\u200bx y\nz"_s, u"\u200bx y\nz"_s, u"\u200bx y\nz"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedSpacesAndTabs(c.input), c.spacesAndTabs) << c.input.toStdString();
        EXPECT_EQ(trimmedBlanksAndLineBreaks(c.input), c.blanksAndLineBreaks) << c.input.toStdString();
    }
}

} // namespace
} // namespace wux
