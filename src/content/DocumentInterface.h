#pragma once

#include <QObject>

namespace wux {

class UndoManager;

// What the model objects need of the document that holds them. The document implements it;
// model objects keep a weak link (QPointer) to it, so a closed document is simply gone.
class DocumentInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DocumentInterface() override;

    // The document's undo manager; null when it has none.
    virtual UndoManager* undoManager() const = 0;
};

} // namespace wux
