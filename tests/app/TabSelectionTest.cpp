#include "app/TabSelection.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

TEST(TabSelectionTest, MenuIdentifierSplitting)
{
    const std::vector<std::pair<QString, QString>> cases {
        {u"Contact"_s, u"Contact"_s},
        {u"Contact_3"_s, u"Contact"_s},
        {u"_Contact"_s, u"Contact"_s},
        {u"__Phone_x"_s, u"Phone"_s},
        {u"Contact_"_s, u"Contact"_s},
        {u"_"_s, u""_s},
        {u"___"_s, u""_s},
        {u"a_b_c"_s, u"a"_s},
        {u""_s, u""_s},
    };
    for (const auto& [identifier, tab] : cases)
        EXPECT_EQ(tabIdentifierFromMenuIdentifier(identifier), tab) << identifier.toStdString();
}

TEST(TabSelectionTest, ToolbarMenuAndButtonSendersNameTheSameTab)
{
    QAction toolbarItem;
    toolbarItem.setObjectName(u"ignored_name"_s);
    toolbarItem.setProperty(toolbarItemIdentifierProperty, u"Contact"_s);
    QAction menuItem;
    menuItem.setObjectName(u"Contact_2"_s);
    QPushButton button;
    button.setObjectName(u"Contact"_s);
    EXPECT_EQ(tabIdentifierForSender(&toolbarItem), u"Contact"_s);
    EXPECT_EQ(tabIdentifierForSender(&menuItem), u"Contact"_s);
    EXPECT_EQ(tabIdentifierForSender(&button), u"Contact"_s);
}

TEST(TabSelectionTest, SendersWithoutIdentifierNameNothing)
{
    QAction menuItem;
    QPushButton button;
    QTimer other;
    other.setObjectName(u"Contact"_s);
    EXPECT_FALSE(tabIdentifierForSender(&menuItem));
    EXPECT_FALSE(tabIdentifierForSender(&button));
    EXPECT_FALSE(tabIdentifierForSender(&other));
    EXPECT_FALSE(tabIdentifierForSender(nullptr));
    // A toolbar identifier is used as it is, "_" included.
    QAction toolbarItem;
    toolbarItem.setProperty(toolbarItemIdentifierProperty, u"Contact_2"_s);
    EXPECT_EQ(tabIdentifierForSender(&toolbarItem), u"Contact_2"_s);
}

} // namespace
} // namespace wux
