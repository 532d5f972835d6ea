#pragma once

#include <QObject>

namespace wux {

class ContentItem;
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

    // Makes the item's QR text the displayed text. Nothing happens without an item or for an item
    // that has no QR text of its own (a contact part). The text is set on every call.
    void refreshDisplayedContent(const ContentItem* item);

protected:
    // Stores the text shown and encoded for the document; its observers are told on every call.
    virtual void setDisplayedText(const QString& text) = 0;
};

} // namespace wux
