/*
 * Makes new history entries and turns entries into text for display, copying and export.
 */
#include "ShortenedURL.h"

namespace wux {

namespace {

QString oneLine(QString text)
{
    for (QChar& c : text) {
        // Each character is replaced by itself, so a CR LF pair becomes two spaces.
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

} // namespace

ShortenedURL ShortenedURL::inserted()
{
    ShortenedURL entry;
    entry.identifier = QUuid::createUuid();
    entry.date = QDateTime::currentDateTimeUtc();
    return entry;
}

QString ShortenedURL::formattedDate(const QLocale& locale) const
{
    // The date may be in UTC, as inserted() makes it; the text shows local time.
    const QDateTime shown = date.isValid() ? date.toLocalTime() : QDateTime::currentDateTime();
    return locale.toString(shown, QLocale::ShortFormat);
}

QString ShortenedURL::line(const QLocale& locale) const
{
    const QChar separator = u';';
    return oneLine(formattedDate(locale)) + separator + oneLine(originalURL) + separator + oneLine(shortenedURL) +
        separator + oneLine(manageURL) + separator + oneLine(note);
}

} // namespace wux
