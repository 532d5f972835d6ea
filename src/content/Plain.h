#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// Free text, encoded as typed.
class Plain : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit Plain(QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    // The text; one blank when it is empty, so the symbol is never empty.
    QString qrString() const override;

    QString description() const;

    json::Object encode() const;
    static std::unique_ptr<Plain> decode(JsonRecord& record);

Q_SIGNALS:
    void textChanged();

protected:
    // A plain text writes no debug line.
    QString changeDiagnostic() const override;

private:
    QString m_text;
};

} // namespace wux
