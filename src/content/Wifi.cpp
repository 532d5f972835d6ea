/*
 * Builds the "WIFI:" text for a network login and converts the login to and from JSON. The setters
 * store, signal and then post the change; qrString() works from the stored fields, escaping name
 * and password and taking the type through joinName(), while description() shows encryptionName().
 * encode() and decode() share the key constants, and since every key is required, renaming one
 * makes records saved earlier fail to load.
 */
#include "Wifi.h"

#include "platform/DefaultsSettings.h"
#include "platform/JsonRecord.h"

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

const QString kSsid = u"ssid"_s;
const QString kPassword = u"password"_s;
const QString kEncryptionType = u"encryptionType"_s;
const QString kIsHidden = u"isHidden"_s;

// Characters with a meaning of their own in the "WIFI:" text.
QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || c == u'"')
            result += u'\\';
        result += c;
    }
    return result;
}

} // namespace

Wifi::Wifi(QObject* parent)
    : ContentItem(parent)
{
}

Wifi::~Wifi() = default;

void Wifi::setSsid(const QString& ssid)
{
    m_ssid = ssid;
    Q_EMIT ssidChanged();
    postChange();
}

void Wifi::setPassword(const QString& password)
{
    m_password = password;
    Q_EMIT passwordChanged();
    postChange();
}

void Wifi::setEncryptionType(qint64 type)
{
    m_encryptionType = type;
    Q_EMIT encryptionTypeChanged();
    postChange();
}

void Wifi::setIsHidden(bool hidden)
{
    m_isHidden = hidden;
    Q_EMIT isHiddenChanged();
    postChange();
}

QString Wifi::encryptionName(qint64 type)
{
    switch (type) {
    case 1:
        return u"WEP"_s;
    case 2:
        return u"WPA"_s;
    case 3:
        return u"WPA2"_s;
    case 4:
        return u"WPA/WPA2"_s;
    case 5:
        return u"WPA3"_s;
    default:
        return u"nopass"_s;
    }
}

QString Wifi::joinName(qint64 type)
{
    switch (type) {
    case 4:
        return u"WPA"_s;
    case 5:
        return u"SAE"_s;
    default:
        return encryptionName(type);
    }
}

QString Wifi::qrString() const
{
    QString text = u"WIFI:S:"_s + escaped(m_ssid) + u";T:"_s + joinName(m_encryptionType) + u";P:"_s;
    // An empty password leaves "P:" bare, without quotes even when the setting is on.
    if (!m_password.isEmpty()) {
        const QString password = escaped(m_password);
        // The quotes go on after escaping, so they stay plain while a quote inside the password
        // carries a backslash.
        text += defaults::enclosePasswordInDoubleQuotes.boolValue() ? u'"' + password + u'"' : password;
    }
    // Both endings begin with the semicolon that closes the password field. Name "Net", type 3,
    // password "a:b", not hidden and quoting off give "WIFI:S:Net;T:WPA2;P:a\:b;;".
    text += m_isHidden ? u";H:true;"_s : u";;"_s;
    return text;
}

QString Wifi::description() const
{
    return u"SSID: "_s + m_ssid + u", Encryption: "_s + encryptionName(m_encryptionType) + u", Hidden: "_s +
        (m_isHidden ? u"true"_s : u"false"_s);
}

QString Wifi::changeDiagnostic() const
{
    return {};
}

json::Object Wifi::encode() const
{
    return {
        {kSsid, m_ssid},
        {kPassword, m_password},
        {kEncryptionType, m_encryptionType},
        {kIsHidden, m_isHidden},
    };
}

std::unique_ptr<Wifi> Wifi::decode(JsonRecord& record)
{
    const auto ssid = record.requiredString(kSsid);
    const auto password = record.requiredString(kPassword);
    const auto type = record.requiredInteger(kEncryptionType);
    const auto hidden = record.requiredBoolean(kIsHidden);
    if (record.failed())
        return nullptr;
    // Filled without the setters, so loading signals and posts nothing. The type is not
    // range-checked: a 9 is kept and later written as "nopass".
    auto wifi = std::make_unique<Wifi>();
    wifi->m_ssid = *ssid;
    wifi->m_password = *password;
    wifi->m_encryptionType = *type;
    wifi->m_isHidden = *hidden;
    return wifi;
}

} // namespace wux
