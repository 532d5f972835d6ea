/*
 * Reaches the undo manager through the weak document link anew on each call, so grouping and
 * naming quietly do nothing once the document is gone.
 */
#include "DesignObject.h"

namespace wux {

DesignObject::~DesignObject() = default;

UndoManager* DesignObject::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

void DesignObject::beginUndoGroup()
{
    if (UndoManager* undo = undoManager())
        undo->beginUndoGrouping();
}

void DesignObject::endUndoGroup()
{
    if (UndoManager* undo = undoManager())
        undo->endUndoGrouping();
}

void DesignObject::setUndoActionName(const QString& name)
{
    if (UndoManager* undo = undoManager())
        undo->setActionName(name);
}

} // namespace wux
