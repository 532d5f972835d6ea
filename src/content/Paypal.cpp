/*
 * Builds a payment link from four edited fields and stores those fields in a document. Text is
 * kept exactly as typed, and trimming, the currency fallback and percent-encoding happen only when
 * qrString() composes the link. The currency travels as a raw integer that indexes a table of
 * codes, so an unknown stored number survives saving and is resolved only for the link. Setters
 * signal and report a change, while decode() fills a new object directly.
 */
#include "Paypal.h"

#include "PercentEncoding.h"
#include "TextTrimming.h"

#include "platform/JsonRecord.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

// encode() and decode() share these keys; changing one makes documents saved under the old key
// fail to decode.
const QString kReceiver = u"receiver"_s;
const QString kMessage = u"message"_s;
const QString kAmount = u"amount"_s;
const QString kCurrencyType = u"currencyType"_s;

constexpr char16_t endpoint[] = u"https://www.paypal.com/cgi-bin/webscr";
constexpr char16_t exampleReceiver[] = u"payee@example.com";

// Indexed by the raw value of PaypalCurrency, so the order must match the enum. The assertion
// below checks only the count: two swapped entries would still compile and give the wrong
// currency.
constexpr const char16_t* codes[] = {
    u"USD", u"EUR", u"AUD", u"BRL", u"CAD", u"CHF", u"CZK", u"DKK", u"GBP", u"HKD", u"HUF", u"ILS", u"JPY",
    u"MXN", u"MYR", u"NOK", u"NZD", u"PHP", u"PLN", u"RUB", u"SEK", u"SGD", u"THB", u"TRY", u"TWD",
};
static_assert(std::size(codes) == allPaypalCurrencies.size());

// "&", "=" and "+" would change the meaning of the query, so they are escaped inside a value.
const AllowedCharacters& queryValueCharacters()
{
    // urlQuery() permits the three separators, so they are taken out again: "A&B" becomes "A%26B"
    // instead of starting a new item.
    static const AllowedCharacters allowed = AllowedCharacters::urlQuery().without(u"&=+");
    return allowed;
}

QString queryItem(const QString& name, const QString& value)
{
    return percentEncoded(name, queryValueCharacters()) + u'=' + percentEncoded(value, queryValueCharacters());
}

} // namespace

std::optional<PaypalCurrency> paypalCurrencyFromRaw(qint64 raw)
{
    // The comparison is signed, so a negative number is refused before the cast: 24 gives TWD,
    // while 25 and -1 give nothing.
    if (raw < 0 || raw >= qint64(allPaypalCurrencies.size()))
        return std::nullopt;
    return static_cast<PaypalCurrency>(raw);
}

QString paypalCurrencyCode(PaypalCurrency currency)
{
    // There is no range check here; a number from a document must first pass through
    // paypalCurrencyFromRaw().
    return QString::fromUtf16(codes[static_cast<std::size_t>(currency)]);
}

Paypal::Paypal(QObject* parent)
    : Paypal(QLocale(), parent)
{
}

Paypal::Paypal(const QLocale& locale, QObject* parent)
    : ContentItem(parent)
    , m_currencyType(currencyTypeForLocale(locale))
{
}

Paypal::~Paypal() = default;

qint64 Paypal::currencyTypeForLocale(const QLocale& locale)
{
    // Compares ISO codes, not symbols such as "$", which several currencies share. An empty or
    // unlisted code falls through to EUR.
    const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
    for (const PaypalCurrency currency : allPaypalCurrencies)
        if (paypalCurrencyCode(currency) == code)
            return static_cast<qint64>(currency);
    return static_cast<qint64>(PaypalCurrency::EUR);
}

void Paypal::setReceiver(const QString& receiver)
{
    // The old value has to be taken before it is overwritten, since registerUndo() needs it
    // together with this setter. setMessage() and setAmount() follow the same steps.
    QString previous = std::exchange(m_receiver, receiver);
    Q_EMIT receiverChanged();
    registerUndo(&Paypal::setReceiver, previous);
    postChange();
}

void Paypal::setMessage(const QString& message)
{
    QString previous = std::exchange(m_message, message);
    Q_EMIT messageChanged();
    registerUndo(&Paypal::setMessage, previous);
    postChange();
}

void Paypal::setAmount(const QString& amount)
{
    QString previous = std::exchange(m_amount, amount);
    Q_EMIT amountChanged();
    registerUndo(&Paypal::setAmount, previous);
    postChange();
}

void Paypal::setCurrencyType(qint64 type)
{
    // Stored unchecked: 99 stays 99 in currencyType() and encode(), and only the link shows EUR.
    m_currencyType = type;
    Q_EMIT currencyTypeChanged();
    postChange();
}

QString Paypal::qrString() const
{
    // Trimming comes before the test, so a receiver of blanks alone also gets the example address.
    QString business = trimmedBlanksAndLineBreaks(m_receiver);
    if (business.isEmpty())
        business = QString::fromUtf16(exampleReceiver);
    const PaypalCurrency currency = paypalCurrencyFromRaw(m_currencyType).value_or(PaypalCurrency::EUR);

    // With receiver "shop", amount "5", message "A&B" and currency 1, the query is
    // "cmd=_xclick&business=shop&amount=5&item_name=A%26B&currency_code=EUR".
    QStringList items;
    items << queryItem(u"cmd"_s, u"_xclick"_s) << queryItem(u"business"_s, business);
    if (!m_amount.isEmpty())
        items << queryItem(u"amount"_s, m_amount);
    if (!m_message.isEmpty())
        items << queryItem(u"item_name"_s, m_message);
    items << queryItem(u"currency_code"_s, paypalCurrencyCode(currency));
    return QString::fromUtf16(endpoint) + u'?' + items.join(u'&');
}

QString Paypal::description() const
{
    return u"Receiver: "_s + m_receiver + u", Amount: "_s + m_amount + u", Message: "_s + m_message +
        u", Currency: "_s + QString::number(m_currencyType);
}

QString Paypal::changeDiagnostic() const
{
    return description() + u'\n' + debugDescription(qrString());
}

json::Object Paypal::encode() const
{
    return {
        {kReceiver, m_receiver},
        {kMessage, m_message},
        {kAmount, m_amount},
        {kCurrencyType, m_currencyType},
    };
}

std::unique_ptr<Paypal> Paypal::decode(JsonRecord& record)
{
    const auto receiver = record.requiredString(kReceiver);
    const auto message = record.requiredString(kMessage);
    const auto amount = record.requiredString(kAmount);
    const auto type = record.requiredInteger(kCurrencyType);
    // All four reads come before this test, and the optionals may be dereferenced only after it.
    if (record.failed())
        return nullptr;
    // A fixed locale keeps the user's settings out of loading; the currency it yields is replaced
    // below.
    auto paypal = std::make_unique<Paypal>(QLocale::c());
    // Members are assigned directly because the setters would emit signals, register undo steps
    // and report a change for a mere load.
    paypal->m_receiver = *receiver;
    paypal->m_message = *message;
    paypal->m_amount = *amount;
    paypal->m_currencyType = *type;
    return paypal;
}

} // namespace wux
