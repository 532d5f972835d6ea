#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace wux {

// Reads a date and time written in a locale's long form with the time zone's name at the end, as
// a full date and time style writes it: "Tuesday, March 5, 2024 at 12:00:00 PM Central European
// Standard Time", "Dienstag, 5. März 2024 um 12:00:00 Mitteleuropäische Normalzeit". The zone
// may also be written as an abbreviation or as "GMT+01:00"; a zone name is looked up in
// `computerZone` first, then among all known zones. Nothing when the text does not read as a whole.
std::optional<QDateTime> parseFullDateTimeText(const QString& text, const QLocale& locale,
                                               const QTimeZone& computerZone);

} // namespace wux
