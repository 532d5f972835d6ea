#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUuid>

namespace wux {

// One shortened link of the history: when it was shortened, the address, the short link, the
// service's page for managing it and the user's note. Every field may be empty.
struct ShortenedURL
{
    QUuid identifier;
    QDateTime date;
    QString originalURL;
    QString shortenedURL;
    QString manageURL;
    QString note;

    // A new entry as the store inserts it: dated now, with a new random identifier.
    static ShortenedURL inserted();

    // The date in the short date and time styles of `locale`; the present moment when there is none.
    QString formattedDate(const QLocale& locale = QLocale()) const;
    // The entry as one text line, for the clipboard and the text export: the formatted date, the
    // address, the short link, the management link and the note, separated by ";". Line breaks
    // inside a value become spaces, so the line stays one line.
    QString line(const QLocale& locale = QLocale()) const;

    bool operator==(const ShortenedURL& other) const = default;
};

} // namespace wux
