#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// A text message to a phone number, written as an "smsto:" link.
class SMS : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit SMS(QObject* parent = nullptr);

    QString number() const { return m_number; }
    void setNumber(const QString& number);

    QString text() const { return m_text; }
    void setText(const QString& text);

    // "smsto:", the number without surrounding spaces and tabs, ":", the message as typed.
    QString qrString() const override;

    QString description() const;

    json::Object encode() const;
    static std::unique_ptr<SMS> decode(JsonRecord& record);

Q_SIGNALS:
    void numberChanged();
    void textChanged();

private:
    QString m_number;
    QString m_text;
};

} // namespace wux
