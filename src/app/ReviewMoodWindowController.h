#pragma once

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

namespace wux {

class Feedback;

// A window with a satisfaction slider: 7 or more opens the store page, 6 or less asks what could be
// better and offers a mail to support; either way a thanks text fades in and the window closes.
// Nothing in the application opens it.
class ReviewMoodWindowController : public QObject
{
    Q_OBJECT

public:
    static constexpr int fadeMilliseconds = 1000;

    explicit ReviewMoodWindowController(Feedback& feedback, QObject* parent = nullptr);
    ~ReviewMoodWindowController() override;

    // The window, objectName "ReviewMood", made on first use with the submit button and the thanks
    // text hidden and transparent.
    QDialog* window();
    QSlider* slider() { return window(), m_slider; }
    QLabel* thanksLabel() { return window(), m_thanksLabel; }
    QPushButton* submitButton() { return window(), m_submitButton; }

    void sliderAction();
    void submitAction();

    // Shows the submit button, fading it in.
    void revealSubmitButton();
    void submit();
    // Hides everything but the thanks text, fades it in, then closes the window.
    void showThanks();

private:
    void makeWindow();

    Feedback& m_feedback;
    QPointer<QDialog> m_window;
    QPointer<QSlider> m_slider;
    QPointer<QLabel> m_thanksLabel;
    QPointer<QPushButton> m_submitButton;
};

// The opacity of a widget faded by these windows: 1 for one that has no fade.
qreal fadeOpacity(const QWidget* widget);

} // namespace wux
