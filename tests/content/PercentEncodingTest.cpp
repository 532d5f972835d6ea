/*
 * Checks which characters each URL part may hold unescaped and how other text becomes percent
 * escapes of its UTF-8 bytes. An AllowedCharacters set decides per character, and the two encoding
 * functions take such a set along with the text. They differ in one point: percentEncoded escapes
 * a percent sign wherever it stands, while percentEncodedKeepingEscapes leaves one that already
 * starts a valid escape.
 */
#include "content/PercentEncoding.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// Walks the codes upwards, so the result is in ASCII order and can be compared with a plain
// string.
QString allowedAscii(const AllowedCharacters& set)
{
    QString result;
    for (char16_t c = 0; c < 128; ++c)
        if (set.contains(c))
            result += QChar(c);
    return result;
}

TEST(PercentEncoding, NamedSetsHoldExactlyTheUrlComponentCharacters)
{
    const QString alnum = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s;
    const struct
    {
        const char* name;
        AllowedCharacters set;
        QString punctuation; // in ASCII order, before the digits
        QString between;     // ":;<=>?@" range
        QString afterUpper;  // "[\]^_`" range
    } cases[] = {
        {"fragment", AllowedCharacters::urlFragment(), u"!$&'()*+,-./"_s, u":;=?@"_s, u"_"_s},
        {"query", AllowedCharacters::urlQuery(), u"!$&'()*+,-./"_s, u":;=?@"_s, u"_"_s},
        {"host", AllowedCharacters::urlHost(), u"!$&'()*+,-."_s, u":;="_s, u"[]_"_s},
        {"password", AllowedCharacters::urlPassword(), u"!$&'()*+,-."_s, u";="_s, u"_"_s},
        {"user", AllowedCharacters::urlUser(), u"!$&'()*+,-."_s, u";="_s, u"_"_s},
        {"path", AllowedCharacters::urlPath(), u"!$&'()*+,-./"_s, u":=@"_s, u"_"_s},
    };
    for (const auto& c : cases) {
        // Joins the pieces in ASCII order: punctuation, ten digits, the range up to "@", 26
        // capitals, the range up to the backtick, small letters, and last the tilde. A piece in
        // another place would fail even if the set were right.
        const QString expected =
            c.punctuation + alnum.left(10) + c.between + alnum.mid(10, 26) + c.afterUpper + alnum.mid(36) + u"~"_s;
        EXPECT_EQ(allowedAscii(c.set), expected) << c.name;
        // The percent sign must stay out of the sets, or encoded text could not be told from
        // literal text.
        EXPECT_FALSE(c.set.contains(u'%')) << c.name;
        EXPECT_FALSE(c.set.contains(u'\u00e9')) << c.name;
    }
}

TEST(PercentEncoding, EncodesUtf8BytesWithUpperCaseDigits)
{
    // Encoding is not idempotent: "%41" becomes "%2541", so text must pass through it once. A NUL
    // character is encoded as %00 and does not end the text, and a surrogate pair is joined into
    // one four-byte sequence.
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {u""_s, u""_s},
        {u"plain-._~"_s, u"plain-._~"_s},
        {u"a b"_s, u"a%20b"_s},
        {u"100%"_s, u"100%25"_s},
        {u"%41"_s, u"%2541"_s},
        {u"#[]\"<>\\^`{|}"_s, u"%23%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D"_s},
        {u"a&b=c?d/e:f@g"_s, u"a&b=c?d/e:f@g"_s},
        {u"l1\nl2\t\u007f"_s, u"l1%0Al2%09%7F"_s},
        {QString(QChar(u'\0')), u"%00"_s},
        {u"Grüße"_s, u"Gr%C3%BC%C3%9Fe"_s},
        {u"日本"_s, u"%E6%97%A5%E6%9C%AC"_s},
        {u"😀"_s, u"%F0%9F%98%80"_s},
        // A lone surrogate has no UTF-8 form: it is written as U+FFFD.
        {QString(QChar(0xd83d)) + u"x"_s, u"%EF%BF%BDx"_s},
        {u"x"_s + QChar(0xde00), u"x%EF%BF%BD"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentEncoded(c.input, AllowedCharacters::urlQuery()), c.expected) << c.input.toStdString();
}

TEST(PercentEncoding, ComponentSetsDifferWhereTheUrlPartsDiffer)
{
    // Holds a delimiter of each kind, so the sets can be told apart: the path escapes "?" and ";",
    // the host keeps the brackets, and the user part also escapes ":".
    const QString text = u"a/b?c#d[e]:f;g@h"_s;
    EXPECT_EQ(percentEncoded(text, AllowedCharacters::urlPath()), u"a/b%3Fc%23d%5Be%5D:f%3Bg@h"_s);
    EXPECT_EQ(percentEncoded(text, AllowedCharacters::urlHost()), u"a%2Fb%3Fc%23d[e]:f;g%40h"_s);
    EXPECT_EQ(percentEncoded(text, AllowedCharacters::urlUser()), u"a%2Fb%3Fc%23d%5Be%5D%3Af;g%40h"_s);
    EXPECT_EQ(percentEncoded(text, AllowedCharacters::urlFragment()), u"a/b?c%23d%5Be%5D:f;g@h"_s);
}

TEST(PercentEncoding, WithAndWithoutChangeTheSet)
{
    const AllowedCharacters noAmpersand = AllowedCharacters::urlQuery().without(u"&=");
    EXPECT_EQ(percentEncoded(u"a&b=c"_s, noAmpersand), u"a%26b%3Dc"_s);
    // A fresh query set still allows both characters, so without() has not altered a shared one.
    EXPECT_EQ(percentEncoded(u"a&b=c"_s, AllowedCharacters::urlQuery()), u"a&b=c"_s);
    // A set built from a list holds nothing else, so even the letter c is escaped, as %63.
    const AllowedCharacters custom = AllowedCharacters(u"ab").with(u"#é");
    EXPECT_EQ(percentEncoded(u"ab#cé"_s, custom), u"ab#%63%C3%A9"_s); // non-ASCII is never allowed
}

TEST(PercentEncoding, KeepingEscapesLeavesValidEscapesAlone)
{
    // A percent sign is kept if two hex digits follow, in either case and without changing that
    // case. Otherwise it alone is escaped and scanning goes on with the next character: in "%4%41"
    // the first sign becomes %25, the 4 is copied, and "%41" is then recognised as an escape.
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {u"%41"_s, u"%41"_s},
        {u"%e2%82%AC"_s, u"%e2%82%AC"_s},
        {u"%"_s, u"%25"_s},
        {u"%4"_s, u"%254"_s},
        {u"a%"_s, u"a%25"_s},
        {u"%zz"_s, u"%25zz"_s},
        {u"%%41"_s, u"%25%41"_s},
        {u"%4%41"_s, u"%254%41"_s},
        {u"100% sure"_s, u"100%25%20sure"_s},
        {u"%20 %2"_s, u"%20%20%252"_s},
        {u"é%C3%A9"_s, u"%C3%A9%C3%A9"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentEncodedKeepingEscapes(c.input, AllowedCharacters::urlQuery()), c.expected)
            << c.input.toStdString();
}

} // namespace
} // namespace wux
