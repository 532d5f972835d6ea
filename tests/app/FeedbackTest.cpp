/*
 * Checks when a quit leads to a review request, which links the support and rating actions open,
 * and how the menu and the two feedback windows drive those actions. The fixture joins a settings
 * store in a temporary folder, a requester that merely counts, and the Feedback object working on
 * both, so each test sees the effect as a stored counter, a request count or a recorded link.
 * Links are caught by replacing the process-wide URL handler for the life of an OpenedLinks
 * object. The mood window tests build on the same fixture and follow real fade timings, so they
 * need a running event loop.
 */
#include "app/AppDelegate.h"
#include "app/Feedback.h"
#include "app/FeedbackWindowController.h"
#include "app/MenuBuilder.h"
#include "app/ReviewMoodWindowController.h"
#include "platform/DefaultsSettings.h"
#include "platform/ReviewRequester.h"
#include "platform/SettingsStore.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <limits>
#include <optional>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Stands in for the platform's review prompt, so a test can count requests without anything
// appearing on the screen.
class CountingRequester : public ReviewRequester
{
public:
    void requestReview() override { ++requests; }
    int requests = 0;
};

// Records the links opened instead of starting a mail program or a browser.
class OpenedLinks
{
public:
    // The handler captures this object, so it must stay where it was built for as long as the
    // handler is installed. `links` is declared before `m_previous` and so already exists when the
    // handler goes in. The handler returns true, which tells the caller that the link was opened.
    OpenedLinks()
        : m_previous(UrlOpener::setHandler([this](const QUrl& url) {
            // The encoded form is kept so that tests compare the exact percent escapes, not a
            // decoded reading of them.
            links << QString::fromLatin1(url.toEncoded());
            return true;
        }))
    {
    }
    // Puts back the handler that was active before, so a test leaves no handler pointing at a
    // destroyed object.
    ~OpenedLinks() { UrlOpener::setHandler(m_previous); }

    QStringList links;

private:
    UrlOpener::Handler m_previous;
};

// The member order matters: the store needs the folder's path, and the Feedback object is given
// the store and the requester. Destruction runs the other way round, so Feedback goes first and
// the folder last.
class FeedbackTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    SettingsStore settings {dir.filePath(u"settings.json"_s)};
    CountingRequester requester;
    Feedback feedback {settings, requester};
};

// The quits (of 1 to 6) at which the review prompt is asked for.
QList<int> askingQuits(Feedback& feedback, const CountingRequester& requester)
{
    // A quit is listed if the request count rose during that one call. With a rule of every third
    // quit, the count rises at 3 and 6 and the list is {3, 6}.
    QList<int> asked;
    for (int quit = 1; quit <= 6; ++quit) {
        const int before = requester.requests;
        feedback.requestReviewIfAppropriate();
        if (requester.requests > before)
            asked << quit;
    }
    return asked;
}

// A stored text that reads as 11 or -4 asks at every second quit. The text 12, a missing value, a
// number instead of a text, and a text that is no plain decimal integer ask at every third. The
// number 11 therefore gives {3, 6} while the text 11 gives {2, 4, 6}.
TEST_F(FeedbackTest, ReviewRuleByTheStoredVersion)
{
    struct Case
    {
        const char* name;
        QVariant version;
        QList<int> asked;
    };
    const std::vector<Case> cases {
        {"unset", QVariant(), {3, 6}},
        {"text 12", u"12"_s, {3, 6}},
        {"text 11", u"11"_s, {2, 4, 6}},
        {"text abc", u"abc"_s, {3, 6}},
        {"number 11", 11, {3, 6}},
        {"text -4", u"-4"_s, {2, 4, 6}},
        {"text 11 with a space", u" 11"_s, {3, 6}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Also clears the quit counter, so each case counts from 0 and ends at 6 whatever the case
        // before it did.
        settings.removeAll();
        // An invalid QVariant stands for a key that was never stored, so nothing is written for
        // it.
        if (test.version.isValid())
            settings.setValue(defaults::iRateRatedVersionChecked.key, test.version);
        CountingRequester counting;
        Feedback each(settings, counting);
        EXPECT_EQ(askingQuits(each, counting), test.asked);
        EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(settings), 6);
        // The counter has to be stored as a 64-bit integer, since a value of another type is read
        // back as 0.
        EXPECT_EQ(settings.value(defaults::feedbackRequestCounter.key).typeId(), QMetaType::LongLong);
    }
}

// The parser takes an optional single sign followed by ASCII digits and nothing else: no spaces,
// exponent, decimal point, hex prefix or other digits. Leading zeros are fine, so 007 is 7. The
// two ends of the qint64 range are accepted, and one step beyond either end gives no value instead
// of wrapping round.
TEST(ReviewRuleTest, DecimalIntegers)
{
    struct Case
    {
        QString text;
        std::optional<qint64> value;
    };
    const std::vector<Case> cases {
        {u"12"_s, 12},
        {u"0"_s, 0},
        {u"+7"_s, 7},
        {u"-3"_s, -3},
        {u"007"_s, 7},
        {u"9223372036854775807"_s, std::numeric_limits<qint64>::max()},
        {u"-9223372036854775808"_s, std::numeric_limits<qint64>::min()},
        {u"9223372036854775808"_s, std::nullopt},
        {u"-9223372036854775809"_s, std::nullopt},
        {QString(), std::nullopt},
        {u"+"_s, std::nullopt},
        {u"-"_s, std::nullopt},
        {u" 11"_s, std::nullopt},
        {u"11 "_s, std::nullopt},
        {u"1e2"_s, std::nullopt},
        {u"11.0"_s, std::nullopt},
        {u"0x11"_s, std::nullopt},
        {u"\u0661\u0661"_s, std::nullopt}, // Arabic-Indic digits
        {u"--1"_s, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(parseDecimalInteger(test.text), test.value) << test.text.toStdString();
}

// After the power-off notice the six quits are still counted, but none of them asks, not even
// quits 3 and 6, which would ask otherwise.
TEST_F(FeedbackTest, PowerOffCountsButNeverAsks)
{
    EXPECT_TRUE(feedback.canRequestReview());
    feedback.workspaceWillPowerOff();
    EXPECT_FALSE(feedback.canRequestReview());
    EXPECT_TRUE(askingQuits(feedback, requester).isEmpty());
    EXPECT_EQ(requester.requests, 0);
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(settings), 6);
}

TEST_F(FeedbackTest, CounterOfAnotherTypeStartsAgain)
{
    // The text 7 is not converted: it reads as 0, so the next quit stores 1 and not 8, and
    // replaces the text with an integer.
    settings.setValue(defaults::feedbackRequestCounter.key, u"7"_s);
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(settings), 0);
    feedback.requestReviewIfAppropriate();
    EXPECT_EQ(settings.value(defaults::feedbackRequestCounter.key), QVariant(qint64(1)));
    EXPECT_EQ(requester.requests, 0);

    // The largest counter stays where it is rather than overflowing.
    defaults::feedbackRequestCounter.set(std::numeric_limits<qint64>::max(), settings);
    feedback.requestReviewIfAppropriate();
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(settings), std::numeric_limits<qint64>::max());
}

TEST_F(FeedbackTest, QuitThroughTheDelegateCountsAndAsks)
{
    defaults::hasShownWhatsNew110.set(true, settings);
    AppDelegate::Hooks hooks;
    QStringList made;
    hooks.preferences = [&made] {
        made << u"preferences"_s;
        return nullptr;
    };
    hooks.feedback = [this, &made] {
        made << u"feedback"_s;
        return &feedback;
    };
    // Both hooks run inside the constructor, preferences before feedback, and the list records
    // that order. A null preferences object is accepted here.
    AppDelegate delegate(settings, hooks);
    EXPECT_EQ(made, (QStringList {u"preferences"_s, u"feedback"_s}));
    EXPECT_EQ(delegate.feedback(), &feedback);
    // No version is stored, so the rule of every third quit applies: three terminations leave the
    // counter at 3 and make a single request.
    for (int quit = 0; quit < 3; ++quit)
        delegate.applicationWillTerminate();
    EXPECT_EQ(defaults::feedbackRequestCounter.integerValue(settings), 3);
    EXPECT_EQ(requester.requests, 1);
}

// The whole link is compared because the escaping is part of the contract: spaces become %20,
// while commas and the plus sign in an address stay as they are. The address is read from the
// settings at each call, so a change takes effect on the same Feedback object.
TEST_F(FeedbackTest, SupportLinksAreExact)
{
    OpenedLinks opened;
    EXPECT_TRUE(feedback.emailSupportAction());
    EXPECT_TRUE(feedback.reportBugAction());
    EXPECT_EQ(
        opened.links,
        (QStringList {
            u"mailto:support@vantrelo.com?subject=Wux%20codes%20question&body=Hi%20team,%20I%20need%20..."_s,
            u"mailto:support@vantrelo.com?subject=Wux%20codes%20question&body=Hi%20team,%20I%20found%20problem%20..."_s,
        }));

    opened.links.clear();
    defaults::supportEmailAddress.set(u"help+wux@example.org"_s, settings);
    EXPECT_TRUE(feedback.emailSupportAction());
    EXPECT_EQ(opened.links,
              (QStringList {u"mailto:help+wux@example.org?subject=Wux%20codes%20question&body=Hi%20team,"
                            u"%20I%20need%20..."_s}));
}

TEST_F(FeedbackTest, AnAddressCannotChangeTheMail)
{
    // The characters that would begin or separate mail fields are escaped within the address: ?
    // becomes %3F, = becomes %3D and & becomes %26. The first bare ? in the link is then the one
    // in front of the real subject.
    OpenedLinks opened;
    // What the address holds stays inside the address.
    defaults::supportEmailAddress.set(u"help@example.org?cc=other@example.org&body=x"_s, settings);
    EXPECT_TRUE(feedback.emailSupportAction());
    ASSERT_EQ(opened.links.size(), 1);
    EXPECT_EQ(opened.links.constFirst(),
              u"mailto:help@example.org%3Fcc%3Dother@example.org%26body%3Dx?subject=Wux%20codes%20question&body=Hi%20"
              u"team,%20I%20need%20..."_s);

    // No address, or a stored value that is no text: nothing is opened or the default is used.
    opened.links.clear();
    // A stored empty address is a value of its own and makes both actions return false. A stored
    // number has the wrong type, so the default address is used instead.
    defaults::supportEmailAddress.set(QString(), settings);
    EXPECT_FALSE(feedback.emailSupportAction());
    EXPECT_FALSE(feedback.reportBugAction());
    EXPECT_TRUE(opened.links.isEmpty());
    settings.setValue(defaults::supportEmailAddress.key, 5);
    EXPECT_TRUE(feedback.reportBugAction());
    EXPECT_TRUE(opened.links.constFirst().startsWith(u"mailto:support@vantrelo.com?"_s));
}

// A page counts when it is an http or https link with a host, after surrounding spaces are
// trimmed. Its own query is replaced, so ?ref=menu gives way to the review query and is not joined
// to it. canRate() and the action have to agree in every case, since the menu item is enabled by
// one and runs the other.
TEST_F(FeedbackTest, RatingOpensTheStorePageOnlyWhenThereIsOne)
{
    OpenedLinks opened;
    EXPECT_FALSE(feedback.canRate());
    EXPECT_FALSE(feedback.rateOnAppStoreAction());

    struct Case
    {
        QString page;
        QString opened; // empty: nothing opens
    };
    const std::vector<Case> cases {
        {u"https://store.example.com/app/wux"_s, u"https://store.example.com/app/wux?action=write-review&mt=12"_s},
        {u"https://store.example.com/app/wux?ref=menu"_s,
         u"https://store.example.com/app/wux?action=write-review&mt=12"_s},
        {u"  http://store.example.com/wux  "_s, u"http://store.example.com/wux?action=write-review&mt=12"_s},
        {u"not a link"_s, QString()},
        {u"https://"_s, QString()},
        {u"javascript:alert(1)"_s, QString()},
        {u"file:///etc/passwd"_s, QString()},
        {u"https://exa mple.com/"_s, QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page.toStdString());
        opened.links.clear();
        defaults::storeReviewPageAddress.set(test.page, settings);
        EXPECT_EQ(feedback.canRate(), !test.opened.isEmpty());
        EXPECT_EQ(feedback.rateOnAppStoreAction(), !test.opened.isEmpty());
        EXPECT_EQ(opened.links, test.opened.isEmpty() ? QStringList() : QStringList {test.opened});
    }
}

// The three commands call the fixture's Feedback object, and triggering them in order fills the
// link list in that order. The rate item is the one whose enabled state depends on a setting, and
// it has to follow that setting both ways: on once a page is stored, off again after the store is
// emptied.
TEST_F(FeedbackTest, HelpMenuCommands)
{
    OpenedLinks opened;
    MenuCommands commands;
    commands.rate = [this] { feedback.rateOnAppStoreAction(); };
    commands.canRate = feedback.rateValidation();
    commands.emailSupport = [this] { feedback.emailSupportAction(); };
    commands.reportProblem = [this] { feedback.reportBugAction(); };
    QWidget window;
    QMenuBar* bar = MenuBuilder::build(&window, commands);
    QAction* rate = MenuBuilder::findAction(bar, u"rateOnAppStore"_s);
    QAction* support = MenuBuilder::findAction(bar, u"emailSupport"_s);
    QAction* problem = MenuBuilder::findAction(bar, u"reportBug"_s);
    ASSERT_TRUE(rate && support && problem);
    EXPECT_EQ(rate->text(), u"Rate Wux…"_s);
    EXPECT_EQ(support->text(), u"Email Support…"_s);
    EXPECT_EQ(problem->text(), u"Report a Problem…"_s);
    EXPECT_FALSE(rate->isEnabled());
    // Follows the setting without the menu being opened.
    defaults::storeReviewPageAddress.set(u"https://store.example.com/wux"_s, settings);
    EXPECT_TRUE(rate->isEnabled());
    rate->trigger();
    support->trigger();
    problem->trigger();
    ASSERT_EQ(opened.links.size(), 3);
    EXPECT_TRUE(opened.links[0].startsWith(u"https://store.example.com/wux?"_s));
    EXPECT_TRUE(opened.links[1].endsWith(u"I%20need%20..."_s));
    EXPECT_TRUE(opened.links[2].endsWith(u"I%20found%20problem%20..."_s));
    settings.removeAll();
    EXPECT_FALSE(rate->isEnabled());
}

// Six quits include two review requests, at 3 and 6, and even these create neither window.
TEST_F(FeedbackTest, NothingOpensTheFeedbackWindows)
{
    EXPECT_EQ(feedback.feedbackWC(), nullptr);
    EXPECT_EQ(feedback.reviewMoodWC(), nullptr);
    for (int quit = 0; quit < 6; ++quit)
        feedback.requestReviewIfAppropriate();
    EXPECT_EQ(feedback.feedbackWC(), nullptr);
    EXPECT_EQ(feedback.reviewMoodWC(), nullptr);
}

TEST_F(FeedbackTest, FeedbackWindowButtonsEndItsModalRun)
{
    OpenedLinks opened;
    defaults::storeReviewPageAddress.set(u"https://store.example.com/wux"_s, settings);
    FeedbackWindowController controller(feedback);
    struct Case
    {
        const char* button;
        int opens;
    };
    for (const Case& test : {Case {"noThanksButton", 0}, Case {"reviewLaterButton", 0},
                             Case {"requestFeatureButton", 1}, Case {"rateButton", 1}}) {
        SCOPED_TRACE(test.button);
        opened.links.clear();
        // Queued before runModal() because that call blocks until the window is done. The timer
        // then fires inside the modal run's own event loop and clicks the button there.
        QTimer::singleShot(0, &controller, [&controller, &test] {
            auto* button = controller.window()->findChild<QPushButton*>(QString::fromLatin1(test.button));
            ASSERT_NE(button, nullptr);
            button->click();
        });
        // Returns only when the button ended the run.
        controller.runModal();
        EXPECT_FALSE(controller.window()->isVisible());
        EXPECT_EQ(opened.links.size(), test.opens);
    }
}

// The store page is set before any answer is given, so that rating can open a link. The link
// recorder is declared before the controller and outlives it, so links opened by the window are
// caught for the window's whole life.
class ReviewMoodTest : public FeedbackTest
{
protected:
    ReviewMoodTest()
    {
        defaults::storeReviewPageAddress.set(u"https://store.example.com/wux"_s, settings);
        controller.window()->show();
    }

    // The window closes about a second after the thanks text starts to fade in.
    void expectThanksThenClose()
    {
        // The wait of 400 ms lands in the middle of the fade, where the opacity lies strictly
        // between 0 and 1 and the window is still open. The window must then close by itself
        // within another two seconds, with the text fully faded in.
        QLabel* thanks = controller.thanksLabel();
        EXPECT_FALSE(thanks->isHidden());
        EXPECT_FALSE(controller.slider()->isVisible());
        EXPECT_FALSE(controller.submitButton()->isVisible());
        QTest::qWait(400);
        EXPECT_TRUE(controller.window()->isVisible());
        EXPECT_GT(fadeOpacity(thanks), 0.0);
        EXPECT_LT(fadeOpacity(thanks), 1.0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !controller.window()->isVisible(); }, 2000));
        EXPECT_EQ(fadeOpacity(thanks), 1.0);
    }

    void answerImprovement(const char* choice);

    OpenedLinks opened;
    ReviewMoodWindowController controller {feedback};
};

// Being hidden and being transparent are separate states. Moving the slider unhides the button at
// once, while its opacity needs time to climb from 0 to 1, so the first is checked directly and
// the second is waited for.
TEST_F(ReviewMoodTest, StartsWithoutSubmitAndThanksThenRevealsSubmit)
{
    EXPECT_TRUE(controller.submitButton()->isHidden());
    EXPECT_TRUE(controller.thanksLabel()->isHidden());
    EXPECT_EQ(fadeOpacity(controller.submitButton()), 0.0);
    EXPECT_EQ(fadeOpacity(controller.thanksLabel()), 0.0);
    controller.slider()->setValue(8);
    EXPECT_FALSE(controller.submitButton()->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([this] { return fadeOpacity(controller.submitButton()) == 1.0; }, 2000));
}

// Seven is the lowest mood that goes straight to the store page; six, used by answerImprovement(),
// brings up the alert instead.
TEST_F(ReviewMoodTest, SevenRatesAtOnce)
{
    controller.slider()->setValue(7);
    controller.submitButton()->click();
    EXPECT_EQ(opened.links, (QStringList {u"https://store.example.com/wux?action=write-review&mt=12"_s}));
    EXPECT_EQ(controller.window()->findChild<QMessageBox*>(), nullptr);
    expectThanksThenClose();
}

// Six or less asks what to improve; the alert's answer is `choice`.
void ReviewMoodTest::answerImprovement(const char* choice)
{
    controller.slider()->setValue(6);
    controller.submitButton()->click();
    // The alert can be looked up right after the click because it does not block: it is modal to
    // its window, and click() has already returned. Until one of its buttons is pressed, no link
    // may have been opened.
    auto* alert = controller.window()->findChild<QMessageBox*>(u"improvementAlert"_s);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), u"What can we improve?"_s);
    EXPECT_EQ(alert->informativeText(), u"Write us a message and tell us what can be improved."_s);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    QStringList buttons;
    for (QAbstractButton* button : alert->buttons())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(u"Write us"_s));
    EXPECT_TRUE(buttons.contains(u"Cancel"_s));
    EXPECT_TRUE(opened.links.isEmpty());
    alert->findChild<QPushButton*>(QString::fromLatin1(choice))->click();
}

// Choosing to write opens one mail link and no store page, and then the thanks text runs as it
// does after a rating.
TEST_F(ReviewMoodTest, SixAndWriteUsMailsSupport)
{
    answerImprovement("writeUsButton");
    ASSERT_EQ(opened.links.size(), 1);
    EXPECT_TRUE(opened.links.constFirst().startsWith(u"mailto:support@vantrelo.com?"_s));
    expectThanksThenClose();
}

// Cancelling skips the mail but not the thanks: the window still fades the text in and closes by
// itself.
TEST_F(ReviewMoodTest, SixAndCancelOnlyThanks)
{
    answerImprovement("cancelButton");
    EXPECT_TRUE(opened.links.isEmpty());
    expectThanksThenClose();
}

} // namespace
} // namespace wux
