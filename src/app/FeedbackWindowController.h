#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

namespace wux {

class Feedback;

// A window that asks for a rating or a wish, run modally. Nothing in the application opens it.
class FeedbackWindowController : public QObject
{
    Q_OBJECT

public:
    explicit FeedbackWindowController(Feedback& feedback, QObject* parent = nullptr);
    ~FeedbackWindowController() override;

    // The window, objectName "Feedback", made on first use.
    QDialog* window();
    // Runs the window modally until one of its buttons ends it.
    int runModal();

    // Close the window and end its modal run.
    void noThanksAction();
    void reviewLaterAction();
    // Send the support mail or open the store page, then end the modal run.
    void requestFeatureAction();
    void rateAction();

private:
    void makeWindow();

    Feedback& m_feedback;
    QPointer<QDialog> m_window;
};

} // namespace wux
