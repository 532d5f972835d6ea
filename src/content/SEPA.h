#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace wux {

class JsonRecord;

// A SEPA credit transfer, written as an EPC credit-transfer block (version 002, UTF-8, SCT).
// Fields are stored as typed and cleaned only when the text is built.
class SEPA : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString receiver READ receiver WRITE setReceiver NOTIFY receiverChanged)
    Q_PROPERTY(QString iban READ iban WRITE setIban NOTIFY ibanChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY amountChanged)
    Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(QString bic READ bic WRITE setBic NOTIFY bicChanged)
    Q_PROPERTY(QString purposeCode READ purposeCode WRITE setPurposeCode NOTIFY purposeCodeChanged)

public:
    explicit SEPA(QObject* parent = nullptr);
    ~SEPA() override;

    QString receiver() const { return m_receiver; }
    QString iban() const { return m_iban; }
    QString amount() const { return m_amount; }
    QString reference() const { return m_reference; }
    QString bic() const { return m_bic; }
    QString purposeCode() const { return m_purposeCode; }

    // All undoable.
    void setReceiver(const QString& receiver);
    void setIban(const QString& iban);
    void setAmount(const QString& amount);
    void setReference(const QString& reference);
    void setBic(const QString& bic);
    void setPurposeCode(const QString& purposeCode);

    // Setting by key, as a bound control does. For "amount" only a finite number is taken, stored
    // as its shortest decimal text ("12.5") through setAmount; anything else leaves the amount as
    // it is. Other keys go to the property of that name. Returns whether a value was stored.
    bool setValue(const QVariant& value, const QString& key);
    // The text a number is kept as in "amount": its shortest decimal text; nothing for a value
    // that is no finite number.
    static std::optional<QString> amountText(const QVariant& number);

    // The EPC lines, each ended by a line feed, without the line feeds at the very end. Line breaks
    // inside a value are dropped; upper case comes before the cut to length.
    QString qrString() const override;

    QString description() const;

    json::Object encode() const;
    // Every key is required: nothing when one is missing, null or not a text.
    static std::unique_ptr<SEPA> decode(JsonRecord& record);

Q_SIGNALS:
    void receiverChanged();
    void ibanChanged();
    void amountChanged();
    void referenceChanged();
    void bicChanged();
    void purposeCodeChanged();

protected:
    // The description in its debug form, then the QR text as it is.
    QString changeDiagnostic() const override;

private:
    QString m_receiver;
    QString m_iban;
    QString m_amount;
    QString m_reference;
    QString m_bic;
    QString m_purposeCode;
};

} // namespace wux
