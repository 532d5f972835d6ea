/*
 * Builds the text-message form and binds its number and message to the model's SMS item, which is
 * looked up anew on each call and is null without a model.
 */
#include "SMSViewController.h"

#include "EditorForm.h"
#include "PhoneNumberTextField.h"
#include "content/SMS.h"
#include "document/Model.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

SMSViewController::SMSViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_phoneNumberTextField(new PhoneNumberTextField)
{
    QVBoxLayout* column = makeFormColumn(this);
    m_phoneNumberTextField->setPlaceholderText(tr("Phone number"));
    addCaption(column, tr("&Number:"), m_phoneNumberTextField);
    m_messageTextView = addTextView(column, tr("&Message:"));

    binder().bind(m_phoneNumberTextField, "text", u"sms.number"_s);
    // QPlainTextEdit exposes its content as the property "plainText", not "text" as a line edit
    // does, so the name has to differ here.
    binder().bind(m_messageTextView, "plainText", u"sms.text"_s, textViewBinding());
}

SMSViewController::~SMSViewController() = default;

SMS* SMSViewController::sms() const
{
    return model() ? model()->sms() : nullptr;
}

ContentItem* SMSViewController::contentItem() const
{
    return sms();
}

} // namespace wux
