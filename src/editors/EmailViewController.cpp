/*
 * Builds the e-mail form, with Cc and Bcc in a folding group, and binds its fields to the model's
 * e-mail. The body also reports to the document: a change while it has the focus registers the
 * pane as an editor, and losing the focus to another control ends that. m_editingBody keeps the
 * two reports paired.
 */
#include "EmailViewController.h"

#include "EditorForm.h"
#include "FoldGroup.h"
#include "FramedTextField.h"
#include "content/Email.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/Model.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

EmailViewController::EmailViewController(QWidget* parent)
    : BaseViewController(parent)
{
    QVBoxLayout* column = makeFormColumn(this);
    m_toTextField = addTextField(column, tr("&To:"), tr("name@example.com"));
    m_toggleEmailButton = makeFoldButton(this);
    column->addWidget(m_toggleEmailButton, 0, Qt::AlignLeft);

    QVBoxLayout* groupColumn = nullptr;
    m_extendedEmailStackView = makeFoldingGroup(groupColumn);
    m_ccTextField = addTextField(groupColumn, tr("&Cc:"));
    m_bccTextField = addTextField(groupColumn, tr("&Bcc:"));
    column->addWidget(m_extendedEmailStackView);

    m_subjectTextField = addTextField(column, tr("&Subject:"));
    m_bodyTextView = addTextView(column, tr("&Message:"));

    addFoldGroup(m_extendedEmailStackView, m_toggleEmailButton, FoldGroup::addCcBccTitle());

    binder().bind(m_toTextField, "text", u"email.recepient"_s);
    binder().bind(m_ccTextField, "text", u"email.cc"_s);
    binder().bind(m_bccTextField, "text", u"email.bcc"_s);
    binder().bind(m_subjectTextField, "text", u"email.subject"_s);
    binder().bind(m_bodyTextView, "plainText", u"email.body"_s, textViewBinding());

    connect(m_bodyTextView, &QPlainTextEdit::textChanged, this, [this] {
        // The text also changes when the binding fills the view. The focus test keeps such a
        // change from counting as typing while the user is elsewhere.
        if (m_bodyTextView->hasFocus())
            textDidBeginEditing();
    });
    // QPlainTextEdit has no signal for losing the focus, so eventFilter watches for it.
    m_bodyTextView->installEventFilter(this);
}

// A pane that goes away is forgotten by the document.
EmailViewController::~EmailViewController() = default;

Email* EmailViewController::email() const
{
    return model() ? model()->email() : nullptr;
}

ContentItem* EmailViewController::contentItem() const
{
    return email();
}

void EmailViewController::commitEditing()
{
    binder().endEditRuns();
}

bool EmailViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bodyTextView && event->type() == QEvent::FocusOut) {
        // Another window or a menu keeps the edit: the user comes back to the body.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            textDidEndEditing();
    }
    // The event is only observed here and still goes on, so the view handles its own loss of
    // focus.
    return BaseViewController::eventFilter(watched, event);
}

void EmailViewController::textDidBeginEditing()
{
    // The text changes with every key typed, but only the first change of an edit is reported.
    if (m_editingBody)
        return;
    if (Document* document = this->document()) {
        // Set only when a document is there to be told, so an end is not reported without its
        // beginning. Without one, the next change tries again.
        m_editingBody = true;
        document->objectDidBeginEditing(this);
    }
}

void EmailViewController::textDidEndEditing()
{
    if (!m_editingBody)
        return;
    // Cleared before the document is called, so a call that comes back here finds no edit left to
    // end. It is cleared even if the document is gone by now.
    m_editingBody = false;
    if (Document* document = this->document())
        document->objectDidEndEditing(this);
}

} // namespace wux
