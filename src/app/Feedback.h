#pragma once

#include "MenuBuilder.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace wux {

class FeedbackWindowController;
class ReviewMoodWindowController;
class ReviewRequester;
class SettingsStore;

// The rate, support and problem-report commands, and the review prompt at quit: every quit is
// counted, and every second or third quit (by "iRateRatedVersionChecked") asks the system for its
// review prompt, unless the session is ending.
class Feedback : public QObject
{
    Q_OBJECT

public:
    // Watches the session manager's shutdown of the running application, if there is one.
    Feedback(SettingsStore& settings, ReviewRequester& reviews, QObject* parent = nullptr);
    ~Feedback() override;

    // The one of the process, over the standard settings and the system's requester, made on first
    // use.
    static Feedback& shared();

    // The links of the three commands; invalid when the settings form no link.
    QUrl storeReviewLink() const;
    QUrl supportQuestionLink() const;
    QUrl problemReportLink() const;

    // Each opens its link when it forms one; true when it was opened.
    bool rateOnAppStoreAction();
    bool emailSupportAction();
    bool reportBugAction();

    // Rate is on while the store page setting forms a web link.
    bool canRate() const;
    MenuCommands::Validation rateValidation() const;

    bool canRequestReview() const { return m_canRequestReview; }
    // The session is ending (log-out or power-off): the quit that follows asks for no review.
    void workspaceWillPowerOff();

    // At quit: counts the quit, then asks for a review when the rule says so.
    void requestReviewIfAppropriate();

    // The two windows that nothing opens; never filled.
    ReviewMoodWindowController* reviewMoodWC() const;
    FeedbackWindowController* feedbackWC() const;

private:
    QUrl supportLink(const QString& body) const;

    SettingsStore& m_settings;
    ReviewRequester& m_reviews;
    bool m_canRequestReview = true;
    QPointer<ReviewMoodWindowController> m_reviewMoodWC;
    QPointer<FeedbackWindowController> m_feedbackWC;
};

// A decimal integer: an optional sign and ASCII digits only, within the 64-bit range.
std::optional<qint64> parseDecimalInteger(const QString& text);

// Whether the quit that made the counter `n` asks for a review, with the stored version text.
bool reviewIsDue(qint64 n, const QString& ratedVersion);

} // namespace wux
