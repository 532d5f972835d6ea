/*
 * Feeds damaged older projects to readOldProject and checks that the result is either nothing or a
 * project with its items and design present. One test cuts a binary fixture short at many lengths,
 * the other overwrites random bytes in four fixtures. Both hand each damaged input to
 * expectWholeOrNothing and also count how many inputs still read, so a reader that refused
 * everything would fail the second test.
 */
#include "content/CalendarEvent.h"
#include "content/Contact.h"
#include "content/TestClock.h"
#include "document/Customization.h"
#include "document/OldProjectImport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace wux;

namespace {

// A read either gives nothing or a whole project with every item and the design.
void expectWholeOrNothing(const QByteArray& data)
{
    const std::optional<OldProject> project = readOldProject(data);
    if (!project)
        return;
    EXPECT_TRUE(project->phone && project->sms && project->coordinates && project->web && project->contact &&
                project->calendarEvent && project->wifi && project->plain && project->customization);
    if (project->contact) {
        EXPECT_NE(project->contact->nameComponents(), nullptr);
    }
    if (project->calendarEvent) {
        EXPECT_NE(project->calendarEvent->time(), nullptr);
    }
}

class OldProjectImportFuzz : public ::testing::Test
{
protected:
    test::TestClock m_clock {test::instant("2024-01-10T09:00:00Z"), test::zone("Europe/Berlin")};
};

TEST_F(OldProjectImportFuzz, EveryTruncationOfAProjectIsHandled)
{
    const QByteArray full = test::readFixture(QStringLiteral("oldprojects/full.bplist"));
    ASSERT_GT(full.size(), 1000);
    int recognised = 0;
    testing::internal::CaptureStdout();
    // Lengths run 0, 3, 6 and so on, staying below the full size, so the empty input is covered
    // and the intact file is not.
    for (qsizetype length = 0; length < full.size(); length += 3) {
        const QByteArray part = full.left(length);
        expectWholeOrNothing(part);
        recognised += readOldProject(part).has_value() ? 1 : 0;
    }
    testing::internal::GetCapturedStdout();
    // the offset table sits at the end of a binary property list, so no truncation reads
    EXPECT_EQ(recognised, 0);
}

TEST_F(OldProjectImportFuzz, RandomByteChangesNeverCrashOrHang)
{
    const QList<QByteArray> seeds = {
        test::readFixture(QStringLiteral("oldprojects/full.bplist")),
        test::readFixture(QStringLiteral("oldprojects/full.xml")),
        test::readFixture(QStringLiteral("oldprojects/cyclic.bplist")),
        test::readFixture(QStringLiteral("oldprojects/wrong_types.bplist")),
    };
    // The fixed seed makes the engine repeat its sequence, so a failing input comes back on the
    // next run.
    std::mt19937 random(20240110);
    int recognised = 0;
    testing::internal::CaptureStdout();
    for (const QByteArray& seed : seeds) {
        // Both ends of the range are inclusive, hence the minus one; an empty fixture would give
        // the invalid range 0 to -1.
        std::uniform_int_distribution<qsizetype> position(0, seed.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> count(1, 8);
        for (int round = 0; round < 400; ++round) {
            QByteArray mutated = seed;
            // The count is drawn once per round. Positions may repeat and a byte may be replaced
            // by itself, so up to eight bytes differ.
            for (int i = count(random); i > 0; --i)
                mutated[position(random)] = static_cast<char>(byte(random));
            const std::optional<OldProject> project = readOldProject(mutated);
            recognised += project ? 1 : 0;
            expectWholeOrNothing(mutated);
        }
    }
    testing::internal::GetCapturedStdout();
    // most changes leave an archive that still opens, so the lenient reading is exercised
    EXPECT_GT(recognised, 100);
}

} // namespace
