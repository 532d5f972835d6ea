/*
 * Checks how a pane folds and unfolds an optional group of fields under a toggle button. The
 * pane's addFoldGroup ties group, button and title together and returns the fold, whose toggle
 * hides or shows the group and swaps the button's text. The change of height is animated, so a
 * test either sets the duration to zero and reads the result at once, or waits for the animation
 * to stop.
 */
#include "editors/BaseViewController.h"
#include "editors/FoldGroup.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// A pane with one optional group under its toggle button.
struct FoldPane
{
    FoldPane()
    {
        // The layout is set on the pane, so adding the button and the group makes them children of
        // the pane, which then deletes them.
        auto* layout = new QVBoxLayout(&pane);
        layout->addWidget(button);
        layout->addWidget(group);
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(new QLabel(u"Cc"_s));
        groupLayout->addWidget(new QLabel(u"Bcc"_s));
    }

    BaseViewController pane;
    QPushButton* button = new QPushButton;
    QWidget* group = new QWidget;
};

TEST(FoldGroup, StartsFoldedAndTwoTogglesFoldItAgain)
{
    FoldPane f;
    // With a duration of zero a click has its full effect before it returns.
    f.pane.setFoldAnimationDuration(0);
    FoldGroup* fold = f.pane.addFoldGroup(f.group, f.button, FoldGroup::addCcBccTitle());
    f.pane.show();
    EXPECT_TRUE(fold->isFolded());
    EXPECT_TRUE(f.group->isHidden());
    EXPECT_EQ(f.button->text(), u"Add Cc, Bcc…"_s);

    f.button->click();
    EXPECT_FALSE(fold->isFolded());
    EXPECT_FALSE(f.group->isHidden());
    EXPECT_EQ(f.button->text(), u"Hide"_s);
    f.button->click();
    EXPECT_TRUE(fold->isFolded());
    EXPECT_TRUE(f.group->isHidden());
    EXPECT_EQ(f.button->text(), u"Add Cc, Bcc…"_s);

    // Folding a folded group still sets the title.
    f.pane.hideStackView(f.group, f.button, u"Other title"_s);
    EXPECT_TRUE(f.group->isHidden());
    EXPECT_EQ(f.button->text(), u"Other title"_s);
}

TEST(FoldGroup, TheHeightFollowsAnEaseInOutCurveOverOneSecond)
{
    FoldPane f;
    FoldGroup* fold = f.pane.addFoldGroup(f.group, f.button, FoldGroup::addNoteTitle());
    auto* animation = fold->findChild<QPropertyAnimation*>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(fold->duration(), 1000);
    EXPECT_EQ(animation->propertyName(), "maximumHeight");
    const QEasingCurve curve = animation->easingCurve();
    // The curve is symmetric about its middle: the values at a quarter and at three quarters,
    // 0.129 and 0.871, add up to 1.
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.5, 1e-3);
    EXPECT_NEAR(curve.valueForProgress(0.25), 0.129, 0.01);
    EXPECT_NEAR(curve.valueForProgress(0.75), 0.871, 0.01);

    f.pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.pane));
    // The default of a second has been checked above, so a short run is enough from here on.
    f.pane.setFoldAnimationDuration(60);
    f.button->click();
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_FALSE(f.group->isHidden());
    // The group is shown at the start of the unfolding, but its height is still capped below what
    // its content asks for.
    EXPECT_LT(f.group->maximumHeight(), f.group->sizeHint().height());
    ASSERT_EVENTUALLY_EQ(animation->state(), QAbstractAnimation::Stopped);
    // The cap is lifted at the end; a leftover limit would clip the group if its content grew
    // later.
    EXPECT_EQ(f.group->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_FALSE(f.group->isHidden());

    // Two quick toggles end folded, with the group hidden once the fold is over.
    f.button->click();
    f.button->click();
    f.button->click();
    EXPECT_TRUE(fold->isFolded());
    // State and title change with the click, while hiding the group waits for the end of the
    // animation.
    EXPECT_EQ(f.button->text(), FoldGroup::addNoteTitle());
    ASSERT_EVENTUALLY_EQ(animation->state(), QAbstractAnimation::Stopped);
    EXPECT_TRUE(f.group->isHidden());
    EXPECT_EQ(f.group->maximumHeight(), QWIDGETSIZE_MAX);
}

TEST(FoldGroup, TitlesEndInOneEllipsis)
{
    const QStringList titles {FoldGroup::addCcBccTitle(),        FoldGroup::changeSchemeTitle(),
                              FoldGroup::addWWWTitle(),          FoldGroup::addNamePropertiesTitle(),
                              FoldGroup::addPhoneNumbersTitle(), FoldGroup::addNoteTitle()};
    EXPECT_EQ(titles,
              (QStringList {u"Add Cc, Bcc…"_s, u"Change scheme…"_s, u"Add WWW…"_s,
                            u"Add title, middle name, company…"_s, u"Add more phone numbers…"_s, u"Add note…"_s}));
    for (const QString& title : titles) {
        // The ellipsis is the single character U+2026, so three separate dots would fail the next
        // check.
        EXPECT_EQ(title.count(u'…'), 1);
        EXPECT_FALSE(title.contains(u"..."_s));
    }
    EXPECT_EQ(FoldGroup::hideTitle(), u"Hide"_s);
}

TEST(FoldGroup, AMissingGroupOrButtonIsLeftAlone)
{
    // Declared first, so the button and the group below are destroyed while the pane still exists.
    BaseViewController pane;
    QPushButton button;
    FoldGroup* withoutGroup = pane.addFoldGroup(nullptr, &button, FoldGroup::addWWWTitle());
    button.click();
    // One click takes the fold from folded to unfolded even though there is no group to show.
    EXPECT_FALSE(withoutGroup->isFolded());
    EXPECT_EQ(button.text(), u"Hide"_s);
    QWidget group;
    FoldGroup* withoutButton = pane.addFoldGroup(&group, nullptr, FoldGroup::addWWWTitle());
    withoutButton->toggle();
    // No wait is needed although the animation has its default length, as unfolding shows the
    // group at its start.
    EXPECT_FALSE(group.isHidden());
}

} // namespace
} // namespace wux
