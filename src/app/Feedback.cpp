/*
 * Builds the web and mail links of the rate, support and problem commands from stored settings,
 * and decides at quit whether the system is asked for its review prompt. Links are formed anew on
 * each call, so a changed setting counts from the next command on. The quit path depends on order:
 * a session end has to reach workspaceWillPowerOff before requestReviewIfAppropriate runs, because
 * the latter counts the quit in either case and then looks at the flag.
 */
#include "Feedback.h"

#include "FeedbackWindowController.h"
#include "ReviewMoodWindowController.h"
#include "SettingBinding.h"
#include "platform/ApplicationLifetime.h"
#include "platform/DefaultsSettings.h"
#include "platform/ReviewRequester.h"
#include "platform/SettingsStore.h"
#include "platform/UrlOpener.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <limits>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

const QString storeReviewQuery = u"action=write-review&mt=12"_s;
// Already percent-encoded, as supportLink joins these texts into the link as they are and parses
// it strictly.
const QString supportSubject = u"Wux%20codes%20question"_s;
const QString supportQuestionBody = u"Hi%20team,%20I%20need%20..."_s;
const QString problemReportBody = u"Hi%20team,%20I%20found%20problem%20..."_s;

} // namespace

std::optional<qint64> parseDecimalInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // An empty text and a lone sign both end here, as neither holds a digit.
    if (i == text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range holds the largest magnitude.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tested before the multiplication, which could overflow. The division rounds towards
        // zero: for digit 8 the bound is -922337203685477580, and that value still passes and
        // gives exactly the lowest number; for digit 9 the bound is -922337203685477579, so the
        // same value is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // Without a minus sign this would be 9223372036854775808, one more than the largest qint64, so
    // it cannot be negated.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

bool reviewIsDue(qint64 n, const QString& ratedVersion)
{
    const std::optional<qint64> version = parseDecimalInteger(ratedVersion);
    // A text that is no plain integer, such as "11.5", counts like a version from 12 up. The
    // counter 4 is due with "11" (4 % 2 is 0) but not with "12" (4 % 3 is 1).
    const qint64 divisor = version && *version < 12 ? 2 : 3;
    return n % divisor == 0;
}

Feedback::Feedback(SettingsStore& settings, ReviewRequester& reviews, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_reviews(reviews)
{
    // The cast gives null without an application object or with one that has no GUI; the session
    // end is then not watched.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { workspaceWillPowerOff(); });
}

Feedback::~Feedback() = default;

Feedback& Feedback::shared()
{
    static QPointer<Feedback> feedback;
    if (!feedback) {
        feedback = new Feedback(SettingsStore::standard(), ReviewRequester::standard());
        deleteWithApplication(feedback);
    }
    return *feedback;
}

QUrl Feedback::storeReviewLink() const
{
    const QString page = defaults::storeReviewPageAddress.stringValue(m_settings).trimmed();
    if (page.isEmpty())
        return {};
    QUrl link(page, QUrl::StrictMode);
    if (!link.isValid())
        return {};
    // Replaces a query the stored address may carry.
    link.setQuery(storeReviewQuery, QUrl::StrictMode);
    return link;
}

QUrl Feedback::supportLink(const QString& body) const
{
    // The address is one part of the link: what it holds cannot add to the query.
    const QString address = defaults::supportEmailAddress.stringValue(m_settings).trimmed();
    // A "?" in the setting becomes "%3F" and so cannot start the query early, while "@" and "+"
    // stay as typed.
    const QByteArray encodedAddress = QUrl::toPercentEncoding(address, "@+");
    const QString text =
        u"mailto:"_s + QString::fromLatin1(encodedAddress) + u"?subject="_s + supportSubject + u"&body="_s + body;
    return QUrl(text, QUrl::StrictMode);
}

QUrl Feedback::supportQuestionLink() const
{
    return supportLink(supportQuestionBody);
}

QUrl Feedback::problemReportLink() const
{
    return supportLink(problemReportBody);
}

bool Feedback::rateOnAppStoreAction()
{
    return UrlOpener::open(storeReviewLink(), UrlOpener::Kind::Web);
}

bool Feedback::emailSupportAction()
{
    return UrlOpener::open(supportQuestionLink(), UrlOpener::Kind::Mail);
}

bool Feedback::reportBugAction()
{
    return UrlOpener::open(problemReportLink(), UrlOpener::Kind::Mail);
}

bool Feedback::canRate() const
{
    return UrlOpener::isAllowed(storeReviewLink(), UrlOpener::Kind::Web);
}

MenuCommands::Validation Feedback::rateValidation() const
{
    // The check may be called after this object is gone, hence the guarded pointer. The second
    // function holds the settings store unguarded, so the store has to outlive it.
    QPointer<const Feedback> self(this);
    SettingsStore* settings = &m_settings;
    return {[self] { return self && self->canRate(); },
            [settings](QObject* context, std::function<void()> changed) {
                followSetting(*settings, defaults::storeReviewPageAddress.key, context, std::move(changed));
            }};
}

ReviewMoodWindowController* Feedback::reviewMoodWC() const
{
    return m_reviewMoodWC;
}

FeedbackWindowController* Feedback::feedbackWC() const
{
    return m_feedbackWC;
}

void Feedback::workspaceWillPowerOff()
{
    // No method sets this back to true.
    m_canRequestReview = false;
}

void Feedback::requestReviewIfAppropriate()
{
    // Counted before the flag is looked at, so a quit at session end counts too. At the largest
    // value the counter stays put instead of overflowing.
    defaults::feedbackRequestCounter.modify(
        [](qint64& n) {
            if (n < std::numeric_limits<qint64>::max())
                ++n;
        },
        m_settings);
    if (!m_canRequestReview)
        return;
    const qint64 n = defaults::feedbackRequestCounter.integerValue(m_settings);
    if (reviewIsDue(n, defaults::iRateRatedVersionChecked.stringValue(m_settings)))
        m_reviews.requestReview();
}

} // namespace wux
