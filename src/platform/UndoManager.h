#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace wux {

// An undo manager with the desktop document semantics:
// - a change registers the action that reverts it; while undoing, registrations form the redo
//   step, and while redoing they form the undo step again;
// - registrations are collected in groups; with grouping by event (the default) every
//   event-loop turn that registers anything is one top-level group, and explicit groups nest
//   inside it;
// - a top-level group carries the last action name set while it was open; steps without a name
//   show the plain "Undo" / "Redo" titles;
// - a new registration outside undo and redo clears the redo steps;
// - registrations made inside a run of edits (CoalescingScope) join the newest step when it comes
//   from the same run, so a run of typing is undone at once.
class UndoManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stateChanged)
    Q_PROPERTY(QString undoMenuItemTitle READ undoMenuItemTitle NOTIFY stateChanged)
    Q_PROPERTY(QString redoMenuItemTitle READ redoMenuItemTitle NOTIFY stateChanged)

public:
    using Action = std::function<void()>;

    // Marks the registrations made while it lives, on any undo manager of this thread, as part of
    // the run of edits `run` (0: no run). A top-level step whose registrations all come from one
    // run joins the newest undo step when that step came from the same run and nothing was
    // registered, undone or redone since; it counts as no new step (no didCloseUndoGroup).
    class CoalescingScope
    {
    public:
        explicit CoalescingScope(quint64 run);
        ~CoalescingScope();
        CoalescingScope(const CoalescingScope&) = delete;
        CoalescingScope& operator=(const CoalescingScope&) = delete;

    private:
        quint64 m_previous;
    };

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Registers the action that undoes a change just made to `target`. The action is skipped
    // when the target no longer exists.
    void registerUndo(QObject* target, Action action);
    // Names the top-level group being built (or the newest step when none is open); nothing while
    // registration is disabled.
    void setActionName(const QString& name);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;

    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent);

    void undo();
    void redo();
    // Undoes the newest group without closing an open top-level group first.
    void undoNestedGroup();

    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const { return m_state == State::Undoing; }
    bool isRedoing() const { return m_state == State::Redoing; }

    QString undoActionName() const;
    QString redoActionName() const;
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disableCount == 0; }

    // The next registration starts a new step even inside the same run of edits (a document
    // breaks runs when it writes its file, so what follows counts as a change again).
    void breakCoalescing() { m_lastRun = 0; }

    void removeAllActions();
    void removeAllActionsWithTarget(QObject* target);

    // 0 keeps every step.
    int levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    // Number of top-level steps on each stack.
    int undoCount() const { return static_cast<int>(m_undoStack.size()); }
    int redoCount() const { return static_cast<int>(m_redoStack.size()); }

Q_SIGNALS:
    void stateChanged();
    void didOpenUndoGroup();
    // A top-level group was closed and kept as a new step (not while undoing or redoing).
    void didCloseUndoGroup();
    void willUndoChange();
    void didUndoChange();
    void willRedoChange();
    void didRedoChange();

private:
    struct Group;
    struct Entry
    {
        QPointer<QObject> target;
        bool hasTarget = false;
        Action action;
        std::unique_ptr<Group> group;
    };
    struct Group
    {
        Group* parent = nullptr;
        std::vector<Entry> entries;
        QString actionName;
        // Top-level groups: the run of edits all their registrations came from, 0 for none or
        // several.
        quint64 run = 0;
        bool tagged = false;
        bool isEmpty() const;
        void perform();
        void removeTarget(QObject* target);
    };
    enum class State { Normal, Undoing, Redoing };

    std::vector<std::unique_ptr<Group>>& stackForRegistration();
    void openGroup();
    void closeGroup();
    void ensureEventGroup();
    void tagOpenTop();
    void trimUndoStack();
    void performGroupFrom(std::vector<std::unique_ptr<Group>>& from, State state);

    std::vector<std::unique_ptr<Group>> m_undoStack;
    std::vector<std::unique_ptr<Group>> m_redoStack;
    std::unique_ptr<Group> m_openTop;
    Group* m_current = nullptr;
    int m_level = 0;
    State m_state = State::Normal;
    bool m_groupsByEvent = true;
    bool m_eventGroupOpen = false;
    quint64 m_eventGeneration = 0;
    int m_disableCount = 0;
    int m_levelsOfUndo = 0;
    // The run of edits the newest undo step came from while later ones may still join it.
    quint64 m_lastRun = 0;
};

} // namespace wux
