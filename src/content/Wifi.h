#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// A wireless network login, written as a "WIFI:" text.
class Wifi : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString ssid READ ssid WRITE setSsid NOTIFY ssidChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(qint64 encryptionType READ encryptionType WRITE setEncryptionType NOTIFY encryptionTypeChanged)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setIsHidden NOTIFY isHiddenChanged)

public:
    explicit Wifi(QObject* parent = nullptr);
    ~Wifi() override;

    QString ssid() const { return m_ssid; }
    QString password() const { return m_password; }
    qint64 encryptionType() const { return m_encryptionType; }
    bool isHidden() const { return m_isHidden; }

    void setSsid(const QString& ssid);
    void setPassword(const QString& password);
    // Any value is stored; one outside the table is written as "nopass".
    void setEncryptionType(qint64 type);
    void setIsHidden(bool hidden);

    // The name of the security type: "WEP", "WPA", "WPA2", "WPA/WPA2", "WPA3" for 1 to 5, else "nopass".
    static QString encryptionName(qint64 type);
    // The name written after "T:", the one phones join with: as encryptionName, but "WPA" for the
    // mixed WPA/WPA2 network (one passphrase network) and "SAE" for WPA3.
    static QString joinName(qint64 type);

    // "WIFI:S:<ssid>;T:<type>;P:<password>;" then "H:true;" or ";". Name and password have
    // `\ ; , : "` escaped by a backslash; the password is quoted when the setting
    // "EnclosePasswordInDoubleQuotes" is on (read on every call).
    QString qrString() const override;

    // Name, security and the hidden flag; never the password.
    QString description() const;

    json::Object encode() const;
    // Every key is required: nothing when one is missing, null or of the wrong type.
    static std::unique_ptr<Wifi> decode(JsonRecord& record);

Q_SIGNALS:
    void ssidChanged();
    void passwordChanged();
    void encryptionTypeChanged();
    void isHiddenChanged();

protected:
    // The text holds the password: a change writes no debug line.
    QString changeDiagnostic() const override;

private:
    QString m_ssid;
    QString m_password;
    qint64 m_encryptionType = 0;
    bool m_isHidden = false;
};

} // namespace wux
