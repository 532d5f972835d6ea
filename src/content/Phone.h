#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// A call: a number or call identifier and the kind of call, whose scheme picks the application.
class Phone : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString callingId READ callingId WRITE setCallingId NOTIFY callingIdChanged)
    Q_PROPERTY(qint64 schemeType READ schemeType WRITE setSchemeType NOTIFY schemeTypeChanged)

public:
    explicit Phone(QObject* parent = nullptr);

    QString callingId() const { return m_callingId; }
    void setCallingId(const QString& callingId);

    // 1 FaceTime, 2 FaceTime audio, 3 Skype; 0 and any other value a telephone call.
    qint64 schemeType() const { return m_schemeType; }
    // Undoable.
    void setSchemeType(qint64 schemeType);

    // "tel", "facetime", "facetime-audio" or "skype".
    static QString schemeName(qint64 schemeType);

    // The scheme, ":", the identifier without surrounding spaces and tabs.
    QString qrString() const override;

    QString description() const;

    json::Object encode() const;
    static std::unique_ptr<Phone> decode(JsonRecord& record);

Q_SIGNALS:
    void callingIdChanged();
    void schemeTypeChanged();

private:
    QString m_callingId;
    qint64 m_schemeType = 0;
};

} // namespace wux
