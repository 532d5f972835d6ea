#pragma once

#include "BaseViewController.h"
#include "SegueHandler.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace wux {

class Web;
class WebAddressTextView;

// The web-link form: the address, ten buttons that fill in a link of a well-known service, a hint
// of what to replace, the shortening pane with its error line and the row of the short link, the
// batch pane and a help button. The shortening and batch panes come from their own libraries and
// are embedded by whoever makes the form (prepareForSegue); the shortening pane reports here
// through the shorteningXxx operations.
class WWWViewController : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(QString shorteningError READ shorteningError WRITE setShorteningError NOTIFY shorteningErrorChanged)
    Q_PROPERTY(QString warningMessage READ warningMessage WRITE setWarningMessage NOTIFY warningMessageChanged)
    Q_PROPERTY(bool shouldShowShorteningError READ shouldShowShorteningError NOTIFY shorteningErrorChanged)
    // The item's short link as the row shows it; bound, so the row follows the item.
    Q_PROPERTY(QString shownShortenedAddress READ shownShortenedAddress WRITE setShownShortenedAddress)

public:
    enum class SegueIdentifier { embedShortening, embedBatchProcessing, showHelp };
    // From its text ("embedShortening", "embedBatchProcessing", "showHelp"); none for another.
    static std::optional<SegueIdentifier> segueIdentifier(const QString& rawValue);
    static QString rawValue(SegueIdentifier identifier);

    // A link template: the button's object name and title, the template and the hint after
    // "Replace text between brackets. ".
    struct LinkTemplate
    {
        QString identifier;
        QString title;
        QString text;
        QString hint;
    };
    // The ten templates, in the order of their buttons.
    static std::vector<LinkTemplate> linkTemplates();

    explicit WWWViewController(QWidget* parent = nullptr);
    ~WWWViewController() override;

    Web* web() const;
    ContentItem* contentItem() const override;

    QString shorteningError() const { return m_shorteningError; }
    void setShorteningError(const QString& error);
    bool shouldShowShorteningError() const { return !m_shorteningError.isEmpty(); }
    QString warningMessage() const { return m_warningMessage; }
    void setWarningMessage(const QString& message);

    WebAddressTextView* urlTextView() const { return m_urlTextView; }
    QLabel* warningTextField() const { return m_warningTextField; }
    QLabel* shortenedAddressTextField() const { return m_shortenedAddressTextField; }
    QLabel* shorteningErrorTextField() const { return m_shorteningErrorTextField; }
    QPushButton* cancelShorteningButton() const { return m_cancelShorteningButton; }
    QWidget* shortenedAddressStackView() const { return m_shortenedAddressStackView; }
    QPushButton* removeShortenedAddressButton() const { return m_removeShortenedAddressButton; }
    QToolButton* helpButton() const { return m_helpButton; }
    BaseViewController* shorteningViewController() const { return m_shorteningViewController; }
    BaseViewController* batchProcessingViewController() const { return m_batchProcessingViewController; }

    // Shows the short-link row while the item has a short link.
    void refreshShortenedAddressRow();
    void removeShortenedAddressAction();
    // A change of the address by the user: clears the hint and the error line.
    void textDidChange();
    // Fills in the template of the button that sends it (by its object name).
    void predefinedTextAction(QObject* sender);
    void showHelpAction();

    // Embeds a pane: "embedShortening" takes a WWWShorteningViewController, "embedBatchProcessing"
    // a WWWBatchProcessingViewController, which become child panes with this pane's model. An
    // unknown identifier or a pane of another class is a broken contract and stops the program.
    void prepareForSegue(const QString& identifier, QWidget* destination);

    // The shortening pane's reports.
    void shorteningServiceDidChange(const std::optional<QString>& serviceName);
    void shorteningRunningDidChange(bool isShortening);
    void shorteningDidSucceed(const QString& shortenedAddress);
    void shorteningDidFail(const QString& message);

Q_SIGNALS:
    void shorteningErrorChanged();
    void warningMessageChanged();

private:
    QString shownShortenedAddress() const;
    void setShownShortenedAddress(const QString& address);
    void embed(BaseViewController* pane, QBoxLayout* slot, int index);
    QWidget* makeTemplateButtons();

    WebAddressTextView* m_urlTextView;
    QLabel* m_warningTextField;
    QLabel* m_shortenedAddressTextField;
    QLabel* m_shorteningErrorTextField;
    QPushButton* m_cancelShorteningButton;
    QWidget* m_shortenedAddressStackView;
    QPushButton* m_removeShortenedAddressButton;
    QToolButton* m_helpButton;
    QHBoxLayout* m_shorteningSlot;
    QVBoxLayout* m_batchSlot;
    QString m_shorteningError;
    QString m_warningMessage;
    QPointer<BaseViewController> m_shorteningViewController;
    QPointer<BaseViewController> m_batchProcessingViewController;
};

} // namespace wux
