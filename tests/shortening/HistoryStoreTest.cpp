/*
 * Saves entries through one stack and reads them back through another, and checks how commits by
 * other authors are noticed. A context made with an author name commits a transaction; the stack
 * then reads the transactions after its stored token, announces the foreign ones by a signal and
 * moves the token, which it keeps in a file beside the store. Signals are counted only after the
 * processing has ended and the event loop has turned. Damaged token and database files are written
 * while no stack is open on the folder. The last two tests cover the text line of a single entry.
 */
#include "shortening/CoreDataStack.h"
#include "shortening/ShortenedURL.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

class HistoryStore : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString folder() const { return dir.path(); }

    // A write by another program on its own connection.
    static void writeAs(CoreDataStack& stack, const QString& author, const QString& address)
    {
        // The author given here is what the history processing goes by: the app's own name makes
        // the transaction one of ours, although it comes from a separate context.
        const auto other = stack.newBackgroundContext(author);
        ASSERT_TRUE(other->isOpen()) << other->error().toStdString();
        ShortenedURL entry;
        entry.originalURL = address;
        other->insert(entry);
        QString error;
        ASSERT_TRUE(other->save(&error)) << error.toStdString();
    }

    // Runs the history processing and delivers what it posts to the main thread.
    static void processHistory(CoreDataStack& stack)
    {
        stack.storeRemoteChange();
        // The wait must come before the event loop turn. A result posted after that turn would be
        // missed by a test that counts signals right away.
        stack.waitForHistoryProcessing();
        test::endEventLoopTurn();
    }

    QTemporaryDir dir;
};

TEST_F(HistoryStore, EntriesWithEmptyFieldsSurviveARestart)
{
    // Declared outside the block, because the end of the block closes the first stack before the
    // same folder is opened again.
    QUuid identifier;
    {
        CoreDataStack stack(folder());
        HistoryContext* context = stack.viewContext();
        ASSERT_TRUE(context->isOpen()) << context->error().toStdString();
        ShortenedURL entry;
        entry.shortenedURL = u"https://is.gd/abc"_s;
        // insert() fills in the identifier and returns it, but writes nothing yet: hasChanges()
        // stays true until save().
        identifier = context->insert(entry);
        EXPECT_TRUE(context->hasChanges());
        ASSERT_TRUE(context->save());
        EXPECT_FALSE(context->hasChanges());
        // The write-ahead log is checked along with the database, since SQLite puts new rows there
        // first and the log can hold entries that the main file lacks.
        const auto others =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        for (const QString& file : {u"/ShorteningHistory.sqlite"_s, u"/ShorteningHistory.sqlite-wal"_s}) {
            const QFileDevice::Permissions mode = QFile(folder() + file).permissions();
            EXPECT_TRUE(mode & QFileDevice::ReadOwner) << file.toStdString();
            EXPECT_FALSE(mode & others) << file.toStdString() << " is readable by others";
        }
    }
    CoreDataStack reopened(folder());
    const auto& objects = reopened.viewContext()->objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].identifier, identifier);
    EXPECT_TRUE(objects[0].date.isValid());
    EXPECT_EQ(objects[0].shortenedURL, u"https://is.gd/abc"_s);
    EXPECT_TRUE(objects[0].originalURL.isEmpty());
    EXPECT_TRUE(objects[0].manageURL.isEmpty());
    EXPECT_TRUE(objects[0].note.isEmpty());
}

TEST_F(HistoryStore, EveryInsertionGetsItsOwnIdentifierAndDate)
{
    CoreDataStack stack(folder());
    HistoryContext* context = stack.viewContext();
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QUuid first = context->insert({});
    const QUuid second = context->insert({});
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.isNull());
    // The exact moment of insertion is unknown, so the date is held between a clock reading before
    // it and one after it.
    EXPECT_GE(context->object(second)->date, before);
    EXPECT_LE(context->object(second)->date, QDateTime::currentDateTimeUtc());
}

TEST_F(HistoryStore, AnotherWritersTransactionIsAnnouncedOnceAndAFreshStoreStartsAfterIt)
{
    {
        CoreDataStack stack(folder());
        stack.viewContext();
        QSignalSpy found(&stack, &CoreDataStack::didFindRelevantTransactions);
        writeAs(stack, u"other"_s, u"https://example.com/1"_s);

        processHistory(stack);
        ASSERT_EQ(found.count(), 1);
        const auto transactions = found.at(0).at(0).value<std::vector<HistoryTransaction>>();
        ASSERT_EQ(transactions.size(), 1u);
        EXPECT_EQ(transactions[0].author, u"other"_s);
        EXPECT_EQ(transactions[0].identifiers.size(), 1);
        // Moving the token past the foreign transaction and writing it to disk is what lets both
        // the second pass and the next stack skip it.
        ASSERT_TRUE(stack.lastHistoryToken().has_value());
        EXPECT_TRUE(QFile::exists(folder() + u"/CloudKit/token.data"_s));

        processHistory(stack);
        EXPECT_EQ(found.count(), 1) << "the token moved past it";
    }
    // Knows of the earlier pass only through the token file in the shared folder.
    CoreDataStack fresh(folder());
    ASSERT_TRUE(fresh.lastHistoryToken().has_value());
    QSignalSpy found(&fresh, &CoreDataStack::didFindRelevantTransactions);
    processHistory(fresh);
    EXPECT_EQ(found.count(), 0);
}

TEST_F(HistoryStore, OurOwnWritesAreNeverAnnounced)
{
    CoreDataStack stack(folder());
    // Two kinds of own writes: one through the view context, one through a background context
    // under the app's author. Both are passed over, so the author decides and not the connection.
    stack.viewContext()->insert({});
    ASSERT_TRUE(stack.viewContext()->save());
    writeAs(stack, CoreDataStack::appAuthor(), u"https://example.com"_s);
    QSignalSpy found(&stack, &CoreDataStack::didFindRelevantTransactions);
    processHistory(stack);
    EXPECT_EQ(found.count(), 0);
    // Passing over our own transactions does not create a token; it appears once a foreign one is
    // found.
    EXPECT_FALSE(stack.lastHistoryToken().has_value());
    EXPECT_FALSE(QFile::exists(folder() + u"/CloudKit/token.data"_s));
}

TEST_F(HistoryStore, ACommitOnAnotherConnectionIsNoticedWhileOpen)
{
    CoreDataStack stack(folder());
    // Nothing here calls storeRemoteChange(), so the signal can come only from the stack's own
    // watching. The short interval keeps the wait brief; the 10 seconds below are just an upper
    // limit.
    stack.setRemoteChangeInterval(20);
    stack.viewContext();
    QSignalSpy found(&stack, &CoreDataStack::didFindRelevantTransactions);
    writeAs(stack, u"other"_s, u"https://example.com/2"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return found.count() == 1; }, 10000));
}

TEST_F(HistoryStore, ATokenThatDoesNotDecodeIsReportedAndTheHistoryReadFromTheStart)
{
    {
        CoreDataStack stack(folder());
        writeAs(stack, u"other"_s, u"https://example.com/3"_s);
    }
    // Must be written before the next stack is made, because the token is read during
    // construction: the message is printed before any other call. The block above has already
    // closed the first stack, which never processed its history.
    QFile token(folder() + u"/CloudKit/token.data"_s);
    ASSERT_TRUE(token.open(QIODevice::WriteOnly));
    // The length is given because the data begins with a zero byte, which would end a C string at
    // once: one zero and seven letters make 8.
    token.write("\x00garbage", 8);
    token.close();

    testing::internal::CaptureStdout();
    CoreDataStack stack(folder());
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the error's own text may follow.
    EXPECT_EQ(printed.rfind("###init(): Failed to unarchive NSPersistentHistoryToken. Error = ", 0), 0u) << printed;
    EXPECT_FALSE(stack.lastHistoryToken().has_value());
    QSignalSpy found(&stack, &CoreDataStack::didFindRelevantTransactions);
    stack.viewContext();
    testing::internal::CaptureStdout();
    processHistory(stack);
    testing::internal::GetCapturedStdout();
    // Without a token all transactions are new, so the one committed through the first stack is
    // found.
    EXPECT_EQ(found.count(), 1);
}

TEST_F(HistoryStore, AStoreThatCannotOpenIsReportedOnceAndItsFileLeftAlone)
{
    const QString path = folder() + u"/ShorteningHistory.sqlite"_s;
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A run of the letter x has no SQLite header, so the file exists but cannot be opened as a
    // database.
    const QByteArray garbage(8192, 'x');
    damaged.write(garbage);
    damaged.close();

    CoreDataStack stack(folder());
    QSignalSpy unavailable(&stack, &CoreDataStack::storeUnavailable);
    testing::internal::CaptureStdout();
    // Asked for twice, yet the message and the signal come once. The result is never null here:
    // callers get a context that is not open.
    HistoryContext* context = stack.viewContext();
    stack.viewContext();
    const std::string printed = testing::internal::GetCapturedStdout();
    test::endEventLoopTurn();
    EXPECT_FALSE(context->isOpen());
    EXPECT_EQ(printed.rfind("###persistentContainer: Failed to load persistent stores:", 0), 0u) << printed;
    EXPECT_EQ(unavailable.count(), 1);

    // Inserting into a context that is not open is allowed; the failure shows at save(), which
    // returns false and fills the error text. The damaged file keeps its bytes.
    context->insert({});
    QString error;
    EXPECT_FALSE(context->save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::fileBytes(path), garbage);
}

TEST_F(HistoryStore, ValuesThatLookLikeSqlAreStoredAsText)
{
    CoreDataStack stack(folder());
    ShortenedURL entry;
    // Pasted into a statement, this note would end the quoted value and drop the table. The reset
    // after saving makes the comparison use what was read back from the store.
    entry.note = u"x'); DROP TABLE ShortenedURL; --"_s;
    stack.viewContext()->insert(entry);
    ASSERT_TRUE(stack.viewContext()->save());
    stack.viewContext()->reset();
    ASSERT_EQ(stack.viewContext()->objects().size(), 1u);
    EXPECT_EQ(stack.viewContext()->objects()[0].note, entry.note);
}

TEST(ShortenedURLLine, FieldsInOrderWithEmptyOnesAndLineBreaksAsSpaces)
{
    const QLocale english(u"en_US"_s);
    ShortenedURL onlyDate;
    onlyDate.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    // Five fields need four separators, so an entry with only a date ends in four semicolons.
    EXPECT_EQ(onlyDate.line(english), english.toString(onlyDate.date, QLocale::ShortFormat) + u";;;;"_s);

    ShortenedURL full = onlyDate;
    full.originalURL = u"https://example.com/a"_s;
    full.shortenedURL = u"https://is.gd/x"_s;
    full.manageURL = u"https://is.gd/m"_s;
    // Each line break character becomes one space: \r\n gives two and \n gives one. The semicolon
    // inside the note is kept as it is, so a line cannot be split back into fields reliably.
    full.note = u"one;two\r\nthree\nfour"_s;
    EXPECT_EQ(full.line(english),
              english.toString(onlyDate.date, QLocale::ShortFormat) +
                  u";https://example.com/a;https://is.gd/x;https://is.gd/m;one;two  three four"_s);
}

TEST(ShortenedURLLine, AnEntryWithoutDateShowsThePresentMoment)
{
    const QLocale english(u"en_US"_s);
    // The short format shows minutes, and the minute may change between the calls, so the result
    // may match the reading before or the one after.
    const QString before = english.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const QString shown = ShortenedURL().formattedDate(english);
    const QString after = english.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    EXPECT_TRUE(shown == before || shown == after) << shown.toStdString();
}

} // namespace
} // namespace wux
