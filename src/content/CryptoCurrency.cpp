/*
 * Holds a payment request and writes it as a URI with optional query values. The text setters
 * store, signal, register the undo step and then refresh the document through postChange(); the
 * scheme setter leaves out the undo step. Saved records keep the fields as entered, and decode()
 * fills a new item directly, without signals or undo steps.
 */
#include "CryptoCurrency.h"

#include "PercentEncoding.h"

#include "platform/JsonRecord.h"

#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace wux {

namespace {

const QString kReceiver = u"receiver"_s;
// This key and the message key name both a saved field and a URI query value, so a change to
// either alters both formats.
const QString kAmount = u"amount"_s;
const QString kMessage = u"message"_s;
const QString kSchemeType = u"schemeType"_s;

// The position is the stored scheme type: add new schemes at the end, or saved records change
// their currency.
constexpr const char16_t* schemes[] = {
    u"bitcoin", u"bitcoincash", u"bitcoin-cash", u"bitcoin-sv", u"ethereum", u"monero",
    u"ripple",  u"litecoin",    u"dash",         u"zcash",      u"dogecoin",
};

} // namespace

CryptoCurrency::CryptoCurrency(QObject* parent)
    : ContentItem(parent)
{
}

CryptoCurrency::~CryptoCurrency() = default;

void CryptoCurrency::setReceiver(const QString& receiver)
{
    QString previous = std::exchange(m_receiver, receiver);
    Q_EMIT receiverChanged();
    // Undoing runs this setter again with the old value, which in turn registers a step back to
    // the value it replaced.
    registerUndo(&CryptoCurrency::setReceiver, previous);
    postChange();
}

void CryptoCurrency::setAmount(const QString& amount)
{
    QString previous = std::exchange(m_amount, amount);
    Q_EMIT amountChanged();
    registerUndo(&CryptoCurrency::setAmount, previous);
    postChange();
}

void CryptoCurrency::setMessage(const QString& message)
{
    QString previous = std::exchange(m_message, message);
    Q_EMIT messageChanged();
    registerUndo(&CryptoCurrency::setMessage, previous);
    postChange();
}

void CryptoCurrency::setSchemeType(qint64 type)
{
    m_schemeType = type;
    Q_EMIT schemeTypeChanged();
    postChange();
}

QString CryptoCurrency::schemeName(qint64 type)
{
    // Types -1 and 11 both fall outside the eleven entries and give entry 0.
    const bool known = type >= 0 && type < qint64(std::size(schemes));
    return QString::fromUtf16(schemes[known ? std::size_t(type) : 0]);
}

QString CryptoCurrency::qrString() const
{
    // Scheme 4, receiver "abc", amount "0.5" and message "a b" give
    // "ethereum:abc?amount=0.5&message=a%20b".
    const QString uri = schemeName(m_schemeType) + u':' + m_receiver;

    QList<QueryItem> items;
    if (!m_amount.isEmpty())
        items.append({kAmount, m_amount});
    if (!m_message.isEmpty())
        items.append({kMessage, m_message});

    // Payment apps decode the values, so they go out percent-encoded.
    return items.isEmpty() ? uri : uri + u'?' + encodedQuery(items);
}

QString CryptoCurrency::description() const
{
    return u"Receiver: "_s + m_receiver + u", Amount: "_s + m_amount + u", Message: "_s + m_message + u", Scheme: "_s +
        schemeName(m_schemeType);
}

json::Object CryptoCurrency::encode() const
{
    return {
        {kReceiver, m_receiver},
        {kAmount, m_amount},
        {kMessage, m_message},
        {kSchemeType, m_schemeType},
    };
}

std::unique_ptr<CryptoCurrency> CryptoCurrency::decode(JsonRecord& record)
{
    const auto receiver = record.requiredString(kReceiver);
    const auto amount = record.requiredString(kAmount);
    const auto message = record.requiredString(kMessage);
    const auto type = record.requiredInteger(kSchemeType);
    // One check covers the four reads; the optionals may be dereferenced only after it.
    if (record.failed())
        return nullptr;
    auto item = std::make_unique<CryptoCurrency>();
    item->m_receiver = *receiver;
    item->m_amount = *amount;
    item->m_message = *message;
    item->m_schemeType = *type;
    return item;
}

} // namespace wux
