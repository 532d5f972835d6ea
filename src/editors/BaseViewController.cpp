/*
 * Connects an editor pane with the object it edits and the document around it. A new represented
 * object goes to the binder first, then down through the child panes, and is announced last.
 * Showing the pane takes its content item to the document, which is looked up at that moment. The
 * fold groups are kept in a list, so that they can be found by group and button and share one
 * animation duration.
 */
#include "BaseViewController.h"

#include "FoldGroup.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/Model.h"

#include <QShowEvent>

namespace wux {

BaseViewController::BaseViewController(QWidget* parent)
    : QWidget(parent)
    , m_foldDuration(FoldGroup::defaultDuration)
{
}

BaseViewController::~BaseViewController() = default;

void BaseViewController::setRepresentedObject(QObject* representedObject)
{
    m_representedObject = representedObject;
    m_binder.setRoot(representedObject);
    // The pointers are guarded: a child that was destroyed reads as null and is skipped, while its
    // entry stays in the list.
    for (const QPointer<BaseViewController>& child : m_children) {
        if (child)
            child->setRepresentedObject(representedObject);
    }
    // Announced even when the same object is set again, which is also how a child added later can
    // be reached.
    Q_EMIT representedObjectChanged();
}

Model* BaseViewController::model() const
{
    return qobject_cast<Model*>(m_representedObject);
}

Document* BaseViewController::document() const
{
    // Through the parent's window, as the pane itself may not be placed yet.
    const QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    const DocumentWindowController* controller = DocumentWindowController::forWindow(parent->window());
    return controller ? controller->document() : nullptr;
}

void BaseViewController::addChildViewController(BaseViewController* child)
{
    if (child)
        m_children.emplace_back(child);
}

std::vector<BaseViewController*> BaseViewController::childViewControllers() const
{
    std::vector<BaseViewController*> children;
    for (const QPointer<BaseViewController>& child : m_children) {
        if (child)
            children.push_back(child);
    }
    return children;
}

FoldGroup* BaseViewController::addFoldGroup(QWidget* group, QAbstractButton* button, const QString& addTitle)
{
    auto* fold = new FoldGroup(group, button, addTitle, this);
    fold->setDuration(m_foldDuration);
    m_foldGroups.push_back(fold);
    return fold;
}

// Both the group and the button must match. A known group given with another button yields null,
// and then showStackView() and hideStackView() do nothing.
FoldGroup* BaseViewController::foldGroupOf(QWidget* group, QAbstractButton* button) const
{
    for (FoldGroup* fold : m_foldGroups) {
        if (fold->group() == group && fold->button() == button)
            return fold;
    }
    return nullptr;
}

void BaseViewController::showStackView(QWidget* group, QAbstractButton* button, const QString& title)
{
    if (FoldGroup* fold = foldGroupOf(group, button))
        fold->unfold(title);
}

void BaseViewController::hideStackView(QWidget* group, QAbstractButton* button, const QString& title)
{
    if (FoldGroup* fold = foldGroupOf(group, button))
        fold->fold(title);
}

void BaseViewController::setFoldAnimationDuration(int milliseconds)
{
    m_foldDuration = milliseconds;
    for (FoldGroup* fold : m_foldGroups)
        fold->setDuration(milliseconds);
}

void BaseViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system and not from a show() call in the
    // program.
    if (event->spontaneous())
        return;
    const ContentItem* item = contentItem();
    if (!item)
        return;
    if (Document* document = this->document())
        document->refreshDisplayedContent(item);
}

} // namespace wux
