/*
 * Exercises the contact source against real files in a temporary folder: which files it lists, in
 * what order, what it skips and how it reports that. Tests write cards first, then load the folder
 * and inspect the listing, sometimes with standard output captured to check the log lines.
 * Searching works on a single person built from a parsed card, and the folder and the consent are
 * read from a settings store kept in the same temporary folder.
 */
#include "platform/ContactSource.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

class ContactSourceTest : public ::testing::Test
{
protected:
    // Parent folders are created on the way, so a nested name can be given directly. The file
    // closes when it goes out of scope, so its bytes are in place before a later load. A failed
    // open returns from this helper only; the test records the failure and carries on.
    void write(const QString& name, const QByteArray& data)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    static QByteArray card(const char* name) { return test::readFixture(u"vcards/"_s + QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

// Keeps the order of the listing, so a comparison with its result checks the sorting as well as
// the contents.
std::vector<QString> names(const ContactSourceListing& listing)
{
    std::vector<QString> result;
    for (const ContactSourcePerson& person : listing.people)
        result.push_back(person.displayName);
    return result;
}

TEST_F(ContactSourceTest, ListsEveryCardOfTheFolderAndItsAddressBooksByName)
{
    const QByteArray one = card("contact-v30-groups.vcf");
    write(u"johnny.vcf"_s, one);
    write(u"work/several.vcf"_s, card("several.vcf"));
    // The upper-case extension must be accepted too. The card has no personal name, so its
    // organisation is shown and used for sorting.
    write(u"work/company.VCARD"_s,
          "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Zeta GmbH\r\nEMAIL:info@zeta.example\r\nEND:VCARD\r\n");
    // A card without any name or address is still valid: it is listed as No Name and does not
    // count as skipped.
    write(u"work/unnamed.vcf"_s, "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n");
    // Not cards of the address book: another kind of file, hidden files, folders deeper down.
    write(u"notes.txt"_s, one);
    write(u".hidden.vcf"_s, one);
    write(u".cache/a.vcf"_s, one);
    write(u"work/old/deep.vcf"_s, one);

    // Third Three precedes Second Two because the family name Three sorts before Two, whatever the
    // given names are. No Name and Zeta GmbH have no family name and take their places by the text
    // shown.
    const ContactSourceListing listing = ContactSource(m_dir.path()).load();
    EXPECT_TRUE(listing.folderReadable);
    EXPECT_EQ(listing.skippedFiles, 0);
    // By family name, then given name; without a family name by the name shown.
    EXPECT_EQ(names(listing),
              (std::vector<QString> {u"Mr. Johnny Appleseed"_s, u"No Name"_s, u"First One"_s, u"Third Three"_s,
                                     u"Second Two"_s, u"Zeta GmbH"_s}));

    // A file of one card is offered byte for byte; a file of several, card by card.
    EXPECT_EQ(listing.people[0].vCardData, one);
    EXPECT_EQ(listing.people[0].detail, u"Acme, Inc."_s);
    EXPECT_EQ(listing.people[4].vCardData,
              QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Two;Second;;;\nEMAIL:two@example.com\nEND:VCARD\n"));
    // The organisation already serves as the displayed name here, so the detail falls to the
    // e-mail address, unlike the first person, whose detail is the organisation.
    EXPECT_EQ(listing.people[5].detail, u"info@zeta.example"_s);
}

TEST_F(ContactSourceTest, SkipsBrokenHugeAndUnreadableFilesWithOneLineEachAndNoContent)
{
    write(u"good.vcf"_s, card("contact-v21.vcf"));
    // The card never ends, so it has to be rejected as a whole. Its text and that of the next file
    // contain the word Secret, which the log check below looks for.
    write(u"broken.vcf"_s, "BEGIN:VCARD\nVERSION:3.0\nN:Secret;Person\n");
    write(u"text.vcf"_s, "Secret Person's diary");
    write(u"empty.vcf"_s, "");
    {
        // At 21 MiB the file is expected to be refused for its size.
        QFile huge(m_dir.filePath(u"huge.vcf"_s));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(21 * 1024 * 1024)); // sparse: nothing is written
    }
    // The target is never created, so the folder has an entry with a card's extension that cannot
    // be opened.
    ASSERT_TRUE(QFile::link(m_dir.filePath(u"missing"_s), m_dir.filePath(u"dangling.vcf"_s)));

    // Only the load runs under the capture, so every line counted below comes from it.
    testing::internal::CaptureStdout();
    const ContactSourceListing listing = ContactSource(m_dir.path()).load();
    const QString written = QString::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_EQ(names(listing), std::vector<QString> {u"Dr. Jürgen Karl Müller MBA"_s});
    EXPECT_EQ(listing.skippedFiles, 5);
    const QStringList lines = written.split(u'\n', Qt::SkipEmptyParts);
    // Five lines and five names together mean one line for each skipped file.
    EXPECT_EQ(lines.size(), 5) << written.toStdString();
    for (const char* name : {"broken.vcf", "text.vcf", "empty.vcf", "huge.vcf", "dangling.vcf"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(written.contains(u"Secret"_s)) << written.toStdString();
}

TEST_F(ContactSourceTest, AMissingFolderIsUnreadable)
{
    testing::internal::CaptureStdout();
    const ContactSourceListing listing = ContactSource(m_dir.filePath(u"nowhere"_s)).load();
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(listing.folderReadable);
    EXPECT_TRUE(listing.people.empty());
    EXPECT_NE(written.find("cannot be read"), std::string::npos);
    // An empty path must not fall back to the current directory.
    EXPECT_FALSE(ContactSource(QString()).load().folderReadable);
}

TEST_F(ContactSourceTest, SearchWantsEveryTypedWordInNameOrganisationOrAddress)
{
    VCardContact card;
    card.givenName = u"Anna"_s;
    card.familyName = u"Müller"_s;
    card.organizationName = u"Bäckerei"_s;
    card.emailAddresses = {u"anna@example.com"_s};
    // The second argument is handed on unchanged as the card's data; it need not match the parsed
    // contact.
    const ContactSourcePerson person = ContactSource::person(card, "data");
    EXPECT_EQ(person.displayName, u"Anna Müller"_s);
    EXPECT_EQ(person.vCardData, QByteArray("data"));

    // Each word may match anywhere and in any letter case, so ann mül finds Anna Müller. A query
    // without words matches everyone, one unmatched word as in anna q is enough to fail, and ü is
    // not treated as ue.
    const struct
    {
        const char16_t* query;
        bool matches;
    } cases[] = {
        {u"", true},     {u"  ", true},          {u"anna", true},    {u"MÜL", true},      {u"ann mül", true},
        {u"bäck", true}, {u"example.com", true}, {u"anna q", false}, {u"mueller", false}, {u"zeta", false},
    };
    for (const auto& c : cases) {
        const QString query = QString::fromUtf16(c.query);
        EXPECT_EQ(ContactSource::matches(person.searchText, ContactSource::searchWords(query)), c.matches)
            << query.toStdString();
    }
}

TEST_F(ContactSourceTest, FolderAndConsentAreSettings)
{
    SettingsStore store(m_dir.filePath(u"settings.json"_s));
    EXPECT_EQ(ContactSource::configuredFolder(store),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/contacts"_s);
    store.setValue(u"ContactsFolder"_s, m_dir.path());
    EXPECT_EQ(ContactSource::configuredFolder(store), m_dir.path());

    EXPECT_EQ(ContactSource::authorizationStatus(store), ContactsAuthorizationStatus::NotDetermined);
    ContactSource::setAuthorizationStatus(ContactsAuthorizationStatus::Denied, store);
    // The status is stored as a plain integer, so the numbers of the enumeration are part of the
    // settings format.
    EXPECT_EQ(store.value(u"ContactsAuthorizationStatus"_s), QVariant(qint64(2)));
    EXPECT_EQ(ContactSource::authorizationStatus(store), ContactsAuthorizationStatus::Denied);
    // Numbers outside the known statuses, and a digit stored as text, count as no decision at all.
    for (const QVariant& unknown : {QVariant(qint64(7)), QVariant(qint64(-1)), QVariant(u"3"_s)}) {
        store.setValue(u"ContactsAuthorizationStatus"_s, unknown);
        EXPECT_EQ(ContactSource::authorizationStatus(store), ContactsAuthorizationStatus::NotDetermined);
    }
}

} // namespace
} // namespace wux
