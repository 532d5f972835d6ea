#include "app/Analytics.h"
#include "app/AppDelegate.h"
#include "app/WhatsNewSchedule.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

const QString validSecret = u"0a1b2c3d-4e5f-6789-abcd-ef0123456789"_s;

TEST(AnalyticsTest, SecretForm)
{
    EXPECT_TRUE(Analytics::isValidSecret(validSecret));
    const QStringList invalid {
        QString(),
        u"0A1B2C3D-4E5F-6789-ABCD-EF0123456789"_s,  // upper case
        u"0a1b2c3d4e5f6789abcdef0123456789"_s,      // no dashes
        u"0a1b2c3d-4e5f-6789-abcd-ef012345678"_s,   // 35 characters
        u"0a1b2c3d-4e5f-6789-abcd-ef01234567890"_s, // 37 characters
        u"0a1b2c3d-4e5f-6789-abcd-ef012345678g"_s,  // not hexadecimal
        u"0a1b2c3d-4e5f-6789-abcd-ef0123456789\n"_s,
        u"0a1b2c3d-4e5f6-789-abcd-ef0123456789"_s, // groups moved
    };
    for (const QString& secret : invalid)
        EXPECT_FALSE(Analytics::isValidSecret(secret)) << secret.toStdString();
}

TEST(AnalyticsTest, StartsOnceWithAValidSecretAndTheTwoServices)
{
    int starts = 0;
    QString startedSecret;
    QStringList startedServices;
    Analytics analytics([&](const QString& secret, const QStringList& services) {
        ++starts;
        startedSecret = secret;
        startedServices = services;
    });
    EXPECT_FALSE(analytics.start(QString()));
    EXPECT_FALSE(analytics.start(u"not-a-secret"_s));
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(analytics.isStarted());
    EXPECT_TRUE(analytics.start(validSecret));
    EXPECT_FALSE(analytics.start(validSecret));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(startedSecret, validSecret);
    EXPECT_EQ(startedServices, (QStringList {u"Crashes"_s, u"Analytics"_s}));
}

TEST(AnalyticsTest, WithoutClientNothingStarts)
{
    Analytics analytics;
    EXPECT_FALSE(analytics.start(validSecret));
    EXPECT_FALSE(analytics.isStarted());
}

TEST(AnalyticsTest, SecretComesFromTheSettingWhenTheBuildHasNone)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    EXPECT_TRUE(Analytics::configuredSecret(store).isEmpty());
    store.setValue(Analytics::secretSettingKey, validSecret);
    EXPECT_EQ(Analytics::configuredSecret(store), validSecret);
    store.setValue(Analytics::secretSettingKey, 42);
    EXPECT_TRUE(Analytics::configuredSecret(store).isEmpty());
}

TEST(WhatsNewScheduleTest, ShowsThreeSecondsAfterLaunchUntilConfirmed)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    int shown = 0;
    WhatsNewSchedule schedule([&shown] { ++shown; });
    EXPECT_TRUE(schedule.showIfNeeded(store));
    EXPECT_TRUE(schedule.isScheduled());
    QTest::qWait(2500);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown == 1; }, 2000));
    EXPECT_FALSE(schedule.isScheduled());

    defaults::hasShownWhatsNew110.set(true, store);
    WhatsNewSchedule confirmed([&shown] { ++shown; });
    EXPECT_FALSE(confirmed.showIfNeeded(store));
    EXPECT_FALSE(confirmed.isScheduled());
}

TEST(WhatsNewScheduleTest, TextYesIsNotConfirmation)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    store.setValue(defaults::hasShownWhatsNew110.key, u"YES"_s);
    WhatsNewSchedule schedule([] {});
    EXPECT_TRUE(schedule.showIfNeeded(store));
}

TEST(WhatsNewScheduleTest, GoneScheduleNeverShows)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    int shown = 0;
    auto schedule = std::make_unique<WhatsNewSchedule>([&shown] { ++shown; });
    schedule->showIfNeeded(store);
    schedule.reset();
    QTest::qWait(3300);
    EXPECT_EQ(shown, 0);
}

} // namespace
} // namespace wux

namespace wux {
namespace {

using namespace Qt::StringLiterals;

TEST(AppDelegateTest, LaunchStepsInOrder)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    store.setValue(Analytics::secretSettingKey, validSecret);
    QStringList steps;
    AppDelegate::Hooks hooks;
    hooks.makeDocumentController = [&steps] { steps << u"documentController"_s; };
    hooks.showWhatsNew = [&steps] { steps << u"whatsNew"_s; };
    hooks.analyticsClient = [&steps](const QString&, const QStringList&) { steps << u"analytics"_s; };
    AppDelegate delegate(store, hooks);
    EXPECT_TRUE(steps.isEmpty());
    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(steps, (QStringList {u"documentController"_s, u"analytics"_s}));
    EXPECT_TRUE(delegate.whatsNewSchedule().isScheduled());
    EXPECT_TRUE(delegate.analytics().isStarted());
    EXPECT_FALSE(delegate.hasFinishedLaunching());
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.hasFinishedLaunching());
    EXPECT_TRUE(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
    QSignalSpy terminating(&delegate, &AppDelegate::willTerminate);
    delegate.applicationWillTerminate();
    EXPECT_EQ(terminating.count(), 1);
}

TEST(AppDelegateTest, WithoutSecretAndAfterConfirmationNothingStarts)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    defaults::hasShownWhatsNew110.set(true, store);
    int clientStarts = 0;
    AppDelegate::Hooks hooks;
    hooks.analyticsClient = [&clientStarts](const QString&, const QStringList&) { ++clientStarts; };
    AppDelegate delegate(store, hooks);
    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(clientStarts, 0);
    EXPECT_FALSE(delegate.analytics().isStarted());
    EXPECT_FALSE(delegate.whatsNewSchedule().isScheduled());
}

} // namespace
} // namespace wux
