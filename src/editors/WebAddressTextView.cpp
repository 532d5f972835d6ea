/*
 * Edits a web address as plain text and separates the user's changes from those of the model.
 * Every change raises textChanged(), which is passed on as textEdited() unless setAddress() has
 * raised its flag.
 */
#include "WebAddressTextView.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextCursor>

namespace wux {

using namespace Qt::StringLiterals;

WebAddressTextView::WebAddressTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingAddress)
            Q_EMIT textEdited();
    });
}

WebAddressTextView::~WebAddressTextView() = default;

void WebAddressTextView::setAddress(const QString& address)
{
    // setPlainText() resets the cursor and the undo history, so an unchanged text is left alone.
    if (address == toPlainText())
        return;
    m_settingAddress = true;
    setPlainText(address);
    m_settingAddress = false;
}

void WebAddressTextView::insertReplacingAll(const QString& text)
{
    // Editing through a cursor keeps the undo history, and the flag stays down, so textEdited()
    // follows.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    setTextCursor(cursor);
}

void WebAddressTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event goes on to the parent widget, where a dialog can act on Return.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void WebAddressTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // A link copied with its line break is still one link.
    static const QRegularExpression lineBreaks(u"[\\r\\n\\x{2028}\\x{2029}]+"_s);
    QString text = source->text();
    text.remove(lineBreaks);
    textCursor().insertText(text);
    ensureCursorVisible();
}

} // namespace wux
