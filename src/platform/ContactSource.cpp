/*
 * Builds the sorted list of people from a folder of vCard files, and keeps the folder and the
 * user's consent in the settings. Loading lists the card files, reads each within the vCard size
 * limit, parses it into records and makes one person per record; a file that fails at any of these
 * steps is counted and reported, and the rest still load. Loading doesn't look at the consent, so
 * callers check it themselves. Search text and query words are case-folded alike, which the
 * matching relies on.
 */
#include "platform/ContactSource.h"

#include "platform/DefaultsSettings.h"
#include "platform/Diagnostics.h"
#include "platform/PersonNameFormatter.h"
#include "platform/VCardReader.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace wux {

namespace {

const QStringList kCardFilePatterns {QStringLiteral("*.vcf"), QStringLiteral("*.vcard")};

// The card files of the folder and of its address-book folders, in the order of their paths.
// Hidden files and folders are left out, and so are deeper folders.
QStringList cardFiles(const QDir& folder)
{
    QStringList files;
    const auto addFilesOf = [&files](const QDir& dir) {
        // QDir::System also lists broken symbolic links, so such a card is reported as skipped
        // instead of vanishing. The patterns ignore case, as QDir does by default: "A.VCF" is
        // found too.
        for (const QFileInfo& file : dir.entryInfoList(kCardFilePatterns, QDir::Files | QDir::System, QDir::Name))
            files.append(file.filePath());
    };
    addFilesOf(folder);
    for (const QFileInfo& book : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        addFilesOf(QDir(book.filePath()));
    // Each folder is already sorted, but the combined list is not: "b.vcf" of the folder itself
    // was added before "a/x.vcf" and belongs after it.
    std::sort(files.begin(), files.end());
    return files;
}

void reportSkipped(const QDir& folder, const QString& path, const QString& reason)
{
    // Both texts go into one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    writeDiagnosticLine(QStringLiteral("Contacts: skipped %1: %2").arg(folder.relativeFilePath(path), reason));
}

QString translated(const char* text)
{
    return QCoreApplication::translate("ContactSource", text);
}

} // namespace

ContactSource::ContactSource(const QString& folder)
    : m_folder(folder)
{
}

QString ContactSource::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/contacts");
}

QString ContactSource::configuredFolder(const SettingsStore& store)
{
    const QString folder = defaults::contactsFolder.stringValue(store);
    // A setting that is missing or not a text reads as empty too, and so also leads to the default
    // folder.
    return folder.isEmpty() ? defaultFolder() : folder;
}

QString ContactSource::configuredFolder()
{
    return configuredFolder(SettingsStore::standard());
}

ContactsAuthorizationStatus ContactSource::authorizationStatus(const SettingsStore& store)
{
    const qint64 value = defaults::contactsAuthorizationStatus.integerValue(store);
    // Checked before the cast, so the result is one of the named values: a stored 2 gives Denied,
    // while 0, 7 or a text gives NotDetermined.
    switch (value) {
    case qint64(ContactsAuthorizationStatus::Restricted):
    case qint64(ContactsAuthorizationStatus::Denied):
    case qint64(ContactsAuthorizationStatus::Authorized):
        return ContactsAuthorizationStatus(value);
    default:
        return ContactsAuthorizationStatus::NotDetermined;
    }
}

ContactsAuthorizationStatus ContactSource::authorizationStatus()
{
    return authorizationStatus(SettingsStore::standard());
}

void ContactSource::setAuthorizationStatus(ContactsAuthorizationStatus status, SettingsStore& store)
{
    defaults::contactsAuthorizationStatus.set(qint64(status), store);
}

void ContactSource::setAuthorizationStatus(ContactsAuthorizationStatus status)
{
    setAuthorizationStatus(status, SettingsStore::standard());
}

std::optional<QByteArray> ContactSource::readCardFile(const QString& path, QString* error)
{
    const qsizetype limit = VCardLimits {}.maxBytes;
    const auto fail = [error](const QString& reason) -> std::optional<QByteArray> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QFile file(path);
    // Refuses a large file before any of it is read. A missing file has size 0 here and fails at
    // open(), which supplies the reason.
    if (file.size() > limit)
        return fail(QStringLiteral("larger than %1 bytes").arg(limit));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // One byte more than allowed, so a file that grew while it was read is refused too.
    QByteArray data = file.read(limit + 1);
    if (data.size() > limit)
        return fail(QStringLiteral("larger than %1 bytes").arg(limit));
    // read() gives empty or shortened data on an error, so only the error state tells a failed
    // read from a short or empty file.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return data;
}

ContactSourcePerson ContactSource::person(const VCardContact& card, QByteArray vCardData)
{
    const PersonNameComponents name {card.namePrefix, card.givenName,  card.middleName,
                                     card.familyName, card.nameSuffix, card.nickname};
    const QString fullName = PersonNameFormatter::fullName(name);
    const QString organization = card.organizationName.trimmed();
    const QString firstEmail = card.emailAddresses.isEmpty() ? QString() : card.emailAddresses.front().trimmed();

    ContactSourcePerson person;
    person.vCardData = std::move(vCardData);
    // The first name that isn't empty wins, and the detail must not repeat it. With no personal
    // name, a card of "Acme" shows "Acme" above its first e-mail address; the later cases leave
    // the detail empty.
    if (!fullName.isEmpty()) {
        person.displayName = fullName;
        person.detail = organization;
    } else if (!organization.isEmpty()) {
        person.displayName = organization;
        person.detail = firstEmail;
    } else if (const QString formatted = card.formattedName.trimmed(); !formatted.isEmpty()) {
        person.displayName = formatted;
    } else if (!firstEmail.isEmpty()) {
        person.displayName = firstEmail;
    } else {
        person.displayName = translated("No Name");
    }
    const QString family = card.familyName.trimmed();
    // Ann Lee is sorted as "Lee Ann". Without a family name the displayed name is used, so
    // organisations sort among the people.
    person.sortName = family.isEmpty() ? person.displayName : family + u' ' + card.givenName.trimmed();
    QStringList search {person.displayName, organization};
    search += card.emailAddresses;
    // The parts are joined by spaces, and query words contain none, so a word can't match across
    // two parts.
    person.searchText = search.join(u' ').toCaseFolded();
    return person;
}

QStringList ContactSource::searchWords(const QString& query)
{
    return query.toCaseFolded().split(u' ', Qt::SkipEmptyParts);
}

bool ContactSource::matches(const QString& searchText, const QStringList& foldedWords)
{
    // Words match anywhere in the text and in any order: "lee an" finds Ann Lee. With no words the
    // result is true, so a blank query keeps everybody.
    return std::all_of(foldedWords.begin(), foldedWords.end(),
                       [&searchText](const QString& word) { return searchText.contains(word); });
}

ContactSourceListing ContactSource::load() const
{
    ContactSourceListing listing;
    const QDir folder(m_folder);
    // The empty path is tested by itself because QDir takes it for the current working directory,
    // which would then be searched for cards.
    if (m_folder.isEmpty() || !folder.exists() || !folder.isReadable()) {
        listing.folderReadable = false;
        writeDiagnosticLine(QStringLiteral("Contacts: the folder %1 cannot be read").arg(m_folder));
        return listing;
    }

    for (const QString& path : cardFiles(folder)) {
        QString reason;
        const std::optional<QByteArray> data = readCardFile(path, &reason);
        std::optional<std::vector<VCardRecord>> records;
        if (data) {
            records = readVCardRecords(*data, &reason);
            // Parsing succeeded here, so no reason has been set yet for the report below.
            if (records && records->empty())
                reason = QStringLiteral("no card");
        }
        // Covers three cases: the file wasn't read, it didn't parse, or it held no card.
        if (!records || records->empty()) {
            ++listing.skippedFiles;
            reportSkipped(folder, path, reason);
            continue;
        }
        // A file of one card is offered as it is, byte for byte.
        if (records->size() == 1)
            listing.people.push_back(person(records->front().contact, *data));
        else
            for (VCardRecord& record : *records)
                listing.people.push_back(person(record.contact, std::move(record.data)));
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, so "Unit 2" comes before "Unit 10".
    collator.setNumericMode(true);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(listing.people.size());
    for (const ContactSourcePerson& person : listing.people)
        keys.push_back(collator.sortKey(person.sortName));
    // Keys and people are matched by position, so the indices are sorted and both lists stay put.
    // Sorting the people directly would part them from their keys.
    std::vector<std::size_t> order(listing.people.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so equal names keep the order of their files.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<ContactSourcePerson> sorted;
    sorted.reserve(order.size());
    // Each index occurs once in the order, so no person is moved from twice.
    for (const std::size_t index : order)
        sorted.push_back(std::move(listing.people[index]));
    listing.people = std::move(sorted);
    return listing;
}

} // namespace wux
