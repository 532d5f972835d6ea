/*
 * Runs a table of texts through two functions: one picks a limit from the kind of characters, the
 * other returns the limit a text breaks, if any. Plain or foreign digits get 7089, capitals with
 * the alphanumeric symbols 4296, and the rest 2953. The two results can differ, because text that
 * has to be written as bytes is also held to 2953 bytes.
 */
#include "editors/TextCapacity.h"

#include <gtest/gtest.h>

#include <optional>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

QString repeated(const QString& piece, int count)
{
    return piece.repeated(count);
}

struct CapacityCase
{
    const char* name;
    QString text;
    int limit;
    // The limit that was broken, or empty if the text fits.
    std::optional<int> exceeded;
};

TEST(TextCapacityTest, LimitAndWarningOfEachKindOfText)
{
    // Two bytes in UTF-8: 1476 of them make 2952 and fit, 2000 make 4000 and do not. At 7090 the
    // character limit is the one reported, ahead of the byte limit.
    const QString arabicIndicFive = QString(QChar(0x0665));
    // Four bytes in UTF-8, so 738 make 2952 and fit.
    const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D");
    // The pairs one apart, such as 7089 and 7090 digits, show that a text exactly at its limit
    // still fits.
    const std::vector<CapacityCase> cases {
        {"empty text", u""_s, 7089, std::nullopt},
        {"7089 digits", repeated(u"7"_s, 7089), 7089, std::nullopt},
        {"7090 digits", repeated(u"7"_s, 7090), 7089, 7089},
        {"upper-case words", u"HELLO WORLD"_s, 4296, std::nullopt},
        {"mixed-case words", u"Hello World"_s, 2953, std::nullopt},
        {"alphanumeric symbols", u"A1 $%*+-./:"_s, 4296, std::nullopt},
        {"4296 capitals", repeated(u"Q"_s, 4296), 4296, std::nullopt},
        {"4297 capitals", repeated(u"Q"_s, 4297), 4296, 4296},
        {"2953 lower-case letters", repeated(u"q"_s, 2953), 2953, std::nullopt},
        {"2954 lower-case letters", repeated(u"q"_s, 2954), 2953, 2953},
        // Digits of another script choose the numeric limit...
        {"100 Arabic-Indic digits", repeated(arabicIndicFive, 100), 7089, std::nullopt},
        {"7090 Arabic-Indic digits", repeated(arabicIndicFive, 7090), 7089, 7089},
        // ...but are written as bytes, two each, which no symbol holds past 2953.
        {"2000 Arabic-Indic digits", repeated(arabicIndicFive, 2000), 7089, 2953},
        {"1476 Arabic-Indic digits", repeated(arabicIndicFive, 1476), 7089, std::nullopt},
        {"non-Latin capitals", repeated(u"Ä"_s, 1477), 4296, 2953},
        // A letter and its combining mark are one character but three bytes.
        {"combining marks under the count", repeated(u"e\u0301"_s, 984), 2953, std::nullopt},
        {"combining marks over the bytes", repeated(u"e\u0301"_s, 2000), 2953, 2953},
        {"1000 emoji", repeated(thumbsUp, 1000), 2953, 2953},
        {"738 emoji", repeated(thumbsUp, 738), 2953, std::nullopt},
    };
    for (const CapacityCase& c : cases) {
        // Puts the case's name into a failure message, since the texts themselves can be thousands
        // of characters long.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(capacityLimit(c.text), c.limit);
        EXPECT_EQ(exceededCapacityLimit(c.text), c.exceeded);
    }
}

} // namespace
} // namespace wux
