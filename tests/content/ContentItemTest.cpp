/*
 * Checks how a content item passes a change on: a setter stores its value, registers the previous
 * one for undo and posts the change, which puts the item's QR text into the attached document. A
 * part has no such text, so its changes travel through the parent item. Without a document the
 * value is just stored. The tests end the event loop turn between edits and then count one undo
 * step for each.
 */
#include "content/ContentItem.h"
#include "support/TestSupport.h"
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace wux {
namespace {

// A minimal top-level item with one undoable text field and a part-like child.
class Note : public ContentItem, public QRStringConvertible
{
public:
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        QString previous = std::exchange(m_text, text);
        // Undo calls setText itself with the old value, so that call registers the opposite step,
        // which redo then runs.
        registerUndo(&Note::setText, previous);
        postChange();
    }
    QString qrString() const override { return u"NOTE:"_s + m_text; }

private:
    QString m_text;
};

class Fragment : public ContentItem, public ContactQRStringConvertible
{
public:
    void touch() { partDidChange(); }
};

TEST(ContentItem, SetterRefreshesEveryTimeAndUndoRestores)
{
    test::ContentTestDocument doc;
    Note note;
    note.setDocument(&doc);

    note.setText(u"a"_s);
    test::endEventLoopTurn();
    note.setText(u"a"_s);
    test::endEventLoopTurn();
    // The second call sets an equal text, yet it counts as a refresh and as an undo step.
    EXPECT_EQ(doc.refreshCount, 2);
    EXPECT_EQ(doc.displayedText, u"NOTE:a"_s);
    EXPECT_EQ(doc.undo()->undoCount(), 2);

    note.setText(u"b"_s);
    test::endEventLoopTurn();
    doc.undo()->undo();
    EXPECT_EQ(note.text(), u"a"_s);
    // No event loop turn ends after the undo, so the refresh has to happen within the undo call.
    EXPECT_EQ(doc.displayedText, u"NOTE:a"_s);
    doc.undo()->redo();
    EXPECT_EQ(note.text(), u"b"_s);
    EXPECT_EQ(doc.displayedText, u"NOTE:b"_s);
}

TEST(ContentItem, WithoutDocumentNothingIsRefreshedOrRegistered)
{
    Note note;
    note.setText(u"x"_s);
    EXPECT_EQ(note.text(), u"x"_s);

    // Held by pointer so that the document can be destroyed while the note is still in use.
    auto doc = std::make_unique<test::ContentTestDocument>();
    note.setDocument(doc.get());
    doc.reset();
    note.setText(u"y"_s); // the document is gone: only stores
    EXPECT_EQ(note.text(), u"y"_s);
}

TEST(ContentItem, PartChangeRefreshesWithTheOwnersWholeText)
{
    test::ContentTestDocument doc;
    Note owner;
    owner.setDocument(&doc);
    Fragment part;
    part.setDocument(&doc);

    part.touch(); // no parent yet
    EXPECT_EQ(doc.refreshCount, 0);

    part.setContentParent(&owner);
    part.touch();
    EXPECT_EQ(doc.refreshCount, 1);
    // The owner's text is empty, so only its prefix is shown.
    EXPECT_EQ(doc.displayedText, u"NOTE:"_s);

    // Any argument refreshes with the receiver; a part itself has no QR text.
    owner.contentDidChange(nullptr);
    EXPECT_EQ(doc.refreshCount, 2);
    doc.refreshDisplayedContent(&part);
    doc.refreshDisplayedContent(nullptr);
    EXPECT_EQ(doc.refreshCount, 2);
}

TEST(ContentItem, DebugDescriptionEscapes)
{
    const struct
    {
        QString input;
        QString expected;
    } cases[] = {
        {u""_s, u"\"\""_s},
        {u"plain"_s, u"\"plain\""_s},
        {u"a\"b\\c"_s, u"\"a\\\"b\\\\c\""_s},
        {u"l1\nl2\r\t"_s, u"\"l1\\nl2\\r\\t\""_s},
        {u"it's"_s, u"\"it\\'s\""_s},
        {QString(QChar(0x1b)) + QChar(u'\0'), u"\"\\u{1B}\\0\""_s},
        // Other ASCII controls always take two hexadecimal digits; controls beyond ASCII stay.
        {u"\u0007\u0001\u007f"_s, u"\"\\u{07}\\u{01}\\u{7F}\""_s},
        {u"a\u0085b"_s, u"\"a\u0085b\""_s},
        {u"Grüße 日本"_s, u"\"Grüße 日本\""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(debugDescription(c.input), c.expected) << c.input.toStdString();
}

} // namespace
} // namespace wux
