/*
 * Tests the preferences window, its panes, the reset of stored settings and the menu command that
 * opens it all, with a settings file in a temporary folder. A fake takes the place of the browser:
 * a pane asks it for the extension's state, the answer comes from another thread, and the test
 * runs the event loop until the label shows it. So a test sets the fake's answer first, then makes
 * the pane ask, then waits. The tests of the poll measure real time and take several seconds.
 */
#include "app/DocumentController.h"
#include "app/MenuBuilder.h"
#include "app/Preferences.h"
#include "app/PreferencesTabViewController.h"
#include "app/PreferencesViewController.h"
#include "app/PreferencesWindowController.h"
#include "app/PreserencesSafariViewController.h"
#include "app/WhatsNewSchedule.h"
#include "app/WindowStateStore.h"
#include "platform/BrowserExtensionStatus.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Answers as told, from a thread of its own as a browser would, and counts the questions.
class FakeExtensionStatus : public BrowserExtensionStatus
{
public:
    // The state is copied into the thread at the moment of the question, so a test can set another
    // one without racing an answer still under way. Nothing joins the detached thread, so the
    // handler may be called after the pane that asked is gone.
    void requestState(const QString& identifier, StateHandler answer) override
    {
        ++stateRequests;
        identifiers << identifier;
        std::thread([answer = std::move(answer), state = state] { answer(state); }).detach();
    }

    // Does not raise stateRequests, so opening the browser's preferences is not mistaken for a
    // poll. The error text is copied before the thread starts, for the same reason as the state.
    void showPreferences(const QString& identifier, ErrorHandler done) override
    {
        identifiers << identifier;
        std::thread([done = std::move(done), error = preferencesError] { done(error); }).detach();
    }

    State state;
    QString preferencesError;
    // Raised in the asking call itself and not in the answering thread, so a test can compare it
    // right after a pane is built.
    std::atomic<int> stateRequests = 0;
    QStringList identifiers;
};

// The folder is declared before the settings because their file path is taken from it. Panes are
// locals of the tests, so they are destroyed before the settings and the fake they were built
// with.
class PreferencesTest : public ::testing::Test
{
protected:
    QLabel* status(PreserencesSafariViewController& pane) { return pane.statusTextField(); }

    QTemporaryDir dir;
    SettingsStore settings {dir.filePath(u"settings.json"_s)};
    FakeExtensionStatus extension;
};

TEST_F(PreferencesTest, OneWindowHoweverOftenOpened)
{
    Preferences preferences(settings, extension);
    // Nothing is built until the first action, so the controller is null here.
    EXPECT_EQ(preferences.windowController(), nullptr);
    preferences.showPreferencesAction();
    PreferencesWindowController* first = preferences.windowController();
    ASSERT_NE(first, nullptr);
    QDialog* window = first->window();
    EXPECT_TRUE(window->isVisible());
    // Closing may only hide the window: the pointer is compared and used again below and would
    // dangle if close() deleted it.
    window->close();
    preferences.showPreferencesAction();
    preferences.showPreferencesAction();
    EXPECT_EQ(preferences.windowController(), first);
    EXPECT_EQ(first->window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    // Counts through the application's own list, each match adding 1, so a second window would be
    // found even if windowController() still returned the first.
    int windows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows += widget->objectName() == u"PreferencesWindow"_s;
    EXPECT_EQ(windows, 1);
    // The window's two panes leave the general one only.
    PreferencesTabViewController* tabs = first->tabViewController();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), u"General"_s);
    EXPECT_NE(qobject_cast<PreferencesViewController*>(tabs->widget(0)), nullptr);
}

TEST_F(PreferencesTest, OfExactlyTwoPanesTheSecondGoes)
{
    // Only the count of two is special: 1, 3 and 4 panes stay complete, while 2 leaves 1.
    for (int panes = 1; panes <= 4; ++panes) {
        SCOPED_TRACE(panes);
        std::vector<PreferencesTabViewController::Pane> made;
        // A QPointer turns null when its widget is deleted, which tells a deleted pane from one
        // that was merely left out of the tabs.
        QList<QPointer<QWidget>> views;
        for (int i = 0; i < panes; ++i) {
            auto* view = new QWidget;
            views << view;
            made.push_back({view, u"Pane %1"_s.arg(i)});
        }
        PreferencesTabViewController tabs(made);
        EXPECT_EQ(tabs.count(), panes == 2 ? 1 : panes);
        EXPECT_EQ(tabs.widget(0), views[0].data());
        if (panes == 2) {
            EXPECT_TRUE(views[1].isNull());
        }
    }
}

TEST_F(PreferencesTest, WarningRowFollowsTheSetting)
{
    PreferencesViewController pane(settings);
    // isVisible() needs the whole chain of parents on screen, so the pane is shown first.
    // isHidden() asks only for the row's own flag.
    pane.show();
    QCheckBox* box = pane.advancedPropertiesCheckBox();
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(pane.warningLabelGridRow()->isHidden());

    box->click();
    EXPECT_EQ(settings.value(defaults::showsAdvancedContactProperties.key), QVariant(true));
    EXPECT_TRUE(pane.warningLabelGridRow()->isVisible());
    box->click();
    EXPECT_EQ(settings.value(defaults::showsAdvancedContactProperties.key), QVariant(false));
    EXPECT_TRUE(pane.warningLabelGridRow()->isHidden());

    // A change from elsewhere, and a stored text that is no Bool.
    defaults::showsAdvancedContactProperties.set(true, settings);
    // No event loop runs between the change and this check, so the pane has to follow the store
    // within set() itself.
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(pane.warningLabelGridRow()->isVisible());
    settings.setValue(defaults::showsAdvancedContactProperties.key, u"YES"_s);
    // The text counts as false and does not leave the true stored just before in force, so the box
    // and the row both go back.
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(pane.warningLabelGridRow()->isHidden());

    // Made while the setting is true.
    defaults::showsAdvancedContactProperties.set(true, settings);
    PreferencesViewController later(settings);
    // This pane is not shown, so isVisible() would be false whatever the setting. Only the row's
    // own flag tells whether the constructor read the stored value.
    EXPECT_FALSE(later.warningLabelGridRow()->isHidden());
}

TEST_F(PreferencesTest, PasswordQuotesCheckBoxSetsItsSetting)
{
    PreferencesViewController pane(settings);
    QCheckBox* box = pane.passwordInQuotesCheckBox();
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(settings.value(defaults::enclosePasswordInDoubleQuotes.key), QVariant(true));
    // QVariant compares numbers and Bools by value, so a stored 1 would pass the line above. The
    // type check rules that out.
    EXPECT_EQ(settings.value(defaults::enclosePasswordInDoubleQuotes.key).typeId(), QMetaType::Bool);
    // The reset goes straight to the store, not through the pane, and the open pane still has to
    // clear its box.
    Preferences::resetDefaults(settings);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(PreferencesTest, ResetKeepsOnlyTheRecentDocumentsAndWindowStates)
{
    const QString file = dir.filePath(u"kept.wux"_s);
    {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    {
        // The controller lives in this block only, so the list compared at the end is read from
        // the settings by a new one and not from this one's memory.
        WUXDocumentController documents(settings, nullptr);
        documents.noteNewRecentDocument(file);
    }
    WindowStateStore(settings).setState(file, {{u"tabViewSelectionKey"_s, u"Text"_s}});
    // The values cover a Bool, an integer, a text, a list and a map. The key with the slash is
    // written out here instead of coming from defaults, so a reset that only walked through known
    // keys would leave it behind and fail.
    defaults::hasShownWhatsNew110.set(true, settings);
    defaults::feedbackRequestCounter.set(5, settings);
    defaults::showsAdvancedContactProperties.set(true, settings);
    defaults::supportEmailAddress.set(u"other@example.org"_s, settings);
    settings.setValue(defaults::tabToolbarItemsKey, QStringList {u"Text"_s});
    settings.setValue(defaults::wifiPasswordArchiveKey, QVariantMap {{u"home"_s, u"secret"_s}});
    settings.setValue(u"some/nested key"_s, 3);

    PreferencesViewController pane(settings);
    pane.show();
    EXPECT_TRUE(pane.advancedPropertiesCheckBox()->isChecked());
    EXPECT_TRUE(pane.warningLabelGridRow()->isVisible());
    pane.resetButton()->click();

    EXPECT_FALSE(pane.advancedPropertiesCheckBox()->isChecked());
    EXPECT_TRUE(pane.warningLabelGridRow()->isHidden());
    // With its key gone, the counter reads as its default: 0 instead of the 5 stored above.
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(settings), 0);
    EXPECT_EQ(defaults::supportEmailAddress.stringValue(settings), u"support@vantrelo.com"_s);
    WhatsNewSchedule nextLaunch([] {});
    // The flag was stored as true above, so the answer is yes only because the reset removed it.
    // The loop below expects the key to be still absent, so this call must not write it.
    EXPECT_TRUE(nextLaunch.showIfNeeded(settings));
    QStringList left;
    // Collects the leftovers instead of failing at the first, so the message names every key that
    // survived.
    for (const QString& key : {defaults::hasShownWhatsNew110.key, defaults::feedbackRequestCounter.key,
                               defaults::showsAdvancedContactProperties.key, defaults::supportEmailAddress.key,
                               defaults::tabToolbarItemsKey, defaults::wifiPasswordArchiveKey, u"some/nested key"_s}) {
        if (settings.contains(key))
            left << key;
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(u", "_s).toStdString();

    EXPECT_EQ(WUXDocumentController(settings, nullptr).recentDocumentPaths(), QStringList {file});
    EXPECT_EQ(WindowStateStore(settings).state(file).value(u"tabViewSelectionKey"_s), QVariant(u"Text"_s));

    // The file too, as the next launch reads it.
    settings.sync();
    // The store has to be synced before this line, since a second store on the same path sees only
    // what has reached the file.
    SettingsStore reread(settings.filePath());
    EXPECT_FALSE(reread.contains(defaults::hasShownWhatsNew110.key));
    EXPECT_TRUE(reread.contains(WUXDocumentController::recentDocumentsKey()));
    EXPECT_TRUE(reread.contains(WindowStateStore::settingsKey));
}

TEST_F(PreferencesTest, EditMenuOpensPreferences)
{
    int shown = 0;
    MenuCommands commands;
    commands.showPreferences = [&shown] { ++shown; };
    QWidget window;
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* action = MenuBuilder::findAction(bar, u"showPreferences"_s);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), u"Preferences…"_s);
    EXPECT_EQ(action->parent()->objectName(), u"editMenu"_s);
    action->trigger();
    EXPECT_EQ(shown, 1);
    // Without a handler the entry stays in the menu but is disabled, so the menu keeps its shape
    // whatever commands are given.
    QMenuBar* without = MenuBuilder::build(&window, {});
    EXPECT_FALSE(MenuBuilder::findAction(without, u"showPreferences"_s)->isEnabled());
}

TEST_F(PreferencesTest, ExtensionStateTexts)
{
    // Set before the pane is made, because the constructor already asks. That is why the count is
    // 1 before any waiting.
    extension.state = {false, QString()};
    PreserencesSafariViewController pane(extension);
    EXPECT_EQ(extension.stateRequests, 1);
    EXPECT_EQ(extension.identifiers, QStringList {u"com.vantrelo.Wux.Safari"_s});
    // Read before the event loop first runs, so before the answer can turn the label red. The last
    // check compares with this colour.
    const QColor standard = status(pane)->palette().color(QPalette::WindowText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status(pane)->text().isEmpty(); }, 2000));
    EXPECT_EQ(status(pane)->text(), u"Not Enabled in Safari"_s);
    EXPECT_EQ(status(pane)->palette().color(QPalette::WindowText), QColor(Qt::red));

    // An error keeps the colour it had.
    extension.state = {false, u"no such extension"_s};
    pane.updateExtensionState();
    // The first wait could take any text, as the label started empty. From here on the label still
    // shows the previous answer, so the wait has to name the new text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(pane)->text() == u"Error"_s; }, 2000));
    EXPECT_EQ(status(pane)->palette().color(QPalette::WindowText), QColor(Qt::red));

    extension.state = {true, QString()};
    pane.updateExtensionState();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(pane)->text() == u"Enabled in Safari"_s; }, 2000));
    EXPECT_EQ(status(pane)->palette().color(QPalette::WindowText), standard);
}

TEST_F(PreferencesTest, AnswerAfterThePaneIsGoneIsDropped)
{
    auto pane = std::make_unique<PreserencesSafariViewController>(extension);
    // The event loop has not run since the construction, so the pane dies with its first question
    // still open.
    pane.reset();
    // The answer of the request made at construction arrives now and finds nothing.
    QTest::qWait(100);
    test::endEventLoopTurn();
    // The late answer must not lead to another question. Touching the deleted pane would show as a
    // crash rather than as a failed check.
    EXPECT_EQ(extension.stateRequests, 1);
}

TEST_F(PreferencesTest, PolledEveryFiveSecondsOnlyWhileVisible)
{
    PreserencesSafariViewController pane(extension);
    EXPECT_EQ(extension.stateRequests, 1);
    EXPECT_FALSE(pane.timer().isActive());
    QTest::qWait(300);
    EXPECT_EQ(extension.stateRequests, 1);

    // Started before show(), so the measured time cannot come out shorter than the timer's own.
    QElapsedTimer clock;
    clock.start();
    pane.show();
    EXPECT_TRUE(pane.timer().isActive());
    EXPECT_EQ(pane.timer().interval(), 5000);
    // Showing does not ask at once: the count goes from 1 to 2 with the first timeout. The limit
    // of 7000 ms has room for one interval of 5000 ms but not for two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return extension.stateRequests == 2; }, 7000));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 4700);

    pane.hide();
    EXPECT_FALSE(pane.timer().isActive());
    // Longer than an interval that fires 5 % late, 5250 ms, so a timer still running would have
    // raised the count to 3.
    QTest::qWait(5300);
    EXPECT_EQ(extension.stateRequests, 2);

    // Shown again: a fresh timer.
    pane.show();
    EXPECT_TRUE(pane.timer().isActive());
    EXPECT_GT(pane.timer().remainingTime(), 4500);
}

TEST_F(PreferencesTest, HiddenTabStopsThePoll)
{
    auto* general = new QWidget;
    auto* browser = new PreserencesSafariViewController(extension);
    auto* third = new QWidget;
    // Three tabs, because of exactly two the second would be dropped, and that is the pane tested
    // here.
    PreferencesTabViewController tabs({{general, u"General"_s}, {browser, u"Safari"_s}, {third, u"Other"_s}});
    tabs.show();
    // Showing the tabs shows only the current page, so the browser pane is still hidden and its
    // timer has not started.
    EXPECT_FALSE(browser->timer().isActive());
    tabs.setCurrentWidget(browser);
    EXPECT_TRUE(browser->timer().isActive());
    tabs.setCurrentWidget(third);
    EXPECT_FALSE(browser->timer().isActive());
}

TEST_F(PreferencesTest, ExtensionPreferencesErrorIsShown)
{
    PreserencesSafariViewController pane(extension);
    pane.show();
    extension.preferencesError = u"The extension could not be found."_s;
    pane.openSafariExtensionPreferencesAction();
    QMessageBox* alert = nullptr;
    // The action returns before the answer is in, so the alert has to be awaited.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            alert = pane.findChild<QMessageBox*>(u"extensionPreferencesAlert"_s);
            return alert != nullptr;
        },
        2000));
    EXPECT_EQ(alert->text(), u"The extension could not be found."_s);
    alert->close();

    extension.preferencesError.clear();
    pane.openSafariExtensionPreferencesAction();
    // findChild() also finds hidden children, so the closed alert has to be deleted, not just
    // hidden, within this wait. The same wait gives a wrong second alert time to appear.
    QTest::qWait(200);
    EXPECT_EQ(pane.findChild<QMessageBox*>(u"extensionPreferencesAlert"_s), nullptr);
}

TEST_F(PreferencesTest, ThisSystemHasNoExtension)
{
    // Uses the system's own status instead of the fake. The text has to be Error, since Not
    // Enabled would suggest an extension that could be switched on.
    PreserencesSafariViewController pane(BrowserExtensionStatus::standard());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status(pane)->text().isEmpty(); }, 2000));
    EXPECT_EQ(status(pane)->text(), u"Error"_s);
}

} // namespace
} // namespace wux
