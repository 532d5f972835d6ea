#pragma once

#include "ContentItem.h"
#include "platform/OrderedJson.h"
#include "platform/VCardContact.h"

#include <QString>

#include <memory>
#include <vector>

namespace wux {

class JsonRecord;

// One social-network or messenger identity of a contact: a user name and its service. It adds
// lines to the vCard form only. Both fields are undoable; each change tells the owning contact.
//
// Services: 0 LinkedIn profile, 1 LinkedIn company page, 2 Instagram, 3 Skype, 4 Twitter,
// 5 Facebook, 6 YouTube, 7 Flickr, 8 MySpace, 9 QQ, 10 Weibo, 11 GitHub, 12 Pinterest, 13 VK;
// any other value is taken as 0.
class ContactSocialProfile : public ContentItem, public ContactQRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(qint64 serviceType READ serviceType WRITE setServiceType NOTIFY serviceTypeChanged)

public:
    struct Values
    {
        QString userName;
        qint64 serviceType = 0;

        bool operator==(const Values&) const = default;
    };

    explicit ContactSocialProfile(QObject* parent = nullptr);
    // The user name of an imported contact's first profile, service 0 whatever the profile's
    // service; empty without a profile. No parent link yet.
    explicit ContactSocialProfile(const std::vector<VCardSocialProfile>& socialProfiles, QObject* parent = nullptr);
    ~ContactSocialProfile() override;

    QString userName() const { return m_values.userName; }
    qint64 serviceType() const { return m_values.serviceType; }

    void setUserName(const QString& userName);
    void setServiceType(qint64 serviceType);

    const Values& values() const { return m_values; }

    // The profile's vCard lines, each ending with CR LF: "X-SKYPE:name" for Skype, otherwise
    // "item1.URL:" with the link (host, path, name; no scheme) and "item1.X-ABLabel:" with the
    // service's label. The name goes in as stored, only without line breaks; no lines when
    // nothing is left of it.
    QString vCardSocialProfile() const;

    json::Object encode() const;
    // Missing or null keys read as the initial values. Nothing when a value has the wrong type;
    // the error is in the record.
    static std::unique_ptr<ContactSocialProfile> decode(JsonRecord& record);

Q_SIGNALS:
    void userNameChanged();
    void serviceTypeChanged();

private:
    friend class Contact;

    // Stores both fields and announces each; no undo step and no word to the parent.
    void setValues(const Values& values);

    Values m_values;
};

} // namespace wux
