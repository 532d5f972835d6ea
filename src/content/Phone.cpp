/*
 * Turns an identifier and a numeric kind of call into a "scheme:identifier" text. Both are held
 * and saved as given; the number is mapped to a scheme name, and the identifier trimmed, only when
 * text is produced. A document must supply both keys to be decoded.
 */
#include "Phone.h"

#include "TextTrimming.h"

#include "platform/JsonRecord.h"

using namespace Qt::Literals::StringLiterals;

namespace wux {

Phone::Phone(QObject* parent)
    : ContentItem(parent)
{
}

void Phone::setCallingId(const QString& callingId)
{
    // Unlike setSchemeType(), this registers no undo step.
    m_callingId = callingId;
    Q_EMIT callingIdChanged();
    postChange();
}

void Phone::setSchemeType(qint64 schemeType)
{
    const qint64 previous = std::exchange(m_schemeType, schemeType);
    Q_EMIT schemeTypeChanged();
    registerUndo(&Phone::setSchemeType, previous);
    postChange();
}

QString Phone::schemeName(qint64 schemeType)
{
    switch (schemeType) {
    case 1:
        return u"facetime"_s;
    case 2:
        return u"facetime-audio"_s;
    case 3:
        return u"skype"_s;
    // Any unknown number is a telephone call, so a stored 7 still gives a usable link and is saved
    // again as 7.
    default:
        return u"tel"_s;
    }
}

QString Phone::qrString() const
{
    // Only the ends are trimmed: kind 3 with " some one " gives "skype:some one".
    return schemeName(m_schemeType) + u':' + trimmedSpacesAndTabs(m_callingId);
}

QString Phone::description() const
{
    return u"CallingId: "_s + m_callingId + u", Scheme: "_s + schemeName(m_schemeType);
}

json::Object Phone::encode() const
{
    return {
        {u"callingId"_s, m_callingId},
        {u"schemeType"_s, m_schemeType},
    };
}

std::unique_ptr<Phone> Phone::decode(JsonRecord& record)
{
    const auto callingId = record.requiredString(u"callingId"_s);
    const auto schemeType = record.requiredInteger(u"schemeType"_s);
    if (record.failed())
        return nullptr;
    auto phone = std::make_unique<Phone>();
    // Bypasses the setters, so loading emits no signal and leaves no undo step for the scheme.
    phone->m_callingId = *callingId;
    phone->m_schemeType = *schemeType;
    return phone;
}

} // namespace wux
