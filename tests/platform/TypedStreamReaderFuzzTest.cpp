/*
 * Feeds damaged typed streams to the reader and checks that it returns an orderly result, whatever
 * the bytes are. The input comes from fixture streams cut short at every length, from randomly
 * mutated fixtures, and from random bytes after a valid header. Each colour result goes through
 * one consistency check, and the mutation test also drives the reader directly to measure how deep
 * its values nest. The random generators have fixed seeds, so a failing round can be repeated.
 */
#include "platform/TypedStreamReader.h"

#include "FuzzSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using wux::TypedStreamColorStatus;
using wux::TypedStreamReader;
using wux::TypedStreamValue;

namespace {

QList<QByteArray> allStreams()
{
    return wux::test::readFixtures(QStringLiteral("typedstream"), {QStringLiteral("*.typedstream")});
}

QByteArray mutate(const QByteArray& original, std::mt19937& random)
{
    // Changes a copy, as the same original is used again in later rounds.
    QByteArray data = original;
    wux::test::ByteMutator mutator(random);
    switch (mutator.pick(0, 3)) {
    case 0:
        mutator.flipBytes(data);
        break;
    case 1:
        mutator.insertRun(data);
        break;
    case 2:
        mutator.removeRun(data);
        break;
    default: { // a tag or a small reference number, the bytes that steer the reader
        static constexpr char steering[] = {'\x81', '\x82', '\x83', '\x84', '\x85', '\x86', '\x92', '\x93', '\x94'};
        // An empty stream has no byte to replace. The upper bound of pick() is inclusive, so 0 to
        // 8 covers the nine steering bytes.
        if (!data.isEmpty())
            mutator.setByte(data, steering[mutator.pick(0, 8)]);
        break;
    }
    }
    return data;
}

// Object levels below a value, shared objects counted at every place they appear.
int heightOf(const TypedStreamValue& value)
{
    // Plain values add no level. An object holding only plain values has height 1, and one holding
    // that object has height 2. The recursion ends only because no object contains itself.
    if (value.kind != TypedStreamValue::Kind::Object)
        return 0;
    int highest = 0;
    for (const TypedStreamValue& member : value.object->values)
        highest = std::max(highest, heightOf(member));
    return highest + 1;
}

// A result that is consistent with itself, whatever the input was.
void expectConsistent(const wux::TypedStreamColorResult& result)
{
    // Either there is a finite colour and no error text, or there is an error text and no colour.
    // The ASSERT guards the dereferences after it and leaves only this helper.
    if (result.status == TypedStreamColorStatus::Color) {
        ASSERT_TRUE(result.color.has_value());
        EXPECT_TRUE(result.color->isFinite());
        EXPECT_TRUE(result.color->archivedData().isEmpty());
        EXPECT_TRUE(result.error.isEmpty());
    } else {
        EXPECT_FALSE(result.color.has_value());
        EXPECT_FALSE(result.error.isEmpty());
    }
}

} // namespace

// A colour stream ends with the end of its root object, so every shorter prefix is damaged; other
// streams may be recognised early (another class, an integer root) but never give another result.
TEST(TypedStreamReaderFuzz, TruncationNeverGivesAnotherResult)
{
    const QList<QByteArray> streams = allStreams();
    // Without a minimum, a missing fixture folder would let the loops below run zero times and
    // pass.
    ASSERT_GE(streams.size(), 20);
    int colourStreams = 0;
    for (const QByteArray& data : streams) {
        const auto whole = wux::unarchiveTypedStreamColor(data);
        colourStreams += whole.status == TypedStreamColorStatus::Color;
        // Starts with the empty prefix and stops one byte short of the whole stream.
        for (qsizetype length = 0; length < data.size(); ++length) {
            const auto prefix = wux::unarchiveTypedStreamColor(data.left(length));
            expectConsistent(prefix);
            if (whole.status == TypedStreamColorStatus::Color) {
                EXPECT_EQ(prefix.status, TypedStreamColorStatus::Failure) << "prefix of " << length << " bytes";
            } else if (prefix.status != TypedStreamColorStatus::Failure) {
                // A prefix of another kind of stream may fail or reach the same status as the
                // whole, but a third outcome is an error.
                EXPECT_EQ(prefix.status, whole.status) << "prefix of " << length << " bytes";
            }
        }
    }
    EXPECT_GE(colourStreams, 5);
}

TEST(TypedStreamReaderFuzz, MutatedStreamsNeverCrashAndStayWithinLimits)
{
    const QList<QByteArray> streams = allStreams();
    ASSERT_FALSE(streams.isEmpty());
    wux::TypedStreamLimits limits;
    // The same low limit goes to both ways of reading below, and the height of every value is
    // measured against it.
    limits.maxDepth = 8;
    std::mt19937 random(20240601);
    int colours = 0;
    int failures = 0;
    for (int round = 0; round < 20000; ++round) {
        const QByteArray& original = streams[round % streams.size()];
        const QByteArray data = mutate(original, random);

        const auto result = wux::unarchiveTypedStreamColor(data, limits);
        expectConsistent(result);
        colours += result.status == TypedStreamColorStatus::Color;
        failures += result.status == TypedStreamColorStatus::Failure;

        TypedStreamReader reader(data, limits);
        // Reads several groups from one stream, at most eight, so a reader that never reports its
        // end can't hold up the test.
        for (int group = 0; group < 8 && reader.isValid(); ++group) {
            const auto values = reader.readValues(
                {QByteArrayLiteral("NSColor"), QByteArrayLiteral("NSString"), QByteArrayLiteral("NSImage")});
            // When no group is returned, the reader must say why, with a status other than Ok and
            // a text.
            if (!values) {
                EXPECT_NE(reader.status(), TypedStreamReader::Status::Ok);
                EXPECT_FALSE(reader.errorString().isEmpty());
                break;
            }
            ASSERT_FALSE(values->empty());
            for (const TypedStreamValue& value : *values)
                EXPECT_LE(heightOf(value), limits.maxDepth);
        }
    }
    // The mutations reach both ends: some streams still decode, many are rejected.
    EXPECT_GT(colours, 0);
    // Guards the test itself: mutations so mild that nothing failed, or so harsh that no colour
    // survived, would prove little.
    EXPECT_GT(failures, 0);
}

TEST(TypedStreamReaderFuzz, RandomBytesAfterAValidHeaderNeverCrash)
{
    const QByteArray header = wux::test::readFixture(QStringLiteral("typedstream/header_only.typedstream"));
    std::mt19937 random(7);
    // Mostly tags and small reference numbers, so the reader goes deep before it stops.
    for (int round = 0; round < 5000; ++round) {
        QByteArray data = header;
        const int length = std::uniform_int_distribution<int>(1, 64)(random);
        // A coin toss picks the narrow range 0x80 to 0x9f or any byte at all. As the wide range
        // includes the narrow one, about 56 percent of the bytes fall in it: one half plus half of
        // 32 in 256.
        for (int i = 0; i < length; ++i)
            data.append(static_cast<char>(std::uniform_int_distribution<int>(0, 1)(random)
                                              ? std::uniform_int_distribution<int>(0x80, 0x9f)(random)
                                              : std::uniform_int_distribution<int>(0, 255)(random)));
        // Any outcome is allowed for random bytes, as long as it is consistent with itself.
        expectConsistent(wux::unarchiveTypedStreamColor(data));
    }
}
