#pragma once

#include "DocumentInterface.h"
#include "platform/Diagnostics.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace wux {

class UndoManager;

// An item with a QR text: the exact text it encodes, computed on every read.
class QRStringConvertible
{
public:
    virtual ~QRStringConvertible();
    virtual QString qrString() const = 0;
};

// Marks the four parts of a contact. The contact builds its card from the parts' fragment builders
// directly, so the mark carries no behaviour.
class ContactQRStringConvertible
{
public:
    virtual ~ContactQRStringConvertible();
};

// Base of every content item and of the parts of the composite items. Holds the weak link to the
// document; parts also hold a weak link to the item that owns them.
class ContentItem : public QObject
{
    Q_OBJECT

public:
    explicit ContentItem(QObject* parent = nullptr);
    ~ContentItem() override;

    DocumentInterface* document() const { return m_document; }
    void setDocument(DocumentInterface* document) { m_document = document; }

    // A part of this item changed: the displayed text becomes this item's whole QR text.
    // The argument is not used.
    virtual void contentDidChange(QObject* part);

    // The item that owns this part (a calendar event or a contact); null for top-level items.
    ContentItem* contentParent() const { return m_contentParent; }
    void setContentParent(ContentItem* owner) { m_contentParent = owner; }

protected:
    // The undo manager of the linked document; null without a live document or manager.
    UndoManager* undoManager() const;

    // Registers an unnamed undo step with this item as its target. Nothing without an undo manager.
    void registerUndo(std::function<void()> action);

    // Registers the step that calls `setter` again with `previous`.
    template <typename Self, typename Arg, typename T> void registerUndo(void (Self::*setter)(Arg), T previous)
    {
        auto* self = static_cast<Self*>(this);
        registerUndo([self, setter, previous] { (self->*setter)(previous); });
    }

    // The step after every change of a top-level item's field: the debug line, then the refresh
    // of the document's displayed text.
    void postChange();

    // The debug line of the post-change step: the debug form of the QR text. An item whose text
    // holds a secret overrides it; an item that writes nothing returns an empty text.
    virtual QString changeDiagnostic() const;

    // The step after every change of a part's field: tells the owning item.
    void partDidChange();

private:
    QPointer<DocumentInterface> m_document;
    QPointer<ContentItem> m_contentParent;
};

// The text in double quotes with quotes, backslashes and control characters escaped by a backslash.
QString debugDescription(const QString& text);

} // namespace wux
