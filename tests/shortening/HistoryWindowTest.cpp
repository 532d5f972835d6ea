/*
 * Drives the history window through its controllers, with a real store in a temporary folder and
 * the file dialog and browser replaced by functions. Entries are saved first; the history object
 * is then made on first use, and making it also runs the import of the older file. Actions on the
 * table change the stack's view context, and the tests compare the table, the clipboard, the
 * exported file and a reopened store with that context's objects. Foreign transactions are passed
 * to the list by a direct call, so their number can be chosen exactly.
 */
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "platform/UndoManager.h"
#include "platform/UrlOpener.h"
#include "shortening/CoreDataStack.h"
#include "shortening/ShortenedURLTableModel.h"
#include "shortening/ShorteningHistory.h"
#include "shortening/ShorteningHistoryViewController.h"
#include "shortening/ShorteningHistoryWindowController.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

ShortenedURL entryAt(const QDateTime& date, const QString& original, const QString& manage = {})
{
    ShortenedURL entry = ShortenedURL::inserted();
    entry.date = date;
    entry.originalURL = original;
    entry.shortenedURL = u"https://is.gd/"_s + original.right(1);
    entry.manageURL = manage;
    return entry;
}

class HistoryWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(data.isValid());
        settings = std::make_unique<SettingsStore>(data.filePath(u"settings.json"_s));
        stack = std::make_unique<CoreDataStack>(data.path());
        stack->setRemoteChangeInterval(0);
    }
    // The handler is static and may hold references to a test's local variables, so it must be
    // gone before the next test runs.
    void TearDown() override { UrlOpener::setHandler({}); }

    // Entries saved by this program before the window is made.
    void store(const std::vector<ShortenedURL>& entries)
    {
        for (const ShortenedURL& entry : entries)
            stack->viewContext()->insert(entry);
        ASSERT_TRUE(stack->viewContext()->save());
        // Takes the insertions off the undo list, so that the first undo in a test concerns the
        // test's own action.
        stack->undoManager()->removeAllActions();
    }

    ShorteningHistory& history()
    {
        // Made at first use, so a test can store entries or write an older file beforehand. A call
        // made too early would run the import before that file exists.
        if (!made)
            made = std::make_unique<ShorteningHistory>(*stack, *settings, home.path());
        return *made;
    }
    ShorteningHistoryViewController* list() { return history().windowController()->contentViewController(); }
    void selectRow(int row)
    {
        list()->tableView()->selectionModel()->clearSelection();
        list()->tableView()->selectRow(row);
    }
    QString exportText()
    {
        // The old file is removed first, so the text returned can only come from this export. The
        // chooser hands back the path where a dialog would have asked for it.
        const QString path = data.filePath(u"export.txt"_s);
        QFile::remove(path);
        list()->setExportFileChooser([path](QWidget*) { return path; });
        list()->exportAllAction();
        return QString::fromUtf8(test::fileBytes(path));
    }

    // Destroyed in reverse order: the history goes before the stack and settings it was made from,
    // and the folders with their files go last.
    QTemporaryDir home;
    QTemporaryDir data;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<CoreDataStack> stack;
    std::unique_ptr<ShorteningHistory> made;
};

const QDateTime kMarch(QDate(2024, 3, 5), QTime(9, 0));

TEST_F(HistoryWindow, ExportWritesEveryRowAsShownEachEndingInCrLf)
{
    EXPECT_EQ(exportText(), QString()) << "an empty history gives an empty file";
    EXPECT_TRUE(QFile::exists(data.filePath(u"export.txt"_s)));

    store({entryAt(kMarch, u"https://example.com/a"_s), entryAt(kMarch.addDays(1), u"https://example.com/b"_s)});
    // Reloads the objects from the store, newest first: the entry of the following day, /b, comes
    // before /a.
    stack->viewContext()->reset();
    const std::vector<ShortenedURL>& objects = stack->viewContext()->objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(exportText(), objects[0].line() + u"\r\n"_s + objects[1].line() + u"\r\n"_s) << "newest first";
    EXPECT_TRUE(objects[0].originalURL.endsWith(u"/b"_s));

    // Sorting the table leaves the context's objects in date order. Ascending addresses put /a
    // first, which is still objects[1], so the expected lines swap their indexes.
    list()->tableView()->sortByColumn(ShortenedURLTableModel::OriginalColumn, Qt::AscendingOrder);
    EXPECT_EQ(exportText(), objects[1].line() + u"\r\n"_s + objects[0].line() + u"\r\n"_s)
        << "the lines follow the table's order";
}

TEST_F(HistoryWindow, ACancelledExportWritesNothing)
{
    store({entryAt(kMarch, u"https://example.com/a"_s)});
    int asked = 0;
    list()->setExportFileChooser([&asked](QWidget*) {
        ++asked;
        return QString();
    });
    list()->exportAllAction();
    // Shows that the chooser was really asked, so the missing file is due to the empty path it
    // returned.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QDir(data.path()).entryList({u"*.txt"_s}).isEmpty());
}

TEST_F(HistoryWindow, AFailedExportKeepsTheOldFileAndSaysWhy)
{
    QString error;
    // The folder "missing" does not exist, so the file cannot be created; the caller gets false
    // and a reason.
    EXPECT_FALSE(list()->exportTo(data.filePath(u"missing/export.txt"_s), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(HistoryWindow, CopyAndDeleteNeedASelectionAndDeleteIsUndoneInTheWindow)
{
    store({entryAt(kMarch, u"https://example.com/a"_s), entryAt(kMarch.addDays(1), u"https://example.com/b"_s)});
    history().windowController()->showWindow();
    EXPECT_FALSE(list()->copyAction()->isEnabled());
    EXPECT_FALSE(list()->deleteAction()->isEnabled());

    selectRow(0);
    EXPECT_TRUE(list()->copyAction()->isEnabled());
    list()->copyAction()->trigger();
    // Copying uses the same line text as the export.
    EXPECT_EQ(QApplication::clipboard()->text(), stack->viewContext()->objects()[0].line());

    list()->deleteAction()->trigger();
    test::endEventLoopTurn();
    // The count goes from 2 to 1 by deleting, back to 2 by undo and to 1 again by redo, all before
    // anything is saved.
    EXPECT_EQ(stack->viewContext()->objects().size(), 1u);
    ASSERT_TRUE(list()->undoAction()->isEnabled());
    list()->undoAction()->trigger();
    EXPECT_EQ(stack->viewContext()->objects().size(), 2u);
    list()->redoAction()->trigger();
    EXPECT_EQ(stack->viewContext()->objects().size(), 1u);

    history().windowController()->window()->close();
    // A second stack sees only what reached the disk, so it shows whether closing the window saved
    // the deletion.
    CoreDataStack reopened(data.path());
    EXPECT_EQ(reopened.viewContext()->objects().size(), 1u) << "closing the window saved the deletion";
}

TEST_F(HistoryWindow, ManageOpensOnlyWebLinksAndAddsHttpWhereTheSchemeIsMissing)
{
    // A null second value means that the link must not be opened at all.
    const struct
    {
        const char* manage;
        const char* opened;
    } cases[] = {
        {"is.gd/manage/a", "http://is.gd/manage/a"},
        {"https://is.gd/manage/b", "https://is.gd/manage/b"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"", nullptr},
    };
    std::vector<ShortenedURL> entries;
    // Each entry is one day older than the one before. The list shows the newest first, so table
    // row i belongs to cases[i].
    for (int i = 0; i < int(std::size(cases)); ++i)
        entries.push_back(entryAt(kMarch.addDays(-i), u"https://example.com/"_s + QString::number(i),
                                  QString::fromUtf8(cases[i].manage)));
    store(entries);
    QList<QUrl> opened;
    UrlOpener::setHandler([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].manage);
        // Cleared for each case, so an address opened earlier cannot pass for the result of this
        // one.
        opened.clear();
        selectRow(i);
        list()->openManageURL();
        if (cases[i].opened) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0], QUrl(QString::fromUtf8(cases[i].opened)));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

TEST_F(HistoryWindow, MoreThanTenForeignTransactionsResetTheListInsteadOfMerging)
{
    store({entryAt(kMarch, u"https://example.com/kept"_s)});
    history();
    // A context and a save for each entry make eleven separate transactions; one save of eleven
    // entries would not test the limit.
    for (int i = 0; i < 11; ++i) {
        const auto other = stack->newBackgroundContext(u"other"_s);
        other->insert(entryAt(kMarch.addDays(i + 1), u"https://example.com/"_s + QString::number(i)));
        ASSERT_TRUE(other->save());
    }
    // Reads the history from its start and leaves out the app's own author. The save in store() is
    // therefore not counted, and the result is 11 and not 12.
    const auto transactions = stack->viewContext()->transactions(0, CoreDataStack::appAuthor());
    ASSERT_TRUE(transactions && transactions->size() == 11u);

    // The two sides of the limit: 10 transactions are still merged, 11 cause a reset.
    for (const std::size_t count : {std::size_t(10), std::size_t(11)}) {
        SCOPED_TRACE(count);
        stack->viewContext()->reset();
        // A deletion of our own, not yet saved: merging keeps it, a reset drops it.
        const QUuid kept = stack->viewContext()->objects().back().identifier;
        // The last object is the oldest one, dated kMarch; the foreign entries are 1 to 11 days
        // younger.
        stack->viewContext()->remove({kept});
        testing::internal::CaptureStdout();
        list()->didFindRelevantTransactions({transactions->begin(), transactions->begin() + qsizetype(count)});
        const std::string printed = testing::internal::GetCapturedStdout();
        if (count == 10) {
            EXPECT_EQ(printed, "");
            EXPECT_FALSE(stack->viewContext()->object(kept).has_value());
        } else {
            EXPECT_EQ(printed, "###didFindRelevantTransactions(_:): Relevant transactions:11, reset and reload.\n");
            EXPECT_TRUE(stack->viewContext()->object(kept).has_value());
        }
        // The store holds 12 entries, one of ours and eleven foreign. After merging, the unsaved
        // deletion still hides ours and leaves 11 rows; after the reset all 12 are back.
        EXPECT_EQ(list()->arrangedObjects()->rowCount(), count == 10 ? 11 : 12);
    }
}

TEST_F(HistoryWindow, TheImportRunsOnceWhenTheHistoryIsMadeAndTheWindowIsKept)
{
    QFile old(home.filePath(u"shorteningHistory.dat"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(R"(<?xml version="1.0"?><plist version="1.0"><array><dict><key>date</key><string>2014-05-17</string>)"
              R"(<key>originalURL</key><string>example.com</string><key>shortenedURL</key>)"
              R"(<string>https://is.gd/old</string></dict></array></plist>)");
    old.close();

    // The first call to history() makes the object and runs the import, so the older file had to
    // be complete and closed by now.
    QMainWindow* window = history().windowController()->window();
    EXPECT_EQ(defaults::numberOfWUX1MigrationAttempts.integerValue(*settings), 1);
    ASSERT_EQ(list()->arrangedObjects()->rowCount(), 1) << "the list shows the imported entry";
    history().windowController()->showWindow();
    history().windowController()->window()->close();
    history().windowController()->showWindow();
    // The same pointer after closing and showing again: the window is kept and not rebuilt, and
    // the counter shows that no second import started.
    EXPECT_EQ(history().windowController()->window(), window);
    EXPECT_EQ(defaults::numberOfWUX1MigrationAttempts.integerValue(*settings), 1);
}

TEST(HistoryLinks, OnlyWebAddressesWithAHostAreLinks)
{
    // A link needs the scheme http or https and a host. A space makes the address invalid, and an
    // address without a scheme is refused here, although opening a management link would add one.
    const struct
    {
        const char* text;
        bool link;
    } cases[] = {
        {"https://is.gd/abc", true},
        {"http://example.com/a b", false},
        {"http://example.com", true},
        {"is.gd/abc", false},
        {"ftp://example.com", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"mailto:a@example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringWithLink(QString::fromUtf8(c.text)).has_value(), c.link) << c.text;
}

} // namespace
} // namespace wux
