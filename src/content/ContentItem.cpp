/*
 * Carries a change in a content item to the document that shows it. A top-level item calls
 * postChange() after storing a value, which writes a debug line and refreshes the document; a part
 * calls partDidChange(), so that its owner refreshes with the owner's whole text. Both links are
 * weak, and each step is skipped once its target is gone.
 */
#include "ContentItem.h"

#include "platform/UndoManager.h"


namespace wux {

QRStringConvertible::~QRStringConvertible() = default;
ContactQRStringConvertible::~ContactQRStringConvertible() = default;

ContentItem::ContentItem(QObject* parent)
    : QObject(parent)
{
}

ContentItem::~ContentItem() = default;

void ContentItem::contentDidChange(QObject*)
{
    if (m_document)
        m_document->refreshDisplayedContent(this);
}

UndoManager* ContentItem::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

void ContentItem::registerUndo(std::function<void()> action)
{
    if (UndoManager* undo = undoManager())
        undo->registerUndo(this, std::move(action));
}

// Call this after the new value is stored: the QR text is computed on read, so an earlier call
// would show the old one.
void ContentItem::postChange()
{
    const QString line = changeDiagnostic();
    if (!line.isEmpty())
        writeDiagnosticLine(line);
    if (m_document)
        m_document->refreshDisplayedContent(this);
}

QString ContentItem::changeDiagnostic() const
{
    // The QR interface is a separate base class, so it is looked up at run time; an item without
    // it gives an empty line, which postChange() does not write.
    const auto* convertible = dynamic_cast<const QRStringConvertible*>(this);
    return convertible ? debugDescription(convertible->qrString()) : QString();
}

void ContentItem::partDidChange()
{
    if (m_contentParent)
        m_contentParent->contentDidChange(this);
}

QString debugDescription(const QString& text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += u'"';
    // Whole code points keep a character outside the 16-bit range in one piece.
    for (const char32_t scalar : text.toUcs4()) {
        switch (scalar) {
        case U'\0':
            result += u"\\0";
            break;
        case U'\t':
            result += u"\\t";
            break;
        case U'\n':
            result += u"\\n";
            break;
        case U'\r':
            result += u"\\r";
            break;
        case U'"':
            result += u"\\\"";
            break;
        case U'\'':
            result += u"\\'";
            break;
        case U'\\':
            result += u"\\\\";
            break;
        default:
            // Other ASCII controls as two hexadecimal digits ("\u{07}"); the rest of Unicode as it is.
            if (scalar < 0x20 || scalar == 0x7f)
                result += QStringLiteral("\\u{%1}").arg(QString::number(scalar, 16).toUpper(), 2, QLatin1Char('0'));
            else
                result += QString::fromUcs4(&scalar, 1);
        }
    }
    result += u'"';
    return result;
}

} // namespace wux
