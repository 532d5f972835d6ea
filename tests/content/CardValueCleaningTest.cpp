#include "content/CardValueCleaning.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Case
{
    QString input;
    QString mecard;
    QString vcard;
    QString vcardLine;
};

// Literal texts with the code points written out where they would be invisible.
const Case kCases[] = {
    {QString(), QString(), QString(), QString()},
    {u"   \t \u00A0\u3000"_s, QString(), QString(), QString()},               // blanks only
    {u"\r\u0007\u00AD\u200D\uFEFF\u0085"_s, QString(), QString(), QString()}, // control and format only
    {u"\r\n"_s, QString(), u"\\n"_s, QString()},                              // the line feed stays in vCard
    {u"a;b:c\\d"_s, u"a\\;b\\:c\\\\d"_s, u"a\\;b:c\\\\d"_s, u"a\\;b:c\\\\d"_s},
    {u"Smith, John"_s, u"Smith, John"_s, u"Smith\\, John"_s, u"Smith\\, John"_s},
    {u"line1\nline2"_s, u"line1line2"_s, u"line1\\nline2"_s, u"line1line2"_s},
    {u"line1\r\nline2"_s, u"line1line2"_s, u"line1\\nline2"_s, u"line1line2"_s},
    {u"  padded\t"_s, u"padded"_s, u"padded"_s, u"padded"_s},
    {u"a\tb"_s, u"ab"_s, u"ab"_s, u"ab"_s},            // an inner tab is a control character
    {u"end \n"_s, u"end "_s, u"end \\n"_s, u"end "_s}, // trimming stops at the line feed
    {u"\n start"_s, u" start"_s, u"\\n start"_s, u" start"_s},
    {u"\u00A0nbsp\u2003"_s, u"nbsp"_s, u"nbsp"_s, u"nbsp"_s}, // other space separators are blanks
    {u"soft\u00ADhyphen"_s, u"softhyphen"_s, u"softhyphen"_s, u"softhyphen"_s},
    // A family emoji falls apart into its single emoji when the joiners go.
    {u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s, u"\U0001F468\U0001F469\U0001F467"_s,
     u"\U0001F468\U0001F469\U0001F467"_s, u"\U0001F468\U0001F469\U0001F467"_s},
    // Format characters outside the basic plane (a tag sequence) go too; the variation selector stays.
    {u"\U0001F3F4\U000E0067\U000E007F x\uFE0F"_s, u"\U0001F3F4 x\uFE0F"_s, u"\U0001F3F4 x\uFE0F"_s,
     u"\U0001F3F4 x\uFE0F"_s},
    {u"\\;"_s, u"\\\\\\;"_s, u"\\\\\\;"_s, u"\\\\\\;"_s}, // added backslashes stay single
    {u"http://example.com"_s, u"http\\://example.com"_s, u"http://example.com"_s, u"http://example.com"_s},
    {u"Ünïcödé 日本"_s, u"Ünïcödé 日本"_s, u"Ünïcödé 日本"_s, u"Ünïcödé 日本"_s},
};

} // namespace

TEST(CardValueCleaning, CleansAndEscapesEachForm)
{
    for (const Case& c : kCases) {
        const std::string shown = c.input.toStdString();
        EXPECT_EQ(wux::mecardEscaped(c.input), c.mecard) << shown;
        EXPECT_EQ(wux::vCardEscaped(c.input), c.vcard) << shown;
        EXPECT_EQ(wux::vCardEscapedLine(c.input), c.vcardLine) << shown;
    }
}

TEST(CardValueCleaning, ResultsAreExactCodeUnits)
{
    // Byte-exact check of one mixed value, independent of how the test literals are written.
    const QString input = QString::fromUtf8("\t a\\b;c,d:e\r\nf \xC2\xA0");
    EXPECT_EQ(wux::mecardEscaped(input).toUtf8(), QByteArray("a\\\\b\\;c,d\\:ef"));
    EXPECT_EQ(wux::vCardEscaped(input).toUtf8(), QByteArray("a\\\\b\\;c\\,d:e\\nf"));
    EXPECT_EQ(wux::vCardEscapedLine(input).toUtf8(), QByteArray("a\\\\b\\;c\\,d:ef"));
}
