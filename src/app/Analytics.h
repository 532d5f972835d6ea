#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace wux {

class SettingsStore;

// Starts the crash-report and usage-analytics client once, with the application secret from the
// build configuration (WUX_ANALYTICS_SECRET) or, without one, from the setting "AnalyticsAppSecret".
// Without a well-formed secret, or without a client, nothing starts.
class Analytics
{
public:
    // Hands the secret and the services to run to the client library.
    using Client = std::function<void(const QString& secret, const QStringList& services)>;

    static inline const QString secretSettingKey = QStringLiteral("AnalyticsAppSecret");

    // Crash reporting first, usage analytics second.
    static QStringList services();
    // 36 characters: lower-case hexadecimal digits in groups of 8-4-4-4-12 joined by "-".
    static bool isValidSecret(const QString& secret);
    // The build's secret when it has one, else the setting's; empty when neither has one.
    static QString configuredSecret(const SettingsStore& store);

    explicit Analytics(Client client = {});

    // Starts the client on the first call with a valid secret; true when it was started now.
    bool start(const QString& secret);
    bool isStarted() const { return m_started; }

private:
    Client m_client;
    bool m_started = false;
};

} // namespace wux
