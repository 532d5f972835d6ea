/*
 * Picks the application secret, checks its form and hands it with the service list to an injected
 * client, at most once per object. A refused attempt leaves the state unchanged, so a later call
 * may still start it.
 */
#include "Analytics.h"

#include "platform/DefaultsSetting.h"
#include "platform/SettingsStore.h"

#include <QRegularExpression>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

#ifdef WUX_ANALYTICS_SECRET
const QString buildSecret = QStringLiteral(WUX_ANALYTICS_SECRET);
#else
const QString buildSecret;
#endif

} // namespace

QStringList Analytics::services()
{
    return {u"Crashes"_s, u"Analytics"_s};
}

bool Analytics::isValidSecret(const QString& secret)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(u"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"_s));
    return form.match(secret).hasMatch();
}

QString Analytics::configuredSecret(const SettingsStore& store)
{
    // A build secret wins even when malformed: the setting isn't consulted then, and start()
    // refuses.
    if (!buildSecret.isEmpty())
        return buildSecret;
    return storedString(store.value(secretSettingKey)).value_or(QString());
}

Analytics::Analytics(Client client)
    : m_client(std::move(client))
{
}

bool Analytics::start(const QString& secret)
{
    if (m_started || !m_client || !isValidSecret(secret))
        return false;
    // Set before the client runs, so a nested call to start() returns false.
    m_started = true;
    m_client(secret, services());
    return true;
}

} // namespace wux
