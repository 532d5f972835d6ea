/*
 * Exercises UndoManager through small QObject values whose setter records its own reversal. The
 * first change in an event-loop turn opens a group, and endEventLoopTurn lets that group close
 * into one undo step. Running a step calls the setters again, and what they register becomes the
 * opposite step, so undo and redo share one path. Further tests cover explicit groups, disabled
 * registration, the step limit, signals, and runs of edits that merge across turns. Steps are
 * counted after the turn has ended or with event grouping off.
 */
#include "platform/UndoManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

using wux::UndoManager;
using wux::test::endEventLoopTurn;

namespace {

// A model value with the usual setter: store, then register the previous value.
class Value : public QObject
{
public:
    // The manager is not owned and must outlive the last setValue; the tests declare it first, so
    // it is destroyed last. With an empty name the setter leaves the step's name alone.
    Value(UndoManager* undo, QString name = {})
        : m_undo(undo)
        , m_name(std::move(name))
    {
    }

    int value() const { return m_value; }
    // Undoing is this same method with the old value. From 0, setValue(5) registers a call of
    // setValue(0); when undo runs it, that call registers setValue(5), which becomes the redo.
    // Passing this as the target lets the manager find the actions of one object.
    void setValue(int v)
    {
        // Must be read before the store, or the action would restore the new value.
        const int previous = m_value;
        m_value = v;
        m_undo->registerUndo(this, [this, previous] { setValue(previous); });
        if (!m_name.isEmpty())
            m_undo->setActionName(m_name);
    }

private:
    UndoManager* m_undo;
    QString m_name;
    int m_value = 0;
};

} // namespace

TEST(UndoManager, UndoRunsTheSetterAgainWhichRegistersTheRedo)
{
    UndoManager undo;
    Value v(&undo, QStringLiteral("Change Value"));
    v.setValue(5);
    endEventLoopTurn();

    ASSERT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Change Value"));

    undo.undo();
    EXPECT_EQ(v.value(), 0);
    EXPECT_FALSE(undo.canUndo());
    ASSERT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo Change Value"));

    undo.redo();
    EXPECT_EQ(v.value(), 5);
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    // The name has travelled from the undo step to the redo step and back.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Value"));

    undo.undo();
    undo.redo();
    EXPECT_EQ(v.value(), 5);
}

TEST(UndoManager, OneEventLoopTurnIsOneStep)
{
    UndoManager undo;
    Value a(&undo);
    Value b(&undo);
    a.setValue(1);
    b.setValue(2);
    a.setValue(3);
    endEventLoopTurn();
    b.setValue(4);
    endEventLoopTurn();

    EXPECT_EQ(undo.undoCount(), 2);
    undo.undo();
    EXPECT_EQ(a.value(), 3);
    EXPECT_EQ(b.value(), 2);
    // The first step holds a to 1, b to 2 and a to 3, and its actions must run last to first: a
    // goes back to 1, then to 0. In the order of registration a would end at 1.
    undo.undo();
    EXPECT_EQ(a.value(), 0);
    EXPECT_EQ(b.value(), 0);
    EXPECT_EQ(undo.redoCount(), 2);
}

TEST(UndoManager, UndoClosesTheOpenEventGroupFirst)
{
    UndoManager undo;
    Value v(&undo);
    v.setValue(7);
    // No turn of the event loop in between: the group of this turn is still open.
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_TRUE(undo.canUndo());
    // undo has to end the open group itself; otherwise there would be no finished step to run.
    undo.undo();
    EXPECT_EQ(v.value(), 0);
    EXPECT_EQ(undo.groupingLevel(), 0);
    endEventLoopTurn(); // the pending close of the event group must not close anything else
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.canRedo());
}

TEST(UndoManager, NestedGroupsUndoAsOneAndTheTopGroupKeepsTheLastName)
{
    UndoManager undo;
    Value colour1(&undo, QStringLiteral("Change Fill Color"));
    Value colour2(&undo, QStringLiteral("Change Fill Color"));
    Value style(&undo, QStringLiteral("Change Style"));

    // No group is open yet, so this call opens the event group and then its own inside it.
    undo.beginUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 2) << "an explicit group nests in the event group";
    colour2.setValue(1);
    colour1.setValue(2);
    undo.endUndoGrouping();
    style.setValue(3);
    endEventLoopTurn();

    EXPECT_EQ(undo.undoCount(), 1);
    // The names were set within one top group; the later one, from style, wins although it was
    // given after the inner group had closed.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Style"));
    undo.undo();
    EXPECT_EQ(colour1.value(), 0);
    EXPECT_EQ(colour2.value(), 0);
    EXPECT_EQ(style.value(), 0);
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Change Style"));
    undo.redo();
    EXPECT_EQ(colour1.value(), 2);
    EXPECT_EQ(colour2.value(), 1);
    EXPECT_EQ(style.value(), 3);
}

TEST(UndoManager, NameSetInsideAnExplicitGroupNamesTheStep)
{
    UndoManager undo;
    Value image(&undo, QStringLiteral("Change Logo Image"));
    undo.beginUndoGrouping();
    image.setValue(1);
    // Comes after the setter has named the step Change Logo Image, and the last name given wins.
    undo.setActionName(QStringLiteral("Add Logo Image"));
    undo.endUndoGrouping();
    endEventLoopTurn();
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo Add Logo Image"));
}

TEST(UndoManager, UnnamedStepsShowPlainTitles)
{
    UndoManager undo;
    Value v(&undo);
    v.setValue(1);
    endEventLoopTurn();
    // Without a name the title is the bare verb, with no trailing space.
    EXPECT_EQ(undo.undoMenuItemTitle(), QStringLiteral("Undo"));
    undo.undo();
    EXPECT_EQ(undo.redoMenuItemTitle(), QStringLiteral("Redo"));
}

TEST(UndoManager, ANewChangeClearsRedo)
{
    UndoManager undo;
    Value v(&undo);
    v.setValue(1);
    endEventLoopTurn();
    undo.undo();
    ASSERT_TRUE(undo.canRedo());
    v.setValue(2);
    // Registering alone empties the redo side; the turn has not ended yet at this point.
    EXPECT_FALSE(undo.canRedo());
    endEventLoopTurn();
    undo.undo();
    // The first undo put the value back to 0, so the change to 2 recorded 0 as its previous value.
    EXPECT_EQ(v.value(), 0);
}

TEST(UndoManager, StepsOfAGoneTargetAreSkipped)
{
    UndoManager undo;
    Value kept(&undo);
    auto gone = std::make_unique<Value>(&undo);
    kept.setValue(1);
    gone->setValue(2);
    endEventLoopTurn();
    // The action captured a raw this, so running it now would touch a destroyed object. The
    // manager must leave it out by its target and still run the action of kept in the same step.
    gone.reset();
    undo.undo();
    EXPECT_EQ(kept.value(), 0);
}

TEST(UndoManager, RemoveAllActionsWithTargetKeepsTheOthers)
{
    UndoManager undo;
    Value a(&undo);
    Value b(&undo);
    a.setValue(1);
    endEventLoopTurn();
    b.setValue(2);
    endEventLoopTurn();
    undo.removeAllActionsWithTarget(&b);
    EXPECT_EQ(undo.undoCount(), 1) << "the step left empty is dropped";
    undo.undo();
    EXPECT_EQ(a.value(), 0);
    // Removing actions does not run them: b keeps 2 and just loses its way back.
    EXPECT_EQ(b.value(), 2);
}

TEST(UndoManager, DisabledRegistrationRecordsNothing)
{
    UndoManager undo;
    Value v(&undo);
    // While registration is off the setter still stores the value, but the manager records neither
    // the action nor the name.
    undo.disableUndoRegistration();
    v.setValue(1);
    undo.enableUndoRegistration();
    endEventLoopTurn();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.undoCount(), 0);

    v.setValue(2);
    // Names a recorded step first, so that a stray name given later would show up as a changed
    // title.
    undo.setActionName(QStringLiteral("Change Value"));
    endEventLoopTurn();
    undo.disableUndoRegistration();
    v.setValue(3);
    undo.setActionName(QStringLiteral("Change Other Value"));
    undo.enableUndoRegistration();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Value"))
        << "a name given while nothing is recorded is dropped";
}

TEST(UndoManager, EmptyGroupsLeaveNoStep)
{
    UndoManager undo;
    QSignalSpy closed(&undo, &UndoManager::didCloseUndoGroup);
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    endEventLoopTurn();
    EXPECT_FALSE(undo.canUndo());
    // An empty group is dropped without a signal, so a listener does not count a change that never
    // happened.
    EXPECT_EQ(closed.count(), 0);
}

TEST(UndoManager, WithoutEventGroupingEachRegistrationIsAStep)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Value v(&undo);
    // Outside an explicit group each registration becomes a step at once: two calls, two steps.
    // The explicit group below adds its two changes as a single third step.
    v.setValue(1);
    v.setValue(2);
    EXPECT_EQ(undo.undoCount(), 2);
    undo.beginUndoGrouping();
    v.setValue(3);
    v.setValue(4);
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoCount(), 3);
    undo.undo();
    // The third step goes back from 4 over 3 to 2.
    EXPECT_EQ(v.value(), 2);
}

TEST(UndoManager, LevelsOfUndoDropsTheOldestSteps)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    undo.setLevelsOfUndo(2);
    Value v(&undo);
    for (int i = 1; i <= 4; ++i)
        v.setValue(i);
    // Four steps were made: 0 to 1, 1 to 2, 2 to 3 and 3 to 4. The first two are gone, so undo can
    // go back no further than 2.
    EXPECT_EQ(undo.undoCount(), 2);
    undo.undo();
    undo.undo();
    undo.undo(); // nothing left: no effect
    EXPECT_EQ(v.value(), 2);
}

TEST(UndoManager, RemoveAllActionsInsideOpenGroupsKeepsThemUsable)
{
    UndoManager undo;
    Value v(&undo);
    undo.beginUndoGrouping();
    v.setValue(1);
    undo.beginUndoGrouping();
    v.setValue(2);
    // Drops the actions but keeps the groups open, so that the two endUndoGrouping calls below
    // still find their partners. Just the change from 2 to 3 is recorded afterwards, which is why
    // undo gives 2.
    undo.removeAllActions();
    v.setValue(3);
    undo.endUndoGrouping();
    undo.endUndoGrouping();
    endEventLoopTurn();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoCount(), 1);
    undo.undo();
    EXPECT_EQ(v.value(), 2);
}

TEST(UndoManager, SignalsFollowTheDocumentChangeCount)
{
    UndoManager undo;
    QSignalSpy closed(&undo, &UndoManager::didCloseUndoGroup);
    QSignalSpy undone(&undo, &UndoManager::didUndoChange);
    QSignalSpy redone(&undo, &UndoManager::didRedoChange);
    Value v(&undo);
    v.setValue(1);
    endEventLoopTurn();
    undo.undo();
    undo.redo();
    // A listener that adds 1 on close, takes 1 off on undo and adds 1 on redo ends at 1 here; a
    // close signal from undo or redo would count a change twice.
    EXPECT_EQ(closed.count(), 1) << "undo and redo close their own groups silently";
    EXPECT_EQ(undone.count(), 1);
    EXPECT_EQ(redone.count(), 1);
}

namespace {

// Sets the values one event-loop turn each, as keystrokes arrive, inside the run `run`.
void typeInRun(Value& v, quint64 run, std::initializer_list<int> values)
{
    for (const int value : values) {
        // The scope lives to the end of the loop body, so the turn ends while it is still active.
        // It is given the run number and no manager.
        const UndoManager::CoalescingScope scope(run);
        v.setValue(value);
        endEventLoopTurn();
    }
}

} // namespace

TEST(UndoManager, ARunOfEditsIsOneStepThatUndoesAndRedoesWhole)
{
    UndoManager undo;
    Value v(&undo, QStringLiteral("Typing"));
    QSignalSpy closed(&undo, &UndoManager::didCloseUndoGroup);
    typeInRun(v, 7, {1, 2, 3});
    EXPECT_EQ(undo.undoCount(), 1);
    // The second and third turn join the step that the first one closed, and joining sends no
    // further signal.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Typing"));

    undo.undo();
    EXPECT_EQ(v.value(), 0);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(v.value(), 3);
    undo.undo();
    EXPECT_EQ(v.value(), 0);
}

TEST(UndoManager, ARunIsBrokenByAnotherStepUndoOrABreak)
{
    struct Case
    {
        const char* name;
        // Runs between two halves of run 7. The first half makes one step; the second joins it if
        // nothing came between, else it starts another. A change to the other value adds its own
        // step: 1 + 1 + 1 = 3.
        std::function<void(UndoManager&, Value& other)> between;
        int steps;
    };
    const std::vector<Case> cases {
        {"nothing", [](UndoManager&, Value&) {}, 1},
        {"a change outside the run",
         [](UndoManager&, Value& other) {
             other.setValue(9);
             endEventLoopTurn();
         },
         3},
        {"a change of another run", [](UndoManager&, Value& other) { typeInRun(other, 8, {9}); }, 3},
        {"a break", [](UndoManager& undo, Value&) { undo.breakCoalescing(); }, 2},
        {"undo and redo",
         [](UndoManager& undo, Value&) {
             undo.undo();
             undo.redo();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoManager undo;
        Value v(&undo);
        Value other(&undo);
        typeInRun(v, 7, {1, 2});
        c.between(undo, other);
        typeInRun(v, 7, {3, 4});
        EXPECT_EQ(undo.undoCount(), c.steps);
        // Undoing everything shows that no previous value is lost, wherever the steps are split.
        while (undo.canUndo())
            undo.undo();
        EXPECT_EQ(v.value(), 0);
        EXPECT_EQ(other.value(), 0);
    }
}

TEST(UndoManager, AStepMixingARunWithOtherChangesJoinsNothing)
{
    UndoManager undo;
    Value v(&undo);
    Value other(&undo);
    typeInRun(v, 7, {1});
    {
        // This scope ends before the turn does, so the change to other lands in the same group but
        // outside the run.
        const UndoManager::CoalescingScope scope(7);
        v.setValue(2);
    }
    other.setValue(5);
    endEventLoopTurn();
    typeInRun(v, 7, {3});
    // The mixed step neither joins the one before it nor lets the next edit of run 7 join it. The
    // first undo takes v from 3 to 2, the second takes v from 2 to 1 together with other from 5 to
    // 0.
    EXPECT_EQ(undo.undoCount(), 3);
    undo.undo();
    EXPECT_EQ(v.value(), 2);
    undo.undo();
    EXPECT_EQ(v.value(), 1);
    EXPECT_EQ(other.value(), 0);
}
