/*
 * Checks how the parts of a person's name are joined into one line. The usual result is Western
 * order with single spaces, while names in Han, kana or Hangul put the family name first and close
 * up the gap. Tables pair the parts with the expected text, and a last test covers the
 * organisation, which is used when the parts give no text.
 */
#include "platform/PersonNameFormatter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using wux::PersonNameComponents;
using wux::PersonNameFormatter;

namespace {

// Values go into the components by position, so this order has to match the order of the fields.
// The nickname comes last and may be left out.
PersonNameComponents name(const QString& prefix, const QString& given, const QString& middle, const QString& family,
                          const QString& suffix, const QString& nickname = {})
{
    return {prefix, given, middle, family, suffix, nickname};
}

} // namespace

TEST(PersonNameFormatter, WritesTheWesternOrderSkippingEmptyParts)
{
    struct Case
    {
        PersonNameComponents components;
        QString full;
    };
    // Parts are trimmed at their ends and dropped if nothing remains, but spaces inside a part
    // stay, as in "van der Berg". A nickname alone gives no name.
    const Case cases[] = {
        {name(u"Dr."_s, u"John"_s, u"Q."_s, u"Smith"_s, u"Jr."_s), u"Dr. John Q. Smith Jr."_s},
        {name({}, u"John"_s, {}, u"Smith"_s, {}), u"John Smith"_s},
        {name({}, {}, {}, u"Smith"_s, {}), u"Smith"_s},
        {name(u"Dr."_s, {}, {}, {}, u"PhD"_s), u"Dr. PhD"_s},
        {name({}, u" John "_s, u"  "_s, u"\tSmith\n"_s, {}), u"John Smith"_s},
        {name({}, u"Mary Ann"_s, {}, u"van der Berg"_s, {}), u"Mary Ann van der Berg"_s},
        {name({}, u"Taro"_s, {}, u"Yamada"_s, {}, u"Tarō-kun"_s), u"Taro Yamada"_s}, // no nickname
        {name({}, u"Smith\\, John"_s, {}, {}, {}), u"Smith\\, John"_s},              // escapes pass through
        {name({}, {}, {}, {}, {}, u"Nick"_s), QString()},
        {PersonNameComponents {}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PersonNameFormatter::fullName(c.components), c.full) << c.full.toStdString();
}

TEST(PersonNameFormatter, WritesHanKanaAndHangulNamesFamilyFirstWithoutSpaces)
{
    struct Case
    {
        PersonNameComponents components;
        QString full;
    };
    // Prefix and suffix do not decide the order: with "Dr." and "PhD" the family name still comes
    // first, and the Latin parts keep their spaces. A suffix in the same script is attached
    // directly. A single Latin letter in the given or family name is enough to bring back Western
    // order.
    const Case cases[] = {
        {name({}, u"小明"_s, {}, u"王"_s, {}), u"王小明"_s},
        {name({}, u"太郎"_s, {}, u"山田"_s, u"様"_s), u"山田太郎様"_s},
        {name({}, u"ユーコ"_s, {}, u"佐々木"_s, {}), u"佐々木ユーコ"_s}, // prolonged sound mark, iteration mark
        {name({}, u" 민준 "_s, {}, u"김"_s, {}), u"김민준"_s},
        {name(u"Dr."_s, u"小明"_s, {}, u"王"_s, u"PhD"_s), u"Dr. 王小明 PhD"_s},
        {name({}, u"小明"_s, {}, {}, {}), u"小明"_s},
        {name({}, {}, {}, u"王"_s, {}, u"Xiao"_s), u"王"_s},
        // A name with any letter of another script keeps the Western order.
        {name({}, u"小明"_s, {}, u"Wang"_s, {}), u"小明 Wang"_s},
        {name({}, u"Ming"_s, {}, u"王"_s, {}), u"Ming 王"_s},
        {name({}, u"小明X"_s, {}, u"王"_s, {}), u"小明X 王"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PersonNameFormatter::fullName(c.components), c.full) << c.full.toStdString();
}

TEST(PersonNameFormatter, FallsBackToTheOrganisationOnlyWithoutAName)
{
    EXPECT_EQ(PersonNameFormatter::fullName(PersonNameComponents {}, u" Acme Inc. "_s), u"Acme Inc.");
    // A blank given name counts as no name and the nickname does not replace it, so the
    // organisation is used.
    EXPECT_EQ(PersonNameFormatter::fullName(name({}, u"  "_s, {}, {}, {}, u"Nick"_s), u"Acme"_s), u"Acme");
    EXPECT_EQ(PersonNameFormatter::fullName(name({}, u"Ann"_s, {}, {}, {}), u"Acme"_s), u"Ann");
    EXPECT_EQ(PersonNameFormatter::fullName(PersonNameComponents {}, QString()), QString());
}
