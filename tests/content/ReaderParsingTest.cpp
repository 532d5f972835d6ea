/*
 * Feeds hand-written texts to the payload readers and compares the pieces they return, refused
 * inputs included.
 */
#include "ReaderParsing.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// The readers the item tests hold their texts against read as phones do, raw texts included.
TEST(ReaderParsing, DecodesSplitsAndBreaksLinesAsPhonesDo)
{
    EXPECT_EQ(test::percentDecoded(u"%41+b%20%E6%97%A5"_s), u"A b 日"_s);
    // In turn: no digit, one digit, no hex digits, a UTF-8 lead byte alone, and a blank in place
    // of a digit.
    for (const QString& malformed : {u"100%"_s, u"%4"_s, u"%zz"_s, u"%C3"_s, u"% 1"_s})
        EXPECT_FALSE(test::percentDecoded(malformed)) << malformed.toStdString();

    // The raw "&" ends the subject at "Hi " and makes " bye" a name without a value.
    const test::ReadQuery raw = test::readQuery(u"mailto:a@b.c?subject=Hi & bye&body=x=1"_s);
    EXPECT_EQ(raw.head, u"mailto:a@b.c"_s);
    EXPECT_EQ(raw.names, (QStringList {u"subject"_s, u" bye"_s, u"body"_s}));
    EXPECT_EQ(raw.value(u"subject"_s), u"Hi "_s);
    EXPECT_EQ(raw.value(u"body"_s), u"x=1"_s);
    EXPECT_FALSE(test::readQuery(u"bitcoin:a?message=100% sure"_s).decoded);
    EXPECT_TRUE(test::readQuery(u"bitcoin:a"_s).names.isEmpty());

    // The second ";" follows an escaped backslash, so it does end the field.
    const QHash<QString, QString> wifi = test::readWifiFields(u"WIFI:S:a\\;b\\\\;T:WPA;P:p\\:w;H:true;"_s);
    EXPECT_EQ(
        wifi,
        (QHash<QString, QString> {{u"S"_s, u"a;b\\"_s}, {u"T"_s, u"WPA"_s}, {u"P"_s, u"p:w"_s}, {u"H"_s, u"true"_s}}));

    // U+2028 and VT are two breaks with an empty line between.
    EXPECT_EQ(test::readEpcLines(u"BCD\r\n002\r1\nSCT\u2028\vX"_s),
              (QStringList {u"BCD"_s, u"002"_s, u"1"_s, u"SCT"_s, QString(), u"X"_s}));
}

} // namespace
} // namespace wux
