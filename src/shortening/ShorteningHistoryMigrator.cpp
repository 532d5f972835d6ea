/*
 * Reads an older history file and brings its entries into the store. migrate() first counts the
 * attempt, then parses the file, converts dates and addresses, inserts what the store lacks,
 * saves, and last renames the file. The rename comes after the save, so a failure on the way
 * leaves the file for another attempt, and the comparison with stored entries lets such a repeat
 * skip those already there.
 */
#include "ShorteningHistoryMigrator.h"

#include "HistoryContext.h"
#include "platform/DefaultsSettings.h"
#include "platform/Diagnostics.h"
#include "platform/PlistNode.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace wux {

namespace {

std::optional<QString> stringItem(plist_t dictionary, const char* key)
{
    plist_t node = plist_dict_get_item(dictionary, key);
    // A missing key and a value of another type count alike as absent.
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    char* raw = nullptr;
    plist_get_string_val(node, &raw);
    // The library hands over an allocated copy, which this frees when the function returns.
    const PlistMallocPtr value(raw);
    return raw ? QString::fromUtf8(raw) : QString();
}

std::optional<OldShortenedURL> oldEntry(plist_t dictionary)
{
    const auto shortened = stringItem(dictionary, "shortenedURL");
    const auto date = stringItem(dictionary, "date");
    const auto original = stringItem(dictionary, "originalURL");
    // The three keys must exist, but their text may be empty.
    if (!shortened || !date || !original)
        return std::nullopt;
    std::optional<QString> manage = stringItem(dictionary, "manageURL");
    if (manage && manage->isEmpty())
        manage.reset();
    return OldShortenedURL {*date, *original, *shortened, manage};
}

// A whole decimal number, or nothing.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt() accepts a leading plus and surrounding spaces; neither counts as a whole number
    // here.
    if (!ok || text.startsWith(u'+') || text.trimmed() != text)
        return std::nullopt;
    return value;
}

} // namespace

OldShorteningHistory::OldShorteningHistory(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file counts as a readable, empty history; an existing one that won't open does
        // not.
        m_readable = !file.exists();
        return;
    }
    QString error;
    const PlistNode root = readPropertyList(file.readAll(), &error);
    if (!root || plist_get_node_type(root.get()) != PLIST_ARRAY)
        return;
    const std::uint32_t count = plist_array_get_size(root.get());
    std::vector<plist_t> items;
    // Checked in full before any entry is converted: one item that is no dictionary leaves the
    // whole list empty.
    for (std::uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(root.get(), i);
        if (!item || plist_get_node_type(item) != PLIST_DICT)
            return;
        items.push_back(item);
    }
    // The items belong to root, which must outlive this loop. A dictionary without the needed keys
    // is skipped and the others are kept.
    for (plist_t item : items) {
        if (auto entry = oldEntry(item))
            m_shortenedURLs.push_back(*std::move(entry));
    }
}

ShorteningHistoryMigrator::ShorteningHistoryMigrator(HistoryContext& context, SettingsStore& settings,
                                                     const QString& homeFolder)
    : m_context(context)
    , m_settings(settings)
    , m_file(oldHistoryFile(homeFolder))
{
}

QString ShorteningHistoryMigrator::oldHistoryFile(const QString& homeFolder)
{
    return homeFolder + QStringLiteral("/shorteningHistory.dat");
}

bool ShorteningHistoryMigrator::shouldMigrate() const
{
    // The count is raised at the start of migrate(), so 0, 1 and 2 pass: three attempts.
    return QFileInfo::exists(m_file) && defaults::numberOfWUX1MigrationAttempts.integerValue(m_settings) <= 2;
}

void ShorteningHistoryMigrator::migrate()
{
    // Counted before the work, so an attempt that ends in a crash counts too.
    defaults::numberOfWUX1MigrationAttempts.modify([](qint64& attempts) { ++attempts; }, m_settings);

    const OldShorteningHistory history(m_file);
    // A file that cannot be read is a failed attempt: it stays where it is for the next run.
    if (!history.isReadable()) {
        writeDiagnosticLine(QStringLiteral("The older shortening history could not be read."));
        return;
    }
    for (const OldShortenedURL& old : history.shortenedURLs()) {
        ShortenedURL entry = ShortenedURL::inserted();
        entry.date = date(old.date);
        entry.originalURL = normalizedURL(old.originalURL).value_or(QString());
        entry.shortenedURL = normalizedURL(old.shortenedURL).value_or(QString());
        entry.manageURL = normalizedURL(old.manageURL).value_or(QString());
        // An earlier attempt that saved but could not move the file has stored these already.
        const auto& stored = m_context.objects();
        // The new identifier is left out, as it differs on every run.
        const bool known = std::any_of(stored.begin(), stored.end(), [&](const ShortenedURL& existing) {
            return existing.date == entry.date && existing.originalURL == entry.originalURL &&
                existing.shortenedURL == entry.shortenedURL && existing.manageURL == entry.manageURL;
        });
        if (!known)
            m_context.insert(entry);
    }
    QString error;
    // With nothing new there is nothing to save, and the import still counts as done.
    if (m_context.hasChanges() && !m_context.save(&error)) {
        writeDiagnosticLine(error);
        return;
    }
    m_hasMigratedSuccessfully = true;
    renameOldHistoryFile();
}

QDateTime ShorteningHistoryMigrator::date(const std::optional<QString>& text)
{
    const QStringList parts = text ? text->split(u'-') : QStringList();
    if (parts.size() < 3)
        return QDateTime(QDate(2012, 1, 1), QTime(0, 0));
    // For example "2014-13-05-90": month 13 gives January 2015, day 5 the 5th, and 90 minutes
    // 01:30.
    const int year = wholeNumber(parts[0]).value_or(2012);
    const int month = wholeNumber(parts[1]).value_or(1);
    const int day = wholeNumber(parts[2]).value_or(1);
    const int minute = parts.size() > 3 ? wholeNumber(parts[3]).value_or(0) : 0;
    // Out-of-range parts roll over, as a calendar does with date components.
    const QDate first(year, 1, 1);
    // There is no year 0 in QDate, so "0-1-1" gives the present moment.
    if (!first.isValid())
        return QDateTime::currentDateTime();
    const QDate dayDate = first.addMonths(month - 1).addDays(day - 1);
    QDateTime result(dayDate, QTime(0, 0));
    result = result.addSecs(qint64(minute) * 60);
    return result.isValid() ? result : QDateTime::currentDateTime();
}

std::optional<QString> ShorteningHistoryMigrator::normalizedURL(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // Trimmed first, so no space lands between the prefix and the address.
    const QString trimmed = text->trimmed();
    if (!trimmed.contains(QStringLiteral("://")))
        return QStringLiteral("http://") + trimmed;
    return trimmed;
}

// Never replaces an earlier backup: a taken name gets "-2", "-3" before its extension.
void ShorteningHistoryMigrator::renameOldHistoryFile()
{
    QString target = m_file + QStringLiteral(".bkp");
    // Tries up to "-999"; if that is taken too, rename() refuses to overwrite and the file stays.
    for (int n = 2; QFileInfo::exists(target) && n < 1000; ++n)
        target = m_file + QStringLiteral("-%1.bkp").arg(n);
    QFile file(m_file);
    if (!file.rename(target))
        writeDiagnosticLine(file.errorString());
}

} // namespace wux
