/*
 * Runs a short feedback dialog: moving the slider reveals the submit button, submitting branches
 * on the slider's value, and both branches end in showThanks, which closes the window after a
 * fade. The dialog is made by the first call of window(), and the slider, button and label
 * accessors go through it, so their widgets exist before use. Fading relies on an opacity effect
 * that makeFadeable attaches and fadeIn looks up again on the widget.
 */
#include "ReviewMoodWindowController.h"

#include "Feedback.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// A widget that keeps its place while hidden and starts fully transparent.
void makeFadeable(QWidget* widget)
{
    // The layout keeps room for the hidden widget, so the others don't shift when it appears.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    // The widget takes ownership of the effect, which is why later code can fetch it from there.
    widget->setGraphicsEffect(effect);
    widget->hide();
}

// Shows the widget and fades it to full opacity over a second; `done` runs when it is opaque.
void fadeIn(QWidget* widget, std::function<void()> done = {})
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    widget->show();
    // Without an opacity effect there is nothing to animate: the widget is simply shown and done
    // runs before this function returns.
    if (!effect) {
        if (done)
            done();
        return;
    }
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(ReviewMoodWindowController::fadeMilliseconds);
    // The fade starts at the present opacity, not at zero, so a partly visible widget doesn't
    // flicker back to transparent.
    animation->setStartValue(effect->opacity());
    animation->setEndValue(1.0);
    // With the widget as context, done is not called once the widget has been destroyed.
    if (done)
        QObject::connect(animation, &QPropertyAnimation::finished, widget, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

qreal fadeOpacity(const QWidget* widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

ReviewMoodWindowController::ReviewMoodWindowController(Feedback& feedback, QObject* parent)
    : QObject(parent)
    , m_feedback(feedback)
{
}

ReviewMoodWindowController::~ReviewMoodWindowController()
{
    // The dialog has no Qt parent, so it is deleted here. If it was never made, the pointer is
    // null and nothing happens.
    delete m_window;
}

QDialog* ReviewMoodWindowController::window()
{
    // The guarded pointer becomes null if the dialog is destroyed elsewhere, and the next call
    // then makes a new one.
    if (!m_window)
        makeWindow();
    return m_window;
}

void ReviewMoodWindowController::makeWindow()
{
    m_window = new QDialog;
    m_window->setObjectName(u"ReviewMood"_s);
    m_window->setWindowTitle(tr("Feedback"));
    auto* question = new QLabel(tr("How much do you like Wux?"), m_window);
    question->setObjectName(u"questionLabel"_s);
    m_slider = new QSlider(Qt::Horizontal, m_window);
    m_slider->setObjectName(u"slider"_s);
    m_slider->setRange(0, 10);
    // Set before the signal is connected, so the starting value doesn't reveal the submit button.
    m_slider->setValue(5);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    m_slider->setPageStep(1);
    connect(m_slider, &QSlider::valueChanged, this, &ReviewMoodWindowController::sliderAction);
    auto* low = new QLabel(tr("Not at all"), m_window);
    auto* high = new QLabel(tr("Very much"), m_window);
    m_submitButton = new QPushButton(tr("Submit"), m_window);
    m_submitButton->setObjectName(u"submitButton"_s);
    m_submitButton->setDefault(true);
    connect(m_submitButton, &QPushButton::clicked, this, &ReviewMoodWindowController::submitAction);
    makeFadeable(m_submitButton);
    m_thanksLabel = new QLabel(tr("Thank you for your feedback!"), m_window);
    m_thanksLabel->setObjectName(u"thanksLabel"_s);
    m_thanksLabel->setAlignment(Qt::AlignCenter);
    makeFadeable(m_thanksLabel);

    auto* scale = new QHBoxLayout;
    scale->addWidget(low);
    scale->addStretch();
    scale->addWidget(high);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_submitButton);
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(question);
    layout->addWidget(m_slider);
    layout->addLayout(scale);
    layout->addWidget(m_thanksLabel);
    layout->addLayout(buttons);
    m_window->setMinimumWidth(380);
}

void ReviewMoodWindowController::sliderAction()
{
    revealSubmitButton();
}

void ReviewMoodWindowController::submitAction()
{
    submit();
}

void ReviewMoodWindowController::revealSubmitButton()
{
    QPushButton* button = submitButton();
    // A drag emits valueChanged many times; the first call shows the button and later ones stop
    // here, so one fade runs. isHidden() tells this even while the dialog itself is not on screen.
    if (!button->isHidden())
        return;
    fadeIn(button);
}

void ReviewMoodWindowController::submit()
{
    // On the scale of 0 to 10, a 7 goes to the rating page and a 6 to the question below, as does
    // the untouched 5.
    if (slider()->value() >= 7) {
        m_feedback.rateOnAppStoreAction();
        showThanks();
        return;
    }
    auto* alert = new QMessageBox(QMessageBox::Information, tr("What can we improve?"), tr("What can we improve?"),
                                  QMessageBox::NoButton, m_window);
    alert->setObjectName(u"improvementAlert"_s);
    alert->setInformativeText(tr("Write us a message and tell us what can be improved."));
    QPushButton* writeUs = alert->addButton(tr("Write us"), QMessageBox::AcceptRole);
    writeUs->setObjectName(u"writeUsButton"_s);
    QPushButton* cancel = alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(u"cancelButton"_s);
    alert->setDefaultButton(writeUs);
    // Escape counts as Cancel, so dismissing the box doesn't start a mail.
    alert->setEscapeButton(cancel);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // open() doesn't wait, so the answer is handled here when the box finishes. Cancelling skips
    // the mail but still leads to the thanks.
    connect(alert, &QMessageBox::finished, this, [this, alert, writeUs] {
        if (alert->clickedButton() == writeUs)
            m_feedback.emailSupportAction();
        showThanks();
    });
    alert->open();
}

void ReviewMoodWindowController::showThanks()
{
    // Fetched first because the accessor makes the dialog if needed, and m_window is used directly
    // below.
    QLabel* thanks = thanksLabel();
    // Direct children are enough, since hiding a widget hides what it contains. The message box is
    // a child of the dialog too, but a window of its own, and is left alone.
    for (QWidget* child : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != thanks && !child->isWindow())
            child->hide();
    }
    // The dialog may be destroyed during the one-second fade, so the callback holds a guarded
    // pointer and tests it before closing.
    QPointer<QDialog> window = m_window;
    fadeIn(thanks, [window] {
        if (window)
            window->close();
    });
}

} // namespace wux
