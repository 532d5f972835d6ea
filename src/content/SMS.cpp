/*
 * Keeps a phone number and a message, writes them as one "smsto:" text and converts them to and
 * from JSON; each setter stores first, then signals, then posts the change, so listeners already
 * read the new value.
 */
#include "SMS.h"

#include "TextTrimming.h"

#include "platform/JsonRecord.h"

using namespace Qt::Literals::StringLiterals;

namespace wux {

SMS::SMS(QObject* parent)
    : ContentItem(parent)
{
}

void SMS::setNumber(const QString& number)
{
    m_number = number;
    Q_EMIT numberChanged();
    postChange();
}

void SMS::setText(const QString& text)
{
    m_text = text;
    Q_EMIT textChanged();
    postChange();
}

QString SMS::qrString() const
{
    return u"smsto:"_s + trimmedSpacesAndTabs(m_number) + u':' + m_text;
}

QString SMS::description() const
{
    return u"Number: "_s + m_number + u", Text: "_s + m_text;
}

json::Object SMS::encode() const
{
    return {
        {u"number"_s, m_number},
        {u"text"_s, m_text},
    };
}

std::unique_ptr<SMS> SMS::decode(JsonRecord& record)
{
    const auto number = record.requiredString(u"number"_s);
    const auto text = record.requiredString(u"text"_s);
    if (record.failed())
        return nullptr;
    // Both optionals are dereferenced, so the failure check has to come first. Filling the fields
    // directly keeps loading from emitting signals or posting changes.
    auto sms = std::make_unique<SMS>();
    sms->m_number = *number;
    sms->m_text = *text;
    return sms;
}

} // namespace wux
