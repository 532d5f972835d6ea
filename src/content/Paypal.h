#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QLocale>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace wux {

class JsonRecord;

// The currencies of a PayPal payment; the raw values are stored in documents.
enum class PaypalCurrency : qint64 {
    USD,
    EUR,
    AUD,
    BRL,
    CAD,
    CHF,
    CZK,
    DKK,
    GBP,
    HKD,
    HUF,
    ILS,
    JPY,
    MXN,
    MYR,
    NOK,
    NZD,
    PHP,
    PLN,
    RUB,
    SEK,
    SGD,
    THB,
    TRY,
    TWD,
};

// Every currency in raw order, as the editor's menu lists them.
inline constexpr std::array<PaypalCurrency, 25> allPaypalCurrencies = [] {
    std::array<PaypalCurrency, 25> all {};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<PaypalCurrency>(i);
    return all;
}();

// The currency of a raw value; nothing outside 0 to 24.
std::optional<PaypalCurrency> paypalCurrencyFromRaw(qint64 raw);

// The ISO 4217 code: "USD", "EUR", ...
QString paypalCurrencyCode(PaypalCurrency currency);

// A PayPal payment request, written as a link to PayPal's web-payment endpoint.
class Paypal : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString receiver READ receiver WRITE setReceiver NOTIFY receiverChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY amountChanged)
    Q_PROPERTY(qint64 currencyType READ currencyType WRITE setCurrencyType NOTIFY currencyTypeChanged)

public:
    // The currency is the one of the default locale when PayPal has it, else EUR.
    explicit Paypal(QObject* parent = nullptr);
    explicit Paypal(const QLocale& locale, QObject* parent = nullptr);
    ~Paypal() override;

    QString receiver() const { return m_receiver; }
    QString message() const { return m_message; }
    QString amount() const { return m_amount; }
    qint64 currencyType() const { return m_currencyType; }

    // Undoable.
    void setReceiver(const QString& receiver);
    void setMessage(const QString& message);
    void setAmount(const QString& amount);
    // Not undoable; any value is stored, one outside the table is written as EUR.
    void setCurrencyType(qint64 type);

    // The raw value of the locale's currency, or that of EUR when PayPal has no such currency.
    static qint64 currencyTypeForLocale(const QLocale& locale);

    // The endpoint's link with cmd, business (the trimmed receiver, or an example address),
    // amount and item_name (as typed, when not empty) and currency_code, percent-encoded.
    QString qrString() const override;

    QString description() const;

    json::Object encode() const;
    // Every key is required: nothing when one is missing, null or of the wrong type. The locale is
    // not consulted.
    static std::unique_ptr<Paypal> decode(JsonRecord& record);

Q_SIGNALS:
    void receiverChanged();
    void messageChanged();
    void amountChanged();
    void currencyTypeChanged();

protected:
    // The description unquoted, then the QR text in its debug form.
    QString changeDiagnostic() const override;

private:
    QString m_receiver;
    QString m_message;
    QString m_amount;
    qint64 m_currencyType = static_cast<qint64>(PaypalCurrency::EUR);
};

} // namespace wux
