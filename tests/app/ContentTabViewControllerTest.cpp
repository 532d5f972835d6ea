/*
 * Tests the tab container through its public calls: the fixed list of tabs, lookup by identifier,
 * selection, replacing panes, handing on the model and saving the selection. Each test builds its
 * own container, whose panes begin as placeholder labels. Signal spies show that a refused or
 * neutral operation also stays silent.
 */
#include "app/ContentTabViewController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// A pane that takes a represented object, as the editors do.
class ModelPane : public QWidget
{
    Q_OBJECT

public:
    // The container cannot know this class, so the method has to be invokable by name through the
    // meta-object system.
    Q_INVOKABLE void setRepresentedObject(QObject* object)
    {
        representedObject = object;
        ++calls;
    }

    QObject* representedObject = nullptr;
    // Tells a pane that was never called from one that was called with null, which the pointer
    // alone cannot.
    int calls = 0;
};

TEST(ContentTabViewControllerTest, ThirteenTabsInOrderWithTheirNames)
{
    ContentTabViewController tabs;
    const QStringList expected {u"Phone"_s,   u"SMS"_s,      u"Email"_s,    u"Location"_s, u"WWW"_s,
                                u"Contact"_s, u"Calendar"_s, u"SEPA"_s,     u"Paypal"_s,   u"Crypto"_s,
                                u"Wifi"_s,    u"Text"_s,     u"Customize"_s};
    // Stops here on a mismatch, as the loop uses the same index for the expected names.
    ASSERT_EQ(tabs.count(), expected.size());
    for (int i = 0; i < tabs.count(); ++i) {
        EXPECT_EQ(tabs.identifierAt(i), expected[i]);
        auto* placeholder = qobject_cast<QLabel*>(tabs.paneAt(i));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->text(), QString::fromUtf8(contentTabKinds()[i].title));
    }
    EXPECT_EQ(tabs.selectedTabViewItemIndex(), 0);
    // 13 is one past the last tab; it and -1 give no identifier.
    EXPECT_FALSE(tabs.identifierAt(13));
    EXPECT_FALSE(tabs.identifierAt(-1));
}

TEST(ContentTabViewControllerTest, IndexOfTabViewItem)
{
    ContentTabViewController tabs;
    EXPECT_EQ(tabs.indexOfTabViewItem(u"Phone"_s), 0);
    EXPECT_EQ(tabs.indexOfTabViewItem(u"Customize"_s), 12);
    EXPECT_EQ(tabs.indexOfTabViewItem(u"Contact"_s), 5);
    // The lookup is case-sensitive.
    EXPECT_FALSE(tabs.indexOfTabViewItem(u"contact"_s));
    EXPECT_FALSE(tabs.indexOfTabViewItem(u""_s));
    EXPECT_FALSE(tabs.indexOfTabViewItem(std::nullopt));
    // The first of two equal identifiers.
    tabs.addTab(u"Phone"_s, new QWidget);
    EXPECT_EQ(tabs.indexOfTabViewItem(u"Phone"_s), 0);
}

TEST(ContentTabViewControllerTest, SelectionOutsideTheListChangesNothing)
{
    ContentTabViewController tabs;
    QSignalSpy changes(&tabs, &ContentTabViewController::selectedTabViewItemIndexChanged);
    tabs.setSelectedTabViewItemIndex(4);
    EXPECT_EQ(tabs.selectedTabViewItemIndex(), 4);
    // Both bad indexes are ignored, not clamped: 13 does not become 12 and -1 does not become 0.
    // The one signal counted is from the move to 4.
    tabs.setSelectedTabViewItemIndex(13);
    tabs.setSelectedTabViewItemIndex(-1);
    EXPECT_EQ(tabs.selectedTabViewItemIndex(), 4);
    EXPECT_EQ(changes.count(), 1);
}

TEST(ContentTabViewControllerTest, ModelReachesThePanesPresentWhenItIsSet)
{
    ContentTabViewController tabs;
    auto* phone = new ModelPane;
    ASSERT_TRUE(tabs.replacePane(u"Phone"_s, phone));
    EXPECT_EQ(tabs.indexOfTabViewItem(u"Phone"_s), 0);
    QObject model;
    tabs.setModel(&model);
    EXPECT_EQ(phone->representedObject, &model);
    // A tab added later gets nothing until the model is set again.
    auto* late = new ModelPane;
    tabs.addTab(u"Late"_s, late);
    EXPECT_EQ(late->calls, 0);
    // No model leaves the panes as they are.
    tabs.setModel(nullptr);
    EXPECT_EQ(phone->representedObject, &model);
    // Still one call, so null was not delivered at all.
    EXPECT_EQ(phone->calls, 1);
    // Setting the model again is also how a late tab gets it.
    tabs.setModel(&model);
    EXPECT_EQ(late->representedObject, &model);
    // The refused pane is given a parent here, so it is deleted with the container.
    EXPECT_FALSE(tabs.replacePane(u"Nothing"_s, new QWidget(&tabs)));
}

TEST(ContentTabViewControllerTest, ReplacingTheSelectedPaneKeepsTheSelection)
{
    ContentTabViewController tabs;
    tabs.setSelectedTabViewItemIndex(3);
    // Made after the selection, so it counts signals of the replacement alone.
    QSignalSpy changes(&tabs, &ContentTabViewController::selectedTabViewItemIndexChanged);
    auto* pane = new QWidget;
    tabs.replacePane(u"Location"_s, pane);
    EXPECT_EQ(tabs.selectedTabViewItemIndex(), 3);
    EXPECT_EQ(tabs.paneAt(3), pane);
    EXPECT_EQ(changes.count(), 0);
}

TEST(ContentTabViewControllerTest, RestorableState)
{
    ContentTabViewController tabs;
    tabs.setSelectedTabViewItemIndex(7);
    const QVariantMap state = tabs.encodeRestorableState();
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(state, (QVariantMap {{u"tabViewSelectionKey"_s, 7}}));

    ContentTabViewController restored;
    restored.restoreState(state);
    EXPECT_EQ(restored.selectedTabViewItemIndex(), 7);
    // A state without the key selects the first tab, whereas the index 40 below is out of range
    // and leaves the selection at 2.
    restored.restoreState({});
    EXPECT_EQ(restored.selectedTabViewItemIndex(), 0);
    restored.setSelectedTabViewItemIndex(2);
    restored.restoreState({{u"tabViewSelectionKey"_s, 40}});
    EXPECT_EQ(restored.selectedTabViewItemIndex(), 2);
}

} // namespace
} // namespace wux

#include "ContentTabViewControllerTest.moc"
