#pragma once

#include "platform/Binder.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAbstractButton;

namespace wux {

class ContentItem;
class Document;
class FoldGroup;
class Model;

// Base of the editor panes and of the customisation pane. It finds the document of the window it
// lies in, hands its represented object (the document's model) to its child panes and to its
// binder, folds optional groups, and, whenever it is shown, makes its item's text the document's
// displayed text.
class BaseViewController : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(
        QObject* representedObject READ representedObject WRITE setRepresentedObject NOTIFY representedObjectChanged)

public:
    explicit BaseViewController(QWidget* parent = nullptr);
    ~BaseViewController() override;

    QObject* representedObject() const { return m_representedObject; }
    // Stores the object (any object; null too), makes it the binder's root and hands it to every
    // child pane added so far. A pane added later gets nothing until it is set again.
    Q_INVOKABLE void setRepresentedObject(QObject* representedObject);

    // The represented object when it is the document's model; null otherwise.
    Model* model() const;

    // The item this pane edits; null for a pane without one (the customisation pane) and while
    // there is no model. Read on every call.
    virtual ContentItem* contentItem() const { return nullptr; }

    // The document of the window that holds this pane's parent, looked up on every call; null
    // while the pane has no parent, the parent is in no document window, or the window has no
    // document yet.
    Document* document() const;

    // The panes inside this one, which get its represented object when it is set.
    virtual void addChildViewController(BaseViewController* child);
    std::vector<BaseViewController*> childViewControllers() const;

    // The bindings of the pane's controls; their root is the represented object.
    Binder& binder() { return m_binder; }

    // A folding group of this pane, folded at once, with the group's "add" title on the button.
    FoldGroup* addFoldGroup(QWidget* group, QAbstractButton* button, const QString& addTitle);
    // Unfolds (folds) one of this pane's groups and gives its button the title; nothing for a
    // group that is not one of them.
    void showStackView(QWidget* group, QAbstractButton* button, const QString& title);
    void hideStackView(QWidget* group, QAbstractButton* button, const QString& title);
    // The fold animation of every group of this pane, those added later too.
    void setFoldAnimationDuration(int milliseconds);

Q_SIGNALS:
    void representedObjectChanged();

protected:
    // A show that is not the window coming back (from minimised) refreshes the displayed text.
    void showEvent(QShowEvent* event) override;

private:
    FoldGroup* foldGroupOf(QWidget* group, QAbstractButton* button) const;

    QPointer<QObject> m_representedObject;
    std::vector<QPointer<BaseViewController>> m_children;
    std::vector<FoldGroup*> m_foldGroups;
    int m_foldDuration;
    Binder m_binder;
};

} // namespace wux
