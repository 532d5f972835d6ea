#pragma once

#include "content/DocumentInterface.h"
#include "platform/UndoManager.h"

#include <QObject>
#include <QPointer>

#include <utility>

namespace wux {

// Base of the design objects: the weak link to the document and the undo step of a setter.
class DesignObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DesignObject() override;

    DocumentInterface* document() const { return m_document; }
    void setDocument(DocumentInterface* document) { m_document = document; }

protected:
    // The undo manager of the linked document; null without a live document or manager.
    UndoManager* undoManager() const;

    // Registers the step that calls `setter` again with `previous`, and names it when a name is
    // given. Without an undo manager nothing happens.
    template <typename Self, typename Arg, typename T>
    void registerUndo(void (Self::*setter)(Arg), T previous, const QString& actionName = {})
    {
        UndoManager* undo = undoManager();
        if (!undo)
            return;
        auto* self = static_cast<Self*>(this);
        undo->registerUndo(this, [self, setter, previous] { (self->*setter)(previous); });
        if (!actionName.isEmpty())
            undo->setActionName(actionName);
    }

    // The whole setter: stores `value`, registers the step back to the previous value, announces
    // the change.
    template <typename Self, typename Arg, typename T>
    void store(T& field, T value, void (Self::*setter)(Arg), void (Self::*changed)(), const QString& actionName = {})
    {
        T previous = std::exchange(field, std::move(value));
        registerUndo(setter, std::move(previous), actionName);
        Q_EMIT(static_cast<Self*>(this)->*changed)();
    }

    void beginUndoGroup();
    void endUndoGroup();
    void setUndoActionName(const QString& name);

private:
    QPointer<DocumentInterface> m_document;
};

} // namespace wux
