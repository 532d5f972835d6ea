#include "Web.h"

#include "PercentEncoding.h"

#include "platform/JsonRecord.h"

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

// Host of WhatsApp's click-to-chat links, after the scheme separator.
constexpr QStringView chatHost = u"://wa.me";
constexpr QStringView chatMessageKey = u"?text=";

// The message stays one query value: "&" is escaped too, and escapes already typed are kept.
QString chatLink(const QString& address)
{
    const QList<QStringView> pieces = QStringView(address).split(chatMessageKey);
    if (pieces.size() != 2)
        return address;
    static const AllowedCharacters messageCharacters = AllowedCharacters::urlQuery().without(u"&");
    QString link = pieces[0].toString();
    link += chatMessageKey;
    link += percentEncodedKeepingEscapes(pieces[1].toString(), messageCharacters);
    return link;
}

} // namespace

Web::Web(QObject* parent)
    : ContentItem(parent)
{
}

void Web::setAddress(const QString& address)
{
    m_address = address;
    Q_EMIT addressChanged();
    postChange();
}

void Web::setShortenedAddress(const QString& shortenedAddress)
{
    m_shortenedAddress = shortenedAddress;
    Q_EMIT shortenedAddressChanged();
    postChange();
}

QString Web::qrString() const
{
    return m_shortenedAddress.isEmpty() ? addressLink(m_address) : m_shortenedAddress;
}

QString Web::addressLink(const QString& address)
{
    // The scheme comes first, so a chat link typed without one gets its message encoded too.
    const QString link = address.contains(u"://") ? address : u"https://"_s + address;
    return link.contains(chatHost) ? chatLink(link) : link;
}

QString Web::description() const
{
    return u"Address: "_s + m_address + u", ShortenedAddress: "_s + m_shortenedAddress;
}

json::Object Web::encode() const
{
    return {
        {u"address"_s, m_address},
        {u"shortenedAddress"_s, m_shortenedAddress},
    };
}

std::unique_ptr<Web> Web::decode(JsonRecord& record)
{
    const auto address = record.requiredString(u"address"_s);
    const auto shortenedAddress = record.requiredString(u"shortenedAddress"_s);
    if (record.failed())
        return nullptr;
    auto web = std::make_unique<Web>();
    web->m_address = *address;
    web->m_shortenedAddress = *shortenedAddress;
    return web;
}

} // namespace wux
