/*
 * Feeds randomly damaged copies of the archive fixtures to the keyed archive reader and to the
 * colour reader built for such data. Each round picks the next fixture, damages it in one way and
 * checks that the result is consistent: a value within the limits, or a failure that says why. The
 * damage comes from a generator with a fixed seed, so a round number in a failure message points
 * to an input that can be made again. Counters at the end make sure that enough inputs got past
 * the first checks.
 */
#include "platform/ColorArchive.h"
#include "platform/KeyedArchive.h"

#include "FuzzSupport.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <algorithm>
#include <random>

using wux::ArchivedObject;
using wux::ArchiveLimits;
using wux::KeyedUnarchiver;

namespace {

QList<QByteArray> allFixtures()
{
    return wux::test::readFixtures(QStringLiteral("archives"), {QStringLiteral("*.bplist"), QStringLiteral("*.plist")});
}

// Applies one kind of damage per call to a copy, so the fixture stays intact for later rounds.
QByteArray mutate(const QByteArray& original, std::mt19937& random)
{
    QByteArray data = original;
    wux::test::ByteMutator mutator(random);
    switch (mutator.pick(0, 4)) {
    case 0:
        mutator.flipBytes(data);
        break;
    case 1:
        mutator.truncate(data);
        break;
    case 2:
        mutator.insertRun(data);
        break;
    case 3: // overwrite the binary trailer (object count, top object, table offset, sizes)
        // The trailer is the last 32 bytes of a binary property list; shorter data has none. For
        // XML fixtures this just damages the closing text.
        if (data.size() > 32)
            data[data.size() - 1 - mutator.position(32)] = mutator.anyByte();
        break;
    default: // set a byte to a value that often means "small integer" or "UID"
        if (!data.isEmpty())
            mutator.setByte(data, static_cast<char>(mutator.pick(0, 1) ? 0x10 : 0x80));
        break;
    }
    return data;
}

// Object levels of a decoded value (arrays count no level of their own, so this never exceeds
// the depth the decoder counted).
int depthOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<ArchivedObject>()) {
        int deepest = 0;
        const ArchivedObject object = value.value<ArchivedObject>();
        for (const auto& member : object.members())
            deepest = std::max(deepest, depthOf(member.second));
        // An object counts itself plus its deepest member: an object whose list holds another
        // object has depth 2, since the list adds nothing.
        return deepest + 1;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        int deepest = 0;
        for (const QVariant& element : value.toList())
            deepest = std::max(deepest, depthOf(element));
        return deepest;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        int deepest = 0;
        for (const QVariant& element : value.toMap())
            deepest = std::max(deepest, depthOf(element));
        return deepest + 1;
    }
    return 0;
}

} // namespace

TEST(KeyedArchiveFuzz, MutatedArchivesStayWithinTheLimits)
{
    const QList<QByteArray> fixtures = allFixtures();
    ASSERT_GE(fixtures.size(), 20);
    // Far below what ordinary use needs, so that the fixtures and their damaged copies really run
    // into the limits.
    ArchiveLimits limits;
    limits.maxObjects = 40;
    limits.maxDepth = 6;
    const QStringList allowed = {
        QStringLiteral("NSColor"),  QStringLiteral("NSColorSpace"), QStringLiteral("NSImage"),
        QStringLiteral("NSArray"),  QStringLiteral("NSDictionary"), QStringLiteral("NSDate"),
        QStringLiteral("NSString"), QStringLiteral("NSData"),       QStringLiteral("NSNumber")};
    const QStringList keys = {QStringLiteral("root"), QStringLiteral("array"), QStringLiteral("dictionary"),
                              QStringLiteral("date"), QStringLiteral("text")};
    std::mt19937 random(20240521);
    int opened = 0;
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        const QByteArray data = mutate(fixtures[round % fixtures.size()], random);
        const KeyedUnarchiver unarchiver(data, limits);
        if (!unarchiver.isValid()) {
            // A refused archive must give a reason; there is nothing to decode, so the round ends
            // here.
            EXPECT_FALSE(unarchiver.errorString().isEmpty());
            continue;
        }
        ++opened;
        EXPECT_LE(unarchiver.objectCount(), limits.maxObjects);
        for (const QString& key : keys) {
            const wux::KeyedDecodeResult result = unarchiver.decodeObject(key, allowed);
            if (result.hasValue()) {
                ++decoded;
                EXPECT_LE(depthOf(result.value), limits.maxDepth) << round;
            } else {
                EXPECT_FALSE(result.value.isValid()) << round;
            }
            // The results are ignored. With damaged data there is no expected number, and the
            // calls only have to return.
            unarchiver.decodeInteger(key);
            unarchiver.decodeFloat(key);
        }
    }
    // The mutations must leave enough archives intact for the decoding to be exercised.
    EXPECT_GT(opened, 2000);
    EXPECT_GT(decoded, 1500);
}

TEST(ColorArchiveFuzz, MutatedColoursNeverCrash)
{
    // Damaged ICC profiles are reported by Qt on every conversion attempt.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.icc=false"));
    const QList<QByteArray> fixtures = allFixtures();
    std::mt19937 random(7);
    int colors = 0;
    for (int round = 0; round < 20000; ++round) {
        const QByteArray data = mutate(fixtures[round % fixtures.size()], random);
        const wux::ColorUnarchiveResult result = wux::unarchiveColor(data);
        // The input bytes are kept with the colour whatever the status, failures included.
        EXPECT_EQ(result.color.archivedData(), data);
        switch (result.status) {
        case wux::ColorUnarchiveStatus::Color:
            ++colors;
            EXPECT_TRUE(result.color.isFinite()) << round;
            break;
        case wux::ColorUnarchiveStatus::NoColor:
            // "No colour" is delivered as black that still carries the archive.
            EXPECT_EQ(result.color, wux::Color::black().withArchivedData(data));
            break;
        case wux::ColorUnarchiveStatus::Failure:
            EXPECT_FALSE(result.error.isEmpty());
            break;
        }
    }
    // Without this minimum the test would also pass if nearly all inputs were rejected early.
    EXPECT_GT(colors, 600);
}
