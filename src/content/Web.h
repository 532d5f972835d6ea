#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// A web link: the address as typed, or a shortened link that takes its place in the symbol.
class Web : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString shortenedAddress READ shortenedAddress WRITE setShortenedAddress NOTIFY shortenedAddressChanged)

public:
    explicit Web(QObject* parent = nullptr);

    QString address() const { return m_address; }
    void setAddress(const QString& address);

    QString shortenedAddress() const { return m_shortenedAddress; }
    void setShortenedAddress(const QString& shortenedAddress);

    // The short link when there is one; else addressLink() of the address.
    QString qrString() const override;
    // An address as a link: with "https://" when it has no "://", and with the message of a
    // WhatsApp chat link percent-encoded.
    static QString addressLink(const QString& address);

    QString description() const;

    json::Object encode() const;
    static std::unique_ptr<Web> decode(JsonRecord& record);

Q_SIGNALS:
    void addressChanged();
    void shortenedAddressChanged();

private:
    QString m_address;
    QString m_shortenedAddress;
};

} // namespace wux
