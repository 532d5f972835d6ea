/*
 * Feeds the vCard reader thousands of damaged copies of the fixtures, then a few very large
 * inputs. Each copy must either be refused with an error text or give cards whose number and total
 * text stay within bounds. The damage comes from a generator with a fixed seed, so a failing round
 * can be repeated. The second test uses the default limits, with inputs built to make repeated
 * scanning show as a long run time.
 */
#include "platform/VCardReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <random>

using wux::VCardContact;

namespace {

QList<QByteArray> allFixtures()
{
    const QDir folder(wux::test::fixturePath(QStringLiteral("vcards")));
    QList<QByteArray> fixtures;
    // QDir sorts by name unless told otherwise, so the fixtures keep the same order from run to
    // run, which the fixed seed depends on.
    for (const QString& name : folder.entryList({QStringLiteral("*.vcf")}, QDir::Files))
        fixtures.append(wux::test::readFixture(QStringLiteral("vcards/") + name));
    return fixtures;
}

// Bytes that mean something to the reader.
constexpr char kSpecial[] = {'\r', '\n', ' ', '\t', ':', ';', '=', ',', '\\', '.', '"', '\0', '\x80', '\xC3', '\xFF'};

QByteArray mutate(const QByteArray& original, std::mt19937& random)
{
    QByteArray data = original;
    // Gives an index from 0 to size - 1, and 0 for an empty array. Callers pass size + 1 where the
    // end itself is a valid place: with 10 bytes, an insertion may happen at 0 to 10.
    const auto at = [&](qsizetype size) {
        return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(size - 1, 0))(random);
    };
    const auto special = [&] {
        // sizeof gives the number of entries because each is one byte; the zero byte in the list
        // is an entry, not a terminator. The distribution includes both ends, hence the - 1.
        return kSpecial[std::uniform_int_distribution<std::size_t>(0, sizeof kSpecial - 1)(random)];
    };
    const int edits = std::uniform_int_distribution<int>(1, 4)(random);
    for (int edit = 0; edit < edits; ++edit) {
        switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0: // a random byte
            if (!data.isEmpty())
                data[at(data.size())] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
            break;
        case 1: // a meaningful byte
            if (!data.isEmpty())
                data[at(data.size())] = special();
            break;
        case 2: // truncate
            // The new length is below the old one, so at least one byte goes unless the data is
            // already empty.
            data.truncate(at(data.size()));
            break;
        case 3: // insert meaningful bytes
            data.insert(at(data.size() + 1), QByteArray(std::uniform_int_distribution<int>(1, 6)(random), special()));
            break;
        case 4: { // repeat a piece
            const qsizetype from = at(data.size());
            // A piece has up to 40 bytes and is repeated up to 20 times, so one edit can add 800
            // bytes and push the data towards the limit of 4096. mid stops at the end of the data
            // by itself.
            const QByteArray piece = data.mid(from, std::uniform_int_distribution<int>(1, 40)(random));
            data.insert(at(data.size() + 1), piece.repeated(std::uniform_int_distribution<int>(1, 20)(random)));
            break;
        }
        default: // remove a piece
            data.remove(at(data.size()), std::uniform_int_distribution<int>(1, 20)(random));
            break;
        }
    }
    return data;
}

qsizetype textSize(const VCardContact& card)
{
    // Counts UTF-16 units over single fields and lists alike. A text field added to VCardContact
    // has to be added here too, or the bound in the test below does not cover it.
    qsizetype size = 0;
    for (const QString* text :
         {&card.namePrefix, &card.givenName, &card.middleName, &card.familyName, &card.nameSuffix, &card.nickname,
          &card.phoneticGivenName, &card.phoneticMiddleName, &card.phoneticFamilyName, &card.formattedName,
          &card.organizationName, &card.jobTitle, &card.note})
        size += text->size();
    for (const auto& phone : card.phoneNumbers)
        size += phone.number.size() + phone.customLabel.size();
    for (const QString& text : card.emailAddresses + card.urlAddresses)
        size += text.size();
    for (const auto& profile : card.socialProfiles)
        size += profile.service.size() + profile.userName.size() + profile.url.size();
    for (const auto& address : card.postalAddresses)
        size += address.street.size() + address.city.size() + address.state.size() + address.postalCode.size() +
            address.country.size() + address.isoCountryCode.size();
    return size;
}

} // namespace

TEST(VCardReaderFuzz, MutatedCardsNeverCrashAndStayBounded)
{
    const QList<QByteArray> fixtures = allFixtures();
    ASSERT_GE(fixtures.size(), 10);
    wux::VCardLimits limits;
    limits.maxBytes = 4096;
    limits.maxLines = 200;
    limits.maxCards = 4;
    // The standard fixes the sequence of the engine but not that of the distributions, so another
    // standard library may make other mutations from the same seed.
    std::mt19937 random(20240611);
    int read = 0;
    int refused = 0;
    int withCards = 0;
    for (int round = 0; round < 20000; ++round) {
        // Takes the fixtures in turn; the assertion on their number above rules out a division by
        // zero.
        const QByteArray data = mutate(fixtures[round % fixtures.size()], random);
        QString error;
        const auto cards = wux::readVCards(data, &error, limits);
        if (!cards) {
            ++refused;
            EXPECT_FALSE(error.isEmpty()) << round;
            continue;
        }
        ++read;
        EXPECT_LE(qsizetype(cards->size()), limits.maxCards) << round;
        if (!cards->empty())
            ++withCards;
        // Every output character comes from the input; a value is repeated at most for the
        // given name taken from the formatted name and a user name taken from its address.
        qsizetype total = 0;
        for (const VCardContact& card : *cards)
            total += textSize(card);
        EXPECT_LE(total, 3 * data.size()) << round;
    }
    // The mutations must leave enough data readable for the reading to be exercised.
    EXPECT_GT(read, 3000);
    EXPECT_GT(withCards, 3000);
    EXPECT_GT(refused, 5000);
}

TEST(VCardReaderFuzz, LongInputsStayWithinTheDefaultLimits)
{
    // One huge folded line, many empty lines and many tiny cards: all read or refused quickly.
    const QByteArray folded = "BEGIN:VCARD\r\nNOTE:" + QByteArray("x\r\n ").repeated(100000) + "\r\nEND:VCARD\r\n";
    const auto one = wux::readVCards(folded);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->at(0).note.size(), 100000);

    QString error;
    EXPECT_FALSE(wux::readVCards(QByteArray("\n").repeated(500000), &error));
    EXPECT_FALSE(error.isEmpty());

    const auto many = wux::readVCards(QByteArray("BEGIN:VCARD\nEND:VCARD\n").repeated(20000));
    ASSERT_TRUE(many);
    // Cards without a single property still count, and 20000 of them fit the default limits.
    EXPECT_EQ(many->size(), 20000u);

    // Soft breaks after a header that never ends are scanned once, not once per line.
    const QByteArray softBreaks = "BEGIN:VCARD\r\nNOTE;QUOTED-PRINTABLE" + QByteArray("=\r\n").repeated(300000);
    // About 900 KB follow a property name that has no colon, and no END line comes, so the input
    // must be refused.
    EXPECT_FALSE(wux::readVCards(softBreaks, &error));
}
