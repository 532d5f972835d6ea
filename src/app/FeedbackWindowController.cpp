/*
 * Builds a rating dialog on first use, runs it modally and passes its button clicks on to
 * Feedback. The window is kept between runs, and each button handler ends the modal loop that
 * runModal waits in. The dialog has no parent widget, so this controller deletes it; should it be
 * destroyed elsewhere, the guarded pointer turns null, the handlers do nothing to it and window()
 * makes a new one.
 */
#include "FeedbackWindowController.h"

#include "Feedback.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

FeedbackWindowController::FeedbackWindowController(Feedback& feedback, QObject* parent)
    : QObject(parent)
    , m_feedback(feedback)
{
}

FeedbackWindowController::~FeedbackWindowController()
{
    delete m_window;
}

QDialog* FeedbackWindowController::window()
{
    if (!m_window)
        makeWindow();
    return m_window;
}

int FeedbackWindowController::runModal()
{
    // The two closing buttons make this return QDialog::Rejected, the feature and rate buttons
    // QDialog::Accepted.
    return window()->exec();
}

void FeedbackWindowController::makeWindow()
{
    m_window = new QDialog;
    m_window->setObjectName(u"Feedback"_s);
    m_window->setWindowTitle(tr("Feedback"));
    auto* heading = new QLabel(tr("Enjoying Wux?"), m_window);
    QFont large = heading->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    large.setBold(true);
    heading->setFont(large);
    auto* text = new QLabel(tr("If Wux serves you well, a rating helps others find it. If something is missing, "
                               "tell us what you wish for."),
                            m_window);
    text->setWordWrap(true);

    const auto addButton = [this](const QString& name, const QString& title,
                                  void (FeedbackWindowController::*action)()) {
        auto* button = new QPushButton(title, m_window);
        button->setObjectName(name);
        // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
        // would take the Enter key from the rate button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        return button;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(u"noThanksButton"_s, tr("No, Thanks"), &FeedbackWindowController::noThanksAction));
    buttons->addWidget(
        addButton(u"reviewLaterButton"_s, tr("Remind Me Later"), &FeedbackWindowController::reviewLaterAction));
    buttons->addStretch();
    buttons->addWidget(
        addButton(u"requestFeatureButton"_s, tr("Request a Feature"), &FeedbackWindowController::requestFeatureAction));
    QPushButton* rate = addButton(u"rateButton"_s, tr("Rate Wux"), &FeedbackWindowController::rateAction);
    rate->setDefault(true);
    // Asked once, while the window is built.
    rate->setEnabled(m_feedback.canRate());
    buttons->addWidget(rate);

    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addLayout(buttons);
    m_window->setMinimumWidth(460);
}

void FeedbackWindowController::noThanksAction()
{
    if (m_window)
        m_window->close();
}

void FeedbackWindowController::reviewLaterAction()
{
    if (m_window)
        m_window->close();
}

void FeedbackWindowController::requestFeatureAction()
{
    m_feedback.emailSupportAction();
    // Ends the run as accepted whatever the mail action returned; the test comes after the action,
    // so a window that went away meanwhile is left alone.
    if (m_window)
        m_window->done(QDialog::Accepted);
}

void FeedbackWindowController::rateAction()
{
    m_feedback.rateOnAppStoreAction();
    if (m_window)
        m_window->done(QDialog::Accepted);
}

} // namespace wux
