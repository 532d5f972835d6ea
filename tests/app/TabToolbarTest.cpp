#include "app/AppDelegate.h"
#include "app/ContentTabViewController.h"
#include "app/DebugMenu.h"
#include "app/MainSplitViewController.h"
#include "app/MainWindowController.h"
#include "app/MenuBuilder.h"
#include "app/QuickBar.h"
#include "app/QuickBarCustomizationDialog.h"
#include "app/TabItems.h"
#include "app/TabToolbar.h"
#include "app/UpdatedVersionTrigger.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

class ToolbarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<SettingsStore>(settingsPath());
        controller = new MainWindowController;
        controller->setSettings(settings.get());
        window = controller->window();
    }
    void TearDown() override { delete window; }

    QString settingsPath() const { return dir.filePath(u"settings.json"_s); }
    ContentTabViewController* tabs() const { return controller->splitViewController()->contentTabViewController(); }
    TabToolbar* toolbar() const { return controller->toolbar(); }
    QuickBar* quickBar() const { return controller->quickBar(); }
    QString checkedToolbarItem() const
    {
        for (const QString& identifier : TabToolbar::itemIdentifiers()) {
            QAction* action = toolbar()->itemAction(identifier);
            if (identifier == paymentsItemIdentifier ? toolbar()->paymentsButton()->isChecked() : action->isChecked())
                return identifier;
        }
        return {};
    }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    MainWindowController* controller = nullptr;
    QPointer<QWidget> window;
};

TEST_F(ToolbarFixture, SelectItemHighlightsTheTabOrStandsInWithPayments)
{
    const struct
    {
        const char* tab;
        bool paypalShown;
        const char* highlighted;
    } cases[] = {
        {"Paypal", false, "Payments"},     {"Paypal", true, "Paypal"}, {"SEPA", true, "Payments"},
        {"Customize", false, "Customize"}, {"Nope", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + (c.paypalShown ? " with Paypal shown" : ""));
        QStringList items = TabToolbar::defaultItemIdentifiers();
        if (c.paypalShown)
            items << u"Paypal"_s;
        toolbar()->setVisibleItems(items);
        toolbar()->selectItem(QString::fromUtf8(c.tab));
        EXPECT_EQ(toolbar()->selectedItemIdentifier(),
                  QString::fromUtf8(c.tab) == u"Nope"_s ? u"Nope"_s : QString::fromUtf8(c.highlighted));
        EXPECT_EQ(checkedToolbarItem(), QString::fromUtf8(c.highlighted));
    }
    toolbar()->selectItem(std::nullopt);
    EXPECT_EQ(toolbar()->selectedItemIdentifier(), u"Nope"_s) << "nothing changes nothing";

    // Showing the payment tab's own item moves the highlight to it.
    toolbar()->setVisibleItems(TabToolbar::defaultItemIdentifiers());
    toolbar()->selectItem(u"Crypto"_s);
    EXPECT_EQ(checkedToolbarItem(), u"Payments"_s);
    toolbar()->setVisibleItems(TabToolbar::defaultItemIdentifiers() << u"Crypto"_s);
    EXPECT_EQ(checkedToolbarItem(), u"Crypto"_s);
}

TEST_F(ToolbarFixture, ToolbarPaymentsMenuAndQuickBarSelectOneTabAndFollowIt)
{
    const auto selected = [this] { return tabs()->identifierAt(tabs()->selectedTabViewItemIndex()).value_or(u""_s); };

    toolbar()->itemAction(u"Contact"_s)->trigger();
    EXPECT_EQ(selected(), u"Contact"_s);
    EXPECT_EQ(checkedToolbarItem(), u"Contact"_s);
    toolbar()->itemAction(u"Contact"_s)->trigger();
    EXPECT_EQ(checkedToolbarItem(), u"Contact"_s) << "a second press keeps the highlight";

    QMenu* payments = toolbar()->paymentsButton()->menu();
    ASSERT_EQ(payments->actions().size(), 3);
    payments->actions().at(1)->trigger();
    EXPECT_EQ(selected(), u"SEPA"_s);
    EXPECT_EQ(checkedToolbarItem(), u"Payments"_s);
    EXPECT_EQ(toolbar()->paymentsButton()->popupMode(), QToolButton::InstantPopup);

    // The quick bar's "Event" button selects the tab "Calendar".
    QToolButton* event = quickBar()->button(u"Calendar"_s);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->property("quickBarItemIdentifier").toString(), u"com.vantrelo.Wux.touchbar.item.event"_s);
    event->click();
    EXPECT_EQ(selected(), u"Calendar"_s);
    EXPECT_TRUE(event->isChecked());
    EXPECT_EQ(checkedToolbarItem(), u"Calendar"_s);

    // A menu item moves both.
    tabs()->setSelectedTabViewItemIndex(*tabs()->indexOfTabViewItem(u"Text"_s));
    EXPECT_TRUE(quickBar()->button(u"Text"_s)->isChecked());
    EXPECT_FALSE(event->isChecked());
    EXPECT_EQ(checkedToolbarItem(), u"Text"_s);
}

TEST_F(ToolbarFixture, QuickBarDefaultsAndVisibilityFollowTheSetting)
{
    const QStringList expected {
        u"com.vantrelo.Wux.touchbar.item.phone"_s,  u"com.vantrelo.Wux.touchbar.item.sms"_s,
        u"com.vantrelo.Wux.touchbar.item.email"_s,  u"com.vantrelo.Wux.touchbar.item.location"_s,
        u"com.vantrelo.Wux.touchbar.item.www"_s,    u"com.vantrelo.Wux.touchbar.item.contact"_s,
        u"com.vantrelo.Wux.touchbar.item.event"_s,  u"com.vantrelo.Wux.touchbar.item.sepa"_s,
        u"com.vantrelo.Wux.touchbar.item.paypal"_s, u"com.vantrelo.Wux.touchbar.item.crypto"_s,
        u"com.vantrelo.Wux.touchbar.item.text"_s,   u"com.vantrelo.Wux.touchbar.item.customize"_s,
    };
    EXPECT_EQ(quickBar()->arrangement(), expected);
    EXPECT_EQ(quickBar()->button(u"Wifi"_s), nullptr);
    EXPECT_EQ(quickBar()->button(u"Phone"_s)->size(), QSize(30, 30));
    EXPECT_EQ(quickBar()->button(u"Phone"_s)->focusPolicy(), Qt::NoFocus);

    EXPECT_TRUE(quickBar()->isHidden()) << "off by default";
    MenuCommands commands;
    commands.settings = settings.get();
    controller->setMenuCommands(commands);
    QAction* show = MenuBuilder::findAction(controller->window()->menuBar(), u"showQuickBar"_s);
    ASSERT_TRUE(show);
    EXPECT_FALSE(show->isChecked());
    show->trigger();
    EXPECT_TRUE(defaults::showQuickBar.boolValue(*settings));
    EXPECT_FALSE(quickBar()->isHidden());
    defaults::showQuickBar.set(false, *settings);
    EXPECT_TRUE(quickBar()->isHidden());
    EXPECT_FALSE(show->isChecked()) << "the menu item follows the setting";
}

TEST(QuickBarLayout, ANarrowStripDropsLowButtonsFirst)
{
    QuickBar bar;
    const struct
    {
        int buttons;
        QStringList shown;
    } cases[] = {
        {3,
         {u"com.vantrelo.Wux.touchbar.item.www"_s, u"com.vantrelo.Wux.touchbar.item.contact"_s,
          u"com.vantrelo.Wux.touchbar.item.customize"_s}},
        {5,
         {u"com.vantrelo.Wux.touchbar.item.www"_s, u"com.vantrelo.Wux.touchbar.item.contact"_s,
          u"com.vantrelo.Wux.touchbar.item.event"_s, u"com.vantrelo.Wux.touchbar.item.text"_s,
          u"com.vantrelo.Wux.touchbar.item.customize"_s}},
        {6,
         {u"com.vantrelo.Wux.touchbar.item.phone"_s, u"com.vantrelo.Wux.touchbar.item.www"_s,
          u"com.vantrelo.Wux.touchbar.item.contact"_s, u"com.vantrelo.Wux.touchbar.item.event"_s,
          u"com.vantrelo.Wux.touchbar.item.text"_s, u"com.vantrelo.Wux.touchbar.item.customize"_s}},
        {12, defaultQuickBarItemIdentifiers()},
    };
    bar.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        bar.resize(12 + c.buttons * QuickBar::buttonSide + (c.buttons - 1) * 6, 42);
        EXPECT_EQ(bar.shownItems().join(u' ').toStdString(), c.shown.join(u' ').toStdString());
    }
}

TEST_F(ToolbarFixture, ArrangementsAreKeptAndReadBackByANewStore)
{
    toolbar()->setVisibleItems({u"Text"_s, u"WWW"_s, u"Crypto"_s});
    storeQuickBarArrangement(*settings,
                             {u"com.vantrelo.Wux.touchbar.item.wifi"_s, u"com.vantrelo.Wux.touchbar.item.text"_s});
    EXPECT_EQ(quickBar()->arrangement(),
              (QStringList {u"com.vantrelo.Wux.touchbar.item.wifi"_s, u"com.vantrelo.Wux.touchbar.item.text"_s}))
        << "a window follows the change at once";
    settings->sync();

    SettingsStore reread(settingsPath());
    auto* other = new MainWindowController;
    other->setSettings(&reread);
    EXPECT_EQ(other->toolbar()->visibleItems(), (QStringList {u"WWW"_s, u"Crypto"_s, u"Text"_s}))
        << "items keep the toolbar's order";
    EXPECT_EQ(other->quickBar()->arrangement(),
              (QStringList {u"com.vantrelo.Wux.touchbar.item.wifi"_s, u"com.vantrelo.Wux.touchbar.item.text"_s}));
    delete other->window();
}

TEST(StoredItems, UnknownDuplicateOrMistypedEntriesAreDroppedAndUnusableValuesGiveTheDefaults)
{
    const QStringList known {u"a"_s, u"b"_s, u"c"_s};
    const QStringList fallback {u"c"_s};
    const struct
    {
        const char* what;
        QVariant stored;
        QStringList usable;
    } cases[] = {
        {"a clean list", QVariantList {u"b"_s, u"a"_s}, {u"b"_s, u"a"_s}},
        {"unknown and doubled entries", QVariantList {u"x"_s, u"a"_s, u"a"_s, u"c"_s}, {u"a"_s, u"c"_s}},
        {"entries of other types", QVariantList {1, true, u"b"_s, QVariantList {u"a"_s}}, {u"b"_s}},
        {"nothing usable left", QVariantList {u"x"_s, 3}, fallback},
        {"an empty list", QVariantList {}, {}},
        {"a text", u"a,b"_s, fallback},
        {"a number", 5, fallback},
        {"a map", QVariantMap {{u"a"_s, 1}}, fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usableIdentifiers(c.stored, known, fallback), c.usable) << c.what;
}

TEST(StoredItems, ABrokenStoredArrangementNeverBreaksTheBars)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    settings.setValue(quickBarCustomizationIdentifier,
                      QVariantList {u"com.vantrelo.Wux.touchbar.item.text"_s, 7,
                                    u"com.vantrelo.Wux.touchbar.item.text"_s,
                                    u"com.vantrelo.Wux.touchbar.item.nope"_s});
    settings.setValue(defaults::tabToolbarItemsKey, u"Phone"_s);
    auto* controller = new MainWindowController;
    controller->setSettings(&settings);
    EXPECT_EQ(controller->quickBar()->arrangement(), QStringList {u"com.vantrelo.Wux.touchbar.item.text"_s});
    EXPECT_EQ(controller->toolbar()->visibleItems(), TabToolbar::defaultItemIdentifiers());
    delete controller->window();
}

TEST(QuickBarCustomization, PicksAndOrdersTheItems)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    QuickBarCustomizationDialog dialog(settings);
    EXPECT_EQ(dialog.chosenItems(), defaultQuickBarItemIdentifiers());
    QListWidget* list = dialog.list();
    ASSERT_EQ(list->count(), 13) << "every item, Wi-Fi last and unchecked";
    list->item(12)->setCheckState(Qt::Checked);
    list->setCurrentRow(12);
    dialog.moveCurrent(-1);
    list->item(0)->setCheckState(Qt::Unchecked);
    dialog.accept();
    QStringList expected = defaultQuickBarItemIdentifiers().mid(1);
    expected.insert(expected.size() - 1, u"com.vantrelo.Wux.touchbar.item.wifi"_s);
    EXPECT_EQ(storedQuickBarArrangement(settings), expected);
}

TEST(DebugMenuTest, OnlyWithTheKeyAndItsCheckMarkFollowsTheSettingBothWays)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    auto* before = new MainWindowController;
    before->setMenuCommands({});
    {
        DebugMenu absent(settings);
        EXPECT_FALSE(absent.isInstalled());
        EXPECT_FALSE(before->window()->menuBar()->findChild<QMenu*>(u"debugMenu"_s));
    }

    defaults::showDebugMenu.set(true, settings);
    DebugMenu debug(settings);
    ASSERT_TRUE(debug.isInstalled());
    auto* after = new MainWindowController;
    after->setMenuCommands({});
    for (MainWindowController* controller : {before, after}) {
        QMenuBar* bar = controller->window()->menuBar();
        const QList<QAction*> menus = bar->actions();
        ASSERT_FALSE(menus.isEmpty());
        EXPECT_EQ(menus.last()->text(), u"Debug"_s) << "the last entry, in windows made before and after";
        QAction* item = MenuBuilder::findAction(bar, u"toggleUseLegacySVGRenderingAction"_s);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), u"ShouldUseWebView"_s);
        EXPECT_FALSE(item->isChecked());
    }
    QAction* item = MenuBuilder::findAction(after->window()->menuBar(), u"toggleUseLegacySVGRenderingAction"_s);
    item->trigger();
    EXPECT_TRUE(defaults::svgRenderingUseLegacy.boolValue(settings));
    EXPECT_TRUE(
        MenuBuilder::findAction(before->window()->menuBar(), u"toggleUseLegacySVGRenderingAction"_s)->isChecked());
    item->trigger();
    EXPECT_FALSE(defaults::svgRenderingUseLegacy.boolValue(settings)) << "twice gives the earlier value";
    defaults::svgRenderingUseLegacy.set(true, settings);
    EXPECT_TRUE(item->isChecked()) << "the check mark follows the setting";
    delete before->window();
    delete after->window();
}

TEST(WhatsNew, OnlyContinueConfirmsAndThereIsOneWindow)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    UpdatedVersionTrigger trigger(settings);
    trigger.showWindow();
    QDialog* window = trigger.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), u"What's new in Wux Codes"_s);
    EXPECT_EQ(trigger.continueButton()->text(), u"Continue"_s);

    window->close();
    EXPECT_FALSE(defaults::hasShownWhatsNew110.boolValue(settings)) << "closing is no confirmation";
    trigger.showWindow();
    EXPECT_EQ(trigger.window(), window);
    trigger.continueButton()->click();
    EXPECT_TRUE(defaults::hasShownWhatsNew110.boolValue(settings));
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace wux
