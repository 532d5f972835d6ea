#pragma once

#include "URLShortentener.h"

#include "editors/BaseViewController.h"

#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;

namespace wux {

class CoreDataStack;
class ProgressIndicatorButton;
class ShorteningDelegate;
class ShorteningRequest;
class WWWViewController;

// The shortening pane of the web-link editor: a service pop-up, the Shorten button with its
// spinner and the history button. A shortening asks the chosen service for a short link of the
// editor's address; the outcome goes to the delegate, and a short link also into the history
// store, saved at once. An answer that would arrive after the address or the service changed is
// dropped: the request ends at the change.
class WWWShorteningViewController : public BaseViewController
{
    Q_OBJECT

public:
    explicit WWWShorteningViewController(QWidget* parent = nullptr);
    ~WWWShorteningViewController() override;

    // Makes the pane and embeds it in the editor, as the editor's "embedShortening" does: the
    // pane reads the editor's address view, reports to the editor and stops at its Cancel button.
    static WWWShorteningViewController* embed(WWWViewController& editor);

    ProgressIndicatorButton* shortenButton() const { return m_shortenButton; }
    QComboBox* servicePopupButton() const { return m_servicePopupButton; }
    QPushButton* historyButton() const { return m_historyButton; }

    QPlainTextEdit* urlTextView() const { return m_urlTextView; }
    void setUrlTextView(QPlainTextEdit* urlTextView);
    // Not owned; the delegate outlives the pane or is set to null first.
    ShorteningDelegate* delegate() const { return m_delegate; }
    void setDelegate(ShorteningDelegate* delegate) { m_delegate = delegate; }

    const std::optional<URLShortentener>& shortener() const { return m_shortener; }
    const std::optional<QString>& serviceName() const { return m_serviceName; }

    // The history store the short links go to; CoreDataStack::shared() unless set.
    CoreDataStack& dataProvider();
    void setDataProvider(CoreDataStack* stack) { m_dataProvider = stack; }
    // The network the requests go through; one for the whole application unless set.
    QNetworkAccessManager& networkAccessManager();
    void setNetworkAccessManager(QNetworkAccessManager* manager) { m_networkAccessManager = manager; }
    // How long a request may take; 15 seconds unless set.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // What the history button does; shows the history window unless set.
    void setHistoryOpener(std::function<void()> opener) { m_historyOpener = std::move(opener); }

    bool isShortening() const;

    void changeShorteningServiceAction();
    void showShorteningHistoryAction();
    void shortenURLAction();
    // Ends a running shortening without an outcome.
    void cancelShortening();

private:
    void startShortening(const QString& address);
    void requestFinished(const ShorteningOutcome& outcome);
    void endShortening();
    void updateShortenButton();
    void addToHistory(const QString& originalURL, const ShortenedLink& link);
    void dropStaleShortening();

    ProgressIndicatorButton* m_shortenButton;
    QComboBox* m_servicePopupButton;
    QPushButton* m_historyButton;
    QPointer<QPlainTextEdit> m_urlTextView;
    QMetaObject::Connection m_urlTextViewConnection;
    ShorteningDelegate* m_delegate = nullptr;
    std::optional<URLShortentener> m_shortener;
    std::optional<QString> m_serviceName;
    CoreDataStack* m_dataProvider = nullptr;
    QPointer<QNetworkAccessManager> m_networkAccessManager;
    int m_timeoutMs;
    std::function<void()> m_historyOpener;
    QPointer<ShorteningRequest> m_request;
    // The address and the service of the running shortening.
    QString m_requestedAddress;
    QString m_requestedService;
};

} // namespace wux
