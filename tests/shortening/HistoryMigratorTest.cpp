/*
 * Imports an older property-list history into the SQLite-backed store and checks the effects from
 * outside. Fixture tests write a file into a temporary home folder, run a migrator over a context,
 * the settings and that folder, and then look at the attempt counter, the entries a separate
 * context reads back, and the files left in the folder. Loops over several inputs rebuild the
 * whole state for each round, because the counter, the store and the folder all carry over from
 * one run to the next. Two plain tests at the end feed tables to the static date and address
 * parsers and need no store.
 */
#include "platform/DefaultsSettings.h"
#include "platform/PlistNode.h"
#include "platform/SettingsStore.h"
#include "shortening/CoreDataStack.h"
#include "shortening/ShorteningHistoryMigrator.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

// An XML property list of the older history; each entry a list of key and string pairs.
QByteArray xmlHistory(const std::vector<std::vector<std::pair<const char*, const char*>>>& entries)
{
    // Keys and values are inserted without escaping, so entries must not contain characters such
    // as & or <, which would make the XML malformed.
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><array>)";
    for (const auto& entry : entries) {
        xml += "<dict>";
        for (const auto& [key, value] : entry)
            xml += QByteArray("<key>") + key + "</key><string>" + value + "</string>";
        xml += "</dict>";
    }
    xml += "</array></plist>\n";
    return xml;
}

// Parses the XML and writes the same tree in the binary format, so both formats carry identical
// entries. If parsing fails, the expectation reports the parser's message and an empty array is
// returned, which avoids using a null root.
QByteArray binaryOf(const QByteArray& xml)
{
    QString error;
    const PlistNode root = readPropertyList(xml, &error);
    EXPECT_TRUE(root) << error.toStdString();
    return root ? writeBinaryPropertyList(root.get()) : QByteArray();
}

class HistoryMigration : public testing::Test
{
protected:
    void SetUp() override { fresh(); }

    // A new home folder, settings file and store.
    void fresh()
    {
        // The context comes from the stack, and the stack keeps its database in the data folder.
        // They go in this order so that nothing still has files open when the old folders are
        // deleted below.
        context.reset();
        stack.reset();
        settings.reset();
        homeDir = std::make_unique<QTemporaryDir>();
        dataDir = std::make_unique<QTemporaryDir>();
        // A failed ASSERT leaves only this function. During SetUp that still keeps the test body
        // from running, but a test that calls fresh() itself goes on.
        ASSERT_TRUE(homeDir->isValid());
        ASSERT_TRUE(dataDir->isValid());
        settings = std::make_unique<SettingsStore>(dataDir->filePath(u"settings.json"_s));
        stack = std::make_unique<CoreDataStack>(dataDir->path());
        context = stack->newBackgroundContext();
        ASSERT_TRUE(context->isOpen());
    }

    QString oldFile() const { return homeDir->filePath(u"shorteningHistory.dat"_s); }
    void writeOldFile(const QByteArray& bytes, const QString& name = u"shorteningHistory.dat"_s) const
    {
        QFile file(homeDir->filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    qint64 attempts() const { return defaults::numberOfWUX1MigrationAttempts.integerValue(*settings); }
    std::vector<ShortenedURL> stored() const
    {
        // A separate context shows what was committed, so entries that the migrator inserted but
        // did not save would be missing here.
        auto fresh = stack->newBackgroundContext();
        return fresh->objects();
    }
    // Runs the import the way the history does at its first use.
    bool migrateIfDue()
    {
        // A new migrator for each run means that anything remembered between runs lies in the
        // settings, the store or the folder. A false result can mean "not due" or "ran and
        // failed"; attempts() tells them apart, since it rises only when a run starts.
        ShorteningHistoryMigrator migrator(*context, *settings, homeDir->path());
        if (!migrator.shouldMigrate())
            return false;
        migrator.migrate();
        return migrator.hasMigratedSuccessfully();
    }

    // Members are destroyed in reverse order: context, stack and settings first, then the folders
    // that hold their files.
    std::unique_ptr<QTemporaryDir> homeDir;
    std::unique_ptr<QTemporaryDir> dataDir;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<CoreDataStack> stack;
    std::unique_ptr<HistoryContext> context;
};

// Three entries, two of them usable: the last has no short link and is left out. The first has
// spaces around its address and an empty management link; the second has a fourth date part, two
// links without a scheme and an unknown key.
const std::vector<std::vector<std::pair<const char*, const char*>>> kTwoEntries = {
    {{"date", "2014-05-17"},
     {"originalURL", "  example.com/a "},
     {"shortenedURL", "https://is.gd/a"},
     {"manageURL", ""}},
    {{"date", "2014-05-17-30"},
     {"originalURL", "https://example.com/b"},
     {"shortenedURL", "is.gd/b"},
     {"manageURL", "is.gd/manage/b"},
     {"other", "ignored"}},
    {{"date", "2015-01-01"}, {"originalURL", "https://example.com/no-short-link"}},
};

TEST_F(HistoryMigration, ImportsTheUsableEntriesOnceAndSetsTheFileAside)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        fresh();
        const QByteArray xml = xmlHistory(kTwoEntries);
        writeOldFile(binary ? binaryOf(xml) : xml);

        EXPECT_TRUE(migrateIfDue());
        EXPECT_EQ(attempts(), 1);
        EXPECT_FALSE(QFile::exists(oldFile()));
        EXPECT_TRUE(QFile::exists(oldFile() + u".bkp"_s));

        // The order follows the dates and not the file. The fourth date part counts minutes, so
        // "2014-05-17-30" is 00:30 and comes before the entry of midnight, though it stands second
        // in the file.
        const std::vector<ShortenedURL> entries = stored();
        ASSERT_EQ(entries.size(), 2u);
        // Newest first.
        EXPECT_EQ(entries[0].date, QDateTime(QDate(2014, 5, 17), QTime(0, 30)));
        EXPECT_EQ(entries[0].shortenedURL, u"http://is.gd/b"_s);
        EXPECT_EQ(entries[0].manageURL, u"http://is.gd/manage/b"_s);
        EXPECT_EQ(entries[1].date, QDateTime(QDate(2014, 5, 17), QTime(0, 0)));
        EXPECT_EQ(entries[1].originalURL, u"http://example.com/a"_s);
        EXPECT_TRUE(entries[1].manageURL.isEmpty()) << "an empty management link is none";
        EXPECT_TRUE(entries[1].note.isEmpty());
        EXPECT_FALSE(entries[1].identifier.isNull());

        EXPECT_FALSE(migrateIfDue()) << "the file is gone, so nothing starts";
    }
}

TEST_F(HistoryMigration, StartsOnlyWhileFewerThanThreeAttemptsWereCounted)
{
    // Stands for two earlier runs. The next run raises the counter to 3, and its success does not
    // lower it again.
    defaults::numberOfWUX1MigrationAttempts.set(2, *settings);
    writeOldFile(xmlHistory(kTwoEntries));
    EXPECT_TRUE(migrateIfDue()) << "at 2 it starts once more";
    EXPECT_EQ(attempts(), 3);

    // The first run moved the file away. Without writing it again, the missing file alone would
    // prevent the start and the limit would not be tested.
    writeOldFile(xmlHistory(kTwoEntries));
    EXPECT_FALSE(migrateIfDue()) << "at 3 it never starts again";
    EXPECT_EQ(attempts(), 3);
    EXPECT_TRUE(QFile::exists(oldFile()));
}

TEST_F(HistoryMigration, AFileOfAnotherShapeCountsAsAnEmptyHistory)
{
    // Not a property list, a dictionary at the top instead of an array, and an array with a plain
    // string beside a complete entry. In the last case the complete entry is not imported either:
    // one wrong element empties the whole list.
    const QByteArray shapes[] = {
        "not a property list",
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>a</key><string>b</string></dict></plist>)",
        R"(<?xml version="1.0"?><plist version="1.0"><array><dict><key>date</key><string>2014-01-01</string>)"
        R"(<key>originalURL</key><string>a</string><key>shortenedURL</key><string>b</string></dict>)"
        R"(<string>not a dictionary</string></array></plist>)",
    };
    for (const QByteArray& bytes : shapes) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        fresh();
        writeOldFile(bytes);
        // Nothing to import still counts as success, so the file is moved aside and not tried
        // again.
        EXPECT_TRUE(migrateIfDue());
        EXPECT_TRUE(stored().empty());
        EXPECT_TRUE(QFile::exists(oldFile() + u".bkp"_s));
    }
}

TEST_F(HistoryMigration, AnUnreadableFileIsAFailedAttemptAndStays)
{
    // A folder under the file's name cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(oldFile()));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(migrateIfDue());
    testing::internal::GetCapturedStdout();
    // The attempt counts although nothing was read. With the limit of three, a file that stays
    // unreadable is tried three times at most.
    EXPECT_EQ(attempts(), 1);
    EXPECT_TRUE(QFile::exists(oldFile()));
    EXPECT_FALSE(QFile::exists(oldFile() + u".bkp"_s));
}

TEST_F(HistoryMigration, AnEarlierBackupIsNeverReplacedAndStoredEntriesAreNotImportedTwice)
{
    writeOldFile("an earlier backup", u"shorteningHistory.dat.bkp"_s);
    writeOldFile(xmlHistory(kTwoEntries));
    ASSERT_TRUE(migrateIfDue());
    EXPECT_EQ(test::fileBytes(oldFile() + u".bkp"_s), QByteArray("an earlier backup"));
    // With the plain .bkp name taken, a number starting at 2 goes in before the extension; the
    // next run finds that taken too and uses 3.
    EXPECT_TRUE(QFile::exists(homeDir->filePath(u"shorteningHistory.dat-2.bkp"_s)));

    // The same file once more, as after a run whose move failed: nothing is added twice.
    writeOldFile(xmlHistory(kTwoEntries));
    // The run itself succeeds and skips only the duplicates, so the store holds 2 entries and not
    // 4.
    ASSERT_TRUE(migrateIfDue());
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(QFile::exists(homeDir->filePath(u"shorteningHistory.dat-3.bkp"_s)));
}

TEST(HistoryMigrationRules, Dates)
{
    // A part that is no number falls back by itself: the year to 2012, the month and day to 1, the
    // minutes to 0. Fewer than three parts, or no text, give 1 January 2012, and parts after the
    // fourth are ignored. A month past 12 rolls over: 2014-13-01 becomes 2015-01-01.
    const struct
    {
        std::optional<QString> text;
        QDateTime expected;
    } cases[] = {
        {u"2014-05-17"_s, QDateTime(QDate(2014, 5, 17), QTime(0, 0))},
        {u"2014-05"_s, QDateTime(QDate(2012, 1, 1), QTime(0, 0))},
        {u"x-y-z"_s, QDateTime(QDate(2012, 1, 1), QTime(0, 0))},
        {u"2014-xx-17"_s, QDateTime(QDate(2014, 1, 17), QTime(0, 0))},
        {u"2014-05-17-30"_s, QDateTime(QDate(2014, 5, 17), QTime(0, 30))},
        {u"2014-05-17-zz"_s, QDateTime(QDate(2014, 5, 17), QTime(0, 0))},
        {u"2014-05-17-30-9"_s, QDateTime(QDate(2014, 5, 17), QTime(0, 30))},
        {u"2014-13-01"_s, QDateTime(QDate(2015, 1, 1), QTime(0, 0))},
        {std::nullopt, QDateTime(QDate(2012, 1, 1), QTime(0, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ShorteningHistoryMigrator::date(c.text), c.expected);
    }
}

TEST(HistoryMigrationRules, Addresses)
{
    const struct
    {
        std::optional<QString> text;
        std::optional<QString> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {u""_s, std::nullopt},
        {u"   "_s, u"http://"_s},
        {u" example.com/a \n"_s, u"http://example.com/a"_s},
        {u"https://example.com"_s, u"https://example.com"_s},
        {u"ftp://example.com"_s, u"ftp://example.com"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(ShorteningHistoryMigrator::normalizedURL(c.text), c.expected);
    }
}

} // namespace
} // namespace wux
