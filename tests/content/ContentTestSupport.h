#pragma once

#include "content/DocumentInterface.h"
#include "platform/UndoManager.h"

#include <QString>

namespace wux::test {

// A document as the content items see it: an undo manager and the displayed text with a count of
// how often it was set.
class ContentTestDocument : public DocumentInterface
{
public:
    UndoManager* undoManager() const override { return m_undo; }
    UndoManager* undo() { return m_undo; }

    QString displayedText;
    int refreshCount = 0;

protected:
    void setDisplayedText(const QString& text) override
    {
        displayedText = text;
        ++refreshCount;
    }

private:
    UndoManager* m_undo = new UndoManager(this);
};

} // namespace wux::test
