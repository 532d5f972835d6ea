#pragma once

#include "platform/SettingsStore.h"

#include <QString>

namespace wux {

// Why a link could not be shortened. The descriptions are shown to the user as they stand.
class URLShortenerError
{
public:
    enum class Kind {
        // The service said why; the text is its own.
        serverError,
        // No answer: no connection, a broken one or no answer in time.
        unableToComplete,
        // An answer that is not one the service gives.
        invalidResponse,
        // A successful answer without a usable short link.
        invalidData,
        // The address is no web link.
        wrongURL,
    };

    static URLShortenerError serverError(const QString& error) { return {Kind::serverError, error}; }
    static URLShortenerError unableToComplete() { return {Kind::unableToComplete}; }
    static URLShortenerError invalidResponse() { return {Kind::invalidResponse}; }
    static URLShortenerError invalidData() { return {Kind::invalidData}; }
    static URLShortenerError wrongURL() { return {Kind::wrongURL}; }

    Kind kind() const { return m_kind; }
    // The text a server error carries; empty for the other kinds.
    const QString& error() const { return m_error; }

    // The message for the user; the report address of invalidData comes from the setting
    // "SupportEmailAddress".
    QString errorDescription(const SettingsStore& settings = SettingsStore::standard()) const;

    bool operator==(const URLShortenerError& other) const = default;

private:
    URLShortenerError(Kind kind, QString error = {})
        : m_kind(kind)
        , m_error(std::move(error))
    {
    }

    Kind m_kind;
    QString m_error;
};

} // namespace wux
