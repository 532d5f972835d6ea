#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// A crypto-currency payment request, written as a payment URI of the currency's scheme.
class CryptoCurrency : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString receiver READ receiver WRITE setReceiver NOTIFY receiverChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY amountChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(qint64 schemeType READ schemeType WRITE setSchemeType NOTIFY schemeTypeChanged)

public:
    explicit CryptoCurrency(QObject* parent = nullptr);
    ~CryptoCurrency() override;

    QString receiver() const { return m_receiver; }
    QString amount() const { return m_amount; }
    QString message() const { return m_message; }
    qint64 schemeType() const { return m_schemeType; }

    // Undoable.
    void setReceiver(const QString& receiver);
    void setAmount(const QString& amount);
    void setMessage(const QString& message);
    // Not undoable; any value is stored, one outside the table is written as "bitcoin".
    void setSchemeType(qint64 type);

    // The URI scheme of a scheme type: "bitcoin", "bitcoincash", "bitcoin-cash", "bitcoin-sv",
    // "ethereum", "monero", "ripple", "litecoin", "dash", "zcash", "dogecoin" for 0 to 10, else "bitcoin".
    static QString schemeName(qint64 type);

    // "<scheme>:<receiver>", then "?" and amount=, message= (the non-empty ones joined by "&",
    // each value percent-encoded down to the unreserved characters); nothing is trimmed.
    QString qrString() const override;

    QString description() const;

    json::Object encode() const;
    // Every key is required: nothing when one is missing, null or of the wrong type.
    static std::unique_ptr<CryptoCurrency> decode(JsonRecord& record);

Q_SIGNALS:
    void receiverChanged();
    void amountChanged();
    void messageChanged();
    void schemeTypeChanged();

private:
    QString m_receiver;
    QString m_amount;
    QString m_message;
    qint64 m_schemeType = 0;
};

} // namespace wux
