#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// An e-mail message, written as a "mailto:" link whose header fields readers decode back to what
// was typed.
class Email : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString recepient READ recepient WRITE setRecepient NOTIFY recepientChanged)
    Q_PROPERTY(QString cc READ cc WRITE setCc NOTIFY ccChanged)
    Q_PROPERTY(QString bcc READ bcc WRITE setBcc NOTIFY bccChanged)
    Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)

public:
    explicit Email(QObject* parent = nullptr);
    ~Email() override;

    QString recepient() const { return m_recepient; }
    QString cc() const { return m_cc; }
    QString bcc() const { return m_bcc; }
    QString subject() const { return m_subject; }
    QString body() const { return m_body; }

    void setRecepient(const QString& recepient);
    void setCc(const QString& cc);
    void setBcc(const QString& bcc);
    void setSubject(const QString& subject);
    void setBody(const QString& body);

    // "mailto:" and the trimmed recipient as typed; then "?" and the non-empty fields cc, bcc
    // (trimmed), subject, body (line breaks as CR LF) as name=value joined by "&", each value
    // percent-encoded down to the unreserved characters.
    QString qrString() const override;

    QString description() const;

    json::Object encode() const;
    // Every key is required: nothing when one is missing, null or not a text.
    static std::unique_ptr<Email> decode(JsonRecord& record);

Q_SIGNALS:
    void recepientChanged();
    void ccChanged();
    void bccChanged();
    void subjectChanged();
    void bodyChanged();

private:
    QString m_recepient;
    QString m_cc;
    QString m_bcc;
    QString m_subject;
    QString m_body;
};

} // namespace wux
