/*
 * Carries one string unchanged between editor, document and symbol, substituting a single blank
 * only in the symbol's text when the string is empty.
 */
#include "Plain.h"

#include "platform/JsonRecord.h"

using namespace Qt::Literals::StringLiterals;

namespace wux {

Plain::Plain(QObject* parent)
    : ContentItem(parent)
{
}

void Plain::setText(const QString& text)
{
    m_text = text;
    Q_EMIT textChanged();
    postChange();
}

QString Plain::qrString() const
{
    return m_text.isEmpty() ? u" "_s : m_text;
}

QString Plain::description() const
{
    return u"Text: "_s + m_text;
}

QString Plain::changeDiagnostic() const
{
    return {};
}

json::Object Plain::encode() const
{
    return {{u"text"_s, m_text}};
}

std::unique_ptr<Plain> Plain::decode(JsonRecord& record)
{
    const auto text = record.requiredString(u"text"_s);
    if (record.failed())
        return nullptr;
    auto plain = std::make_unique<Plain>();
    // Set directly so that loading is not reported as a change; an empty string is accepted.
    plain->m_text = *text;
    return plain;
}

} // namespace wux
