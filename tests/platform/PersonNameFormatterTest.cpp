#include "platform/PersonNameFormatter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using wux::PersonNameComponents;
using wux::PersonNameFormatter;

namespace {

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

TEST(PersonNameFormatter, FallsBackToTheOrganisationOnlyWithoutAName)
{
    EXPECT_EQ(PersonNameFormatter::fullName(PersonNameComponents {}, u" Acme Inc. "_s), u"Acme Inc.");
    EXPECT_EQ(PersonNameFormatter::fullName(name({}, u"  "_s, {}, {}, {}, u"Nick"_s), u"Acme"_s), u"Acme");
    EXPECT_EQ(PersonNameFormatter::fullName(name({}, u"Ann"_s, {}, {}, {}), u"Acme"_s), u"Ann");
    EXPECT_EQ(PersonNameFormatter::fullName(PersonNameComponents {}, QString()), QString());
}
