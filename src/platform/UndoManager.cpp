/*
 * Keeps two stacks of steps, one to undo and one to redo, and a tree of open groups that collects
 * the registered actions. Registrations go into the innermost open group. When the outermost one
 * closes, it is dropped if empty, merged into the newest undo step if both come from the same run,
 * or pushed on the stack the current state selects. Undoing and redoing share one path: it takes a
 * step off its stack, opens a group and runs the actions, so what they register becomes the
 * opposite step.
 */
#include "UndoManager.h"

#include "Diagnostics.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace wux {

namespace {
// tagOpenTop() copies this into the open step at registration, so a scope has to be alive when the
// action is registered, not when the group closes.
thread_local quint64 currentRun = 0;
}

// Remembers the run it replaces, so scopes nest: run 5 opened inside run 3 gives 3 back when it
// ends.
UndoManager::CoalescingScope::CoalescingScope(quint64 run)
    : m_previous(std::exchange(currentRun, run))
{
}

UndoManager::CoalescingScope::~CoalescingScope()
{
    currentRun = m_previous;
}

bool UndoManager::Group::isEmpty() const
{
    // An action counts as content even when its target is gone; a group holding nothing but empty
    // groups counts as empty.
    return std::all_of(entries.begin(), entries.end(),
                       [](const Entry& e) { return e.group ? e.group->isEmpty() : false; });
}

void UndoManager::Group::perform()
{
    // Newest first: the registrations of one group revert in the opposite order.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->group) {
            // A nested group is reverted as a whole at its own place in the reversed order.
            it->group->perform();
        } else if (!it->hasTarget || it->target) {
            it->action();
        }
    }
}

void UndoManager::Group::removeTarget(QObject* target)
{
    // Entries registered without a target also hold a null pointer; testing hasTarget keeps them
    // when this is called with null.
    std::erase_if(entries, [target](const Entry& e) { return !e.group && e.hasTarget && e.target == target; });
    for (Entry& e : entries) {
        if (e.group)
            e.group->removeTarget(target);
    }
}

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
{
}

UndoManager::~UndoManager() = default;

int UndoManager::groupingLevel() const
{
    return m_level;
}

void UndoManager::setGroupsByEvent(bool groupsByEvent)
{
    m_groupsByEvent = groupsByEvent;
}

std::vector<std::unique_ptr<UndoManager::Group>>& UndoManager::stackForRegistration()
{
    return m_state == State::Undoing ? m_redoStack : m_undoStack;
}

void UndoManager::openGroup()
{
    auto group = std::make_unique<Group>();
    // The parent link does not own. A nested group is owned by an entry of its parent and the
    // outermost by m_openTop, and its heap address stays valid when those entries move.
    group->parent = m_current;
    Group* raw = group.get();
    if (m_current) {
        Entry entry;
        entry.group = std::move(group);
        m_current->entries.push_back(std::move(entry));
    } else {
        m_openTop = std::move(group);
    }
    m_current = raw;
    ++m_level;
    Q_EMIT didOpenUndoGroup();
}

void UndoManager::closeGroup()
{
    // A group must be open: m_current is used without a test.
    Group* closing = m_current;
    m_current = closing->parent;
    --m_level;
    if (m_current) {
        // A nested group that registered nothing leaves no trace in its parent.
        if (closing->isEmpty())
            std::erase_if(m_current->entries, [closing](const Entry& e) { return e.group.get() == closing; });
        return;
    }
    // By now m_current is null, the level is 0 and m_openTop is given up, so slots called from
    // here on see no open group.
    std::unique_ptr<Group> top = std::move(m_openTop);
    if (top->isEmpty())
        return;
    // With run 7, the first letter typed pushes a step and sets m_lastRun to 7; the next letter's
    // group also has run 7, so its entries join that step and one undo reverts both.
    if (m_state == State::Normal && top->run != 0 && top->run == m_lastRun && !m_undoStack.empty()) {
        // The next change of a run of edits: undone together with the run's step.
        Group* step = m_undoStack.back().get();
        for (Entry& entry : top->entries) {
            // The old top-level group dies on return, so nested groups must point to their new
            // parent.
            if (entry.group)
                entry.group->parent = step;
            step->entries.push_back(std::move(entry));
        }
        if (step->actionName.isEmpty())
            step->actionName = top->actionName;
        Q_EMIT stateChanged();
        return;
    }
    // A step without a run stores 0 here, which ends the run before it.
    if (m_state == State::Normal)
        m_lastRun = top->run;
    stackForRegistration().push_back(std::move(top));
    if (m_state == State::Normal) {
        trimUndoStack();
        Q_EMIT didCloseUndoGroup();
    }
    Q_EMIT stateChanged();
}

void UndoManager::tagOpenTop()
{
    // Steps built while undoing or redoing stay untagged and keep run 0.
    if (!m_openTop || m_state != State::Normal)
        return;
    if (!m_openTop->tagged) {
        m_openTop->tagged = true;
        m_openTop->run = currentRun;
    } else if (m_openTop->run != currentRun) {
        // Registrations from runs 5 and 5 leave 5; from 5 and 8 they leave 0, and no later
        // registration brings a run back.
        m_openTop->run = 0;
    }
}

void UndoManager::ensureEventGroup()
{
    if (!m_groupsByEvent || m_level > 0 || m_state != State::Normal)
        return;
    openGroup();
    m_eventGroupOpen = true;
    // If undo() closes this group and a new one opens in the same turn, the first timer finds an
    // older generation and leaves the new group alone. The level test stops it from closing a
    // nested group instead.
    const quint64 generation = ++m_eventGeneration;
    // Closes the group at the end of this event-loop turn, unless undo closed it already.
    QTimer::singleShot(0, this, [this, generation] {
        if (m_eventGroupOpen && generation == m_eventGeneration && m_level == 1) {
            m_eventGroupOpen = false;
            closeGroup();
        }
    });
}

void UndoManager::beginUndoGrouping()
{
    ensureEventGroup();
    openGroup();
}

void UndoManager::endUndoGrouping()
{
    if (m_level == 0) {
        writeDiagnosticLine(QByteArrayLiteral("UndoManager: endUndoGrouping called without an open group"));
        return;
    }
    // Level 1 may be the event group itself; clearing the flag makes its pending timer do nothing.
    if (m_level == 1)
        m_eventGroupOpen = false;
    closeGroup();
}

void UndoManager::registerUndo(QObject* target, Action action)
{
    if (!isUndoRegistrationEnabled() || !action)
        return;
    // Redoing must not clear the stack, because the remaining redo steps still wait there.
    if (m_state == State::Normal && !m_redoStack.empty()) {
        m_redoStack.clear();
        Q_EMIT stateChanged();
    }
    ensureEventGroup();
    if (m_level == 0) {
        // Grouping by event is off and no group is open: the step is a group of its own.
        openGroup();
        Entry entry;
        entry.target = target;
        entry.hasTarget = target != nullptr;
        entry.action = std::move(action);
        m_current->entries.push_back(std::move(entry));
        // Must come before closeGroup(), which reads the run to decide about merging.
        tagOpenTop();
        closeGroup();
        return;
    }
    Entry entry;
    entry.target = target;
    entry.hasTarget = target != nullptr;
    entry.action = std::move(action);
    m_current->entries.push_back(std::move(entry));
    tagOpenTop();
}

void UndoManager::setActionName(const QString& name)
{
    // Nothing is being recorded: a name now would rename an older, unrelated step.
    if (!isUndoRegistrationEnabled())
        return;
    // While undoing or redoing, performGroupFrom() later replaces this name with that of the step
    // it performed.
    if (m_openTop) {
        m_openTop->actionName = name;
    } else {
        auto& stack = stackForRegistration();
        if (!stack.empty())
            stack.back()->actionName = name;
    }
    Q_EMIT stateChanged();
}

void UndoManager::performGroupFrom(std::vector<std::unique_ptr<Group>>& from, State state)
{
    // Owned locally while its actions run, as those may change the stacks.
    std::unique_ptr<Group> group = std::move(from.back());
    from.pop_back();
    m_lastRun = 0;
    const QString name = group->actionName;

    m_state = state;
    openGroup();
    group->perform();
    // The step built while performing lands on the opposite stack, under the same name.
    Group* built = m_current;
    // Asked before closeGroup(), which destroys an empty group. Without this answer, an older step
    // on the opposite stack would be renamed below.
    const bool keep = !built->isEmpty();
    closeGroup();
    // Reset only after closeGroup(), which picks the stack by the state.
    m_state = State::Normal;

    auto& opposite = state == State::Undoing ? m_redoStack : m_undoStack;
    if (keep && !opposite.empty())
        opposite.back()->actionName = name;
    // closeGroup() trims only in the normal state, so a redone step is counted here.
    if (state == State::Redoing)
        trimUndoStack();
}

void UndoManager::undo()
{
    if (m_level == 1) {
        m_eventGroupOpen = false;
        closeGroup();
    } else if (m_level > 1) {
        writeDiagnosticLine(QByteArrayLiteral("UndoManager: undo called inside a nested group"));
        return;
    }
    undoNestedGroup();
}

void UndoManager::undoNestedGroup()
{
    if (m_undoStack.empty() || m_state != State::Normal || m_level != 0)
        return;
    // isUndoing() is still false in slots of this signal. The final stateChanged() is needed
    // because closeGroup() sends its own before the redo step has its name.
    Q_EMIT willUndoChange();
    performGroupFrom(m_undoStack, State::Undoing);
    Q_EMIT didUndoChange();
    Q_EMIT stateChanged();
}

void UndoManager::redo()
{
    if (m_level > 0) {
        // Unlike undo(), this closes only the event group and refuses an explicit one.
        if (m_level == 1 && m_eventGroupOpen) {
            m_eventGroupOpen = false;
            closeGroup();
        } else {
            writeDiagnosticLine(QByteArrayLiteral("UndoManager: redo called inside a group"));
            return;
        }
    }
    if (m_redoStack.empty() || m_state != State::Normal)
        return;
    Q_EMIT willRedoChange();
    performGroupFrom(m_redoStack, State::Redoing);
    Q_EMIT didRedoChange();
    Q_EMIT stateChanged();
}

bool UndoManager::canUndo() const
{
    // An open group with content counts, since undo() closes it first.
    return !m_undoStack.empty() || (m_openTop && !m_openTop->isEmpty());
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

QString UndoManager::undoActionName() const
{
    if (m_openTop && !m_openTop->isEmpty() && m_state == State::Normal)
        return m_openTop->actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back()->actionName;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back()->actionName;
}

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? tr("Undo") : tr("Undo %1").arg(name);
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? tr("Redo") : tr("Redo %1").arg(name);
}

void UndoManager::disableUndoRegistration()
{
    ++m_disableCount;
}

void UndoManager::enableUndoRegistration()
{
    // A surplus call is ignored; a negative count would read as disabled.
    if (m_disableCount > 0)
        --m_disableCount;
}

void UndoManager::removeAllActions()
{
    m_lastRun = 0;
    m_undoStack.clear();
    m_redoStack.clear();
    // Open groups stay open for the callers that will end them; only their recorded steps go.
    for (Group* g = m_current; g; g = g->parent) {
        Group* child = nullptr;
        // Finds the open group directly below g. With action A and open group G in the top group,
        // G is emptied first, then A is erased while G stays, because m_current still points into
        // it.
        for (Group* c = m_current; c && c != g; c = c->parent)
            child = c;
        std::erase_if(g->entries, [child](const Entry& e) { return !child || e.group.get() != child; });
    }
    Q_EMIT stateChanged();
}

void UndoManager::removeAllActionsWithTarget(QObject* target)
{
    auto prune = [target](std::vector<std::unique_ptr<Group>>& stack) {
        for (auto& g : stack)
            g->removeTarget(target);
        std::erase_if(stack, [](const std::unique_ptr<Group>& g) { return g->isEmpty(); });
    };
    prune(m_undoStack);
    prune(m_redoStack);
    // The newest step may now be a different one, so nothing may join it.
    m_lastRun = 0;
    Q_EMIT stateChanged();
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levelsOfUndo = std::max(0, levels);
    trimUndoStack();
}

void UndoManager::trimUndoStack()
{
    if (m_levelsOfUndo <= 0)
        return;
    // The oldest steps are at the front: a limit of 2 turns A, B, C into B, C. On the redo stack
    // the front is the step that would be redone last.
    while (static_cast<int>(m_undoStack.size()) > m_levelsOfUndo)
        m_undoStack.erase(m_undoStack.begin());
    while (static_cast<int>(m_redoStack.size()) > m_levelsOfUndo)
        m_redoStack.erase(m_redoStack.begin());
}

} // namespace wux
