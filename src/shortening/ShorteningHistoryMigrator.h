#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace wux {

class HistoryContext;
class SettingsStore;

// One entry of the older history file.
struct OldShortenedURL
{
    QString date;
    QString originalURL;
    QString shortenedURL;
    std::optional<QString> manageURL;
};

// The older history: "shorteningHistory.dat" in the home folder, a property list (binary or XML)
// whose root is an array of dictionaries with "date", "originalURL", "shortenedURL" and maybe
// "manageURL".
class OldShorteningHistory
{
public:
    // Reads the file at `path`. A file that is not a property list of that shape gives no entries.
    explicit OldShorteningHistory(const QString& path);

    // False when the file exists but cannot be read at all.
    bool isReadable() const { return m_readable; }
    const std::vector<OldShortenedURL>& shortenedURLs() const { return m_shortenedURLs; }

private:
    bool m_readable = true;
    std::vector<OldShortenedURL> m_shortenedURLs;
};

// Imports the older history file into the store once and sets it aside as "<name>.bkp".
class ShorteningHistoryMigrator
{
public:
    ShorteningHistoryMigrator(HistoryContext& context, SettingsStore& settings, const QString& homeFolder);

    static QString oldHistoryFile(const QString& homeFolder);
    // Whether an import should start now: the file exists and fewer than three were started.
    bool shouldMigrate() const;
    // Counts the attempt, imports the entries not yet in the store, saves, and moves the file aside
    // when that succeeded.
    void migrate();
    bool hasMigratedSuccessfully() const { return m_hasMigratedSuccessfully; }

    // "2014-05-17" is that day at 00:00 here, a fourth part the minute; fewer than three parts give
    // 1 January 2012; a part that is no number gives its default (2012, 1, 1, 0).
    static QDateTime date(const std::optional<QString>& text);
    // Trimmed, with "http://" in front of an address without "://"; nothing for no or empty text.
    static std::optional<QString> normalizedURL(const std::optional<QString>& text);

private:
    void renameOldHistoryFile();

    HistoryContext& m_context;
    SettingsStore& m_settings;
    QString m_file;
    bool m_hasMigratedSuccessfully = false;
};

} // namespace wux
