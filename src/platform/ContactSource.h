#pragma once

#include "platform/VCardContact.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace wux {

class SettingsStore;

// Whether the user let the application read the address book; the values of the settings key.
enum class ContactsAuthorizationStatus : qint64 {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

// One card of the address book.
struct ContactSourcePerson
{
    QString displayName;
    // The organisation, or the first e-mail address when the name is the organisation.
    QString detail;
    // What the list is ordered by: the family name before the given name, else the display name.
    QString sortName;
    // The card's own bytes, as the file holds them.
    QByteArray vCardData;
    // The name, organisation and e-mail addresses, case-folded, for the search.
    QString searchText;
};

struct ContactSourceListing
{
    // In the order of their sort names.
    std::vector<ContactSourcePerson> people;
    // Card files that could not be read, each reported by one diagnostic line.
    int skippedFiles = 0;
    // False when the folder itself cannot be read (then there is nobody).
    bool folderReadable = true;
};

// The address book: a folder of vCard files (".vcf", ".vcard"), in the folder itself and in its
// address-book folders one level down. A file may hold several cards; each is a person of its own.
class ContactSource
{
public:
    explicit ContactSource(const QString& folder);

    // "$XDG_DATA_HOME/contacts".
    static QString defaultFolder();
    // The folder of the setting "ContactsFolder", else the default one.
    static QString configuredFolder(const SettingsStore& store);
    static QString configuredFolder();

    // The consent kept in the setting "ContactsAuthorizationStatus"; an unknown value is
    // NotDetermined.
    static ContactsAuthorizationStatus authorizationStatus(const SettingsStore& store);
    static ContactsAuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(ContactsAuthorizationStatus status, SettingsStore& store);
    static void setAuthorizationStatus(ContactsAuthorizationStatus status);

    QString folder() const { return m_folder; }

    // Reads every card file. Files too large, unreadable or holding no readable card are skipped
    // with one diagnostic line each that names the file, never its content. Any thread.
    ContactSourceListing load() const;

    // The bytes of a card file, when it is no larger than the vCard reader takes; nothing, with
    // the reason (which holds nothing of the file's content), when it is larger or cannot be read.
    static std::optional<QByteArray> readCardFile(const QString& path, QString* error = nullptr);

    // The person of one card: the full name, else the organisation, the formatted name, the first
    // e-mail address, or "No Name".
    static ContactSourcePerson person(const VCardContact& card, QByteArray vCardData);
    // Whether a person's search text holds every word of the query (case-insensitive).
    static bool matches(const QString& searchText, const QStringList& foldedWords);
    // The words of a typed query, case-folded.
    static QStringList searchWords(const QString& query);

private:
    QString m_folder;
};

} // namespace wux
