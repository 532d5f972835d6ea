/*
 * Keeps one user name with a service number and writes them as vCard lines or JSON. The service
 * number is an index into kServices, which supplies the link prefix and the label; Skype takes a
 * separate path with a single line. Setters register the old value for undo, emit their signal and
 * call partDidChange, while setValues and decode write the fields directly. Numbers outside the
 * table are stored as they are and replaced only when the card is written.
 */
#include "ContactSocialProfile.h"

#include "platform/JsonRecord.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

const QString kUserName = u"userName"_s;
const QString kServiceType = u"serviceType"_s;

// Must stay equal to the index of the blank entry in kServices. That entry is never written, but
// it keeps the later services at their numbers.
constexpr qint64 kSkype = 3;

struct Service
{
    const char16_t* label;
    const char16_t* linkPrefix; // host and path, before the user name
};

// Indexed by service type; Skype (3) is written as a line of its own.
constexpr Service kServices[] = {
    {u"LinkedIn", u"www.linkedin.com/in/"},
    {u"LinkedIn", u"www.linkedin.com/company/"},
    {u"Instagram", u"www.instagram.com/"},
    {u"", u""},
    {u"Twitter", u"twitter.com/@"},
    {u"Facebook", u"www.facebook.com/"},
    {u"Youtube", u"www.youtube.com/"},
    {u"Flickr", u"www.flickr.com/photos/"},
    {u"MySpace", u"myspace.com/"},
    {u"QQ", u"t.qq.com/"},
    {u"Weibo", u"weibo.com/n/"},
    {u"Github", u"github.com/"},
    {u"Pinterest", u"www.pinterest.com/"},
    {u"VK", u"vk.com/"},
};

// Covers the Unicode line separators as well as CR and LF, since some readers also end a line at
// those.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString withoutLineBreaks(QString text)
{
    text.removeIf(isLineBreak);
    return text;
}

} // namespace

ContactSocialProfile::ContactSocialProfile(QObject* parent)
    : ContentItem(parent)
{
}

ContactSocialProfile::ContactSocialProfile(const std::vector<VCardSocialProfile>& socialProfiles, QObject* parent)
    : ContentItem(parent)
{
    // Only the name of the first profile is taken over; the service type keeps its initial value.
    if (!socialProfiles.empty())
        m_values.userName = socialProfiles.front().userName;
}

ContactSocialProfile::~ContactSocialProfile() = default;

void ContactSocialProfile::setUserName(const QString& userName)
{
    QString previous = std::exchange(m_values.userName, userName.isNull() ? u""_s : userName);
    registerUndo(&ContactSocialProfile::setUserName, std::move(previous));
    Q_EMIT userNameChanged();
    partDidChange();
}

void ContactSocialProfile::setServiceType(qint64 serviceType)
{
    const qint64 previous = std::exchange(m_values.serviceType, serviceType);
    registerUndo(&ContactSocialProfile::setServiceType, previous);
    Q_EMIT serviceTypeChanged();
    partDidChange();
}

void ContactSocialProfile::setValues(const Values& values)
{
    m_values = values;
    Q_EMIT userNameChanged();
    Q_EMIT serviceTypeChanged();
}

QString ContactSocialProfile::vCardSocialProfile() const
{
    // A line break would end the line early and let the name write lines of its own.
    const QString userName = withoutLineBreaks(m_values.userName);
    // Tested after the breaks are removed, so a name made only of line breaks writes nothing.
    if (userName.isEmpty())
        return {};
    if (m_values.serviceType == kSkype)
        return u"X-SKYPE:"_s + userName + u"\r\n"_s;
    const qint64 count = qint64(std::size(kServices));
    // With 14 entries the valid range is 0 to 13; -1 or 14 falls back to entry 0 and is written as
    // a LinkedIn link instead of reading outside the table.
    const qint64 type = m_values.serviceType >= 0 && m_values.serviceType < count ? m_values.serviceType : 0;
    const Service& service = kServices[type];
    // The shared "item1" group ties the label to its link. Type 11 with the name "anna" gives
    // "item1.URL:github.com/anna" and "item1.X-ABLabel:Github".
    return u"item1.URL:"_s + QString::fromUtf16(service.linkPrefix) + userName + u"\r\n"_s + u"item1.X-ABLabel:"_s +
        QString::fromUtf16(service.label) + u"\r\n"_s;
}

json::Object ContactSocialProfile::encode() const
{
    return {
        {kUserName, json::Value(userName())},
        {kServiceType, json::Value(serviceType())},
    };
}

std::unique_ptr<ContactSocialProfile> ContactSocialProfile::decode(JsonRecord& record)
{
    auto part = std::make_unique<ContactSocialProfile>();
    part->m_values.userName = record.string(kUserName).value_or(QString());
    part->m_values.serviceType = record.integer(kServiceType).value_or(0);
    // A value of the wrong type looks like a missing one after value_or, so the part is returned
    // only if the record reports no failure.
    if (record.failed())
        return nullptr;
    return part;
}

} // namespace wux
