/*
 * Makes the what's-new dialog when it is first needed, shows it and records the user's
 * confirmation. showWindow() builds the dialog only if there is none and otherwise brings the
 * existing one forward. The Continue button leads to continueAction(), the one place here that
 * writes the flag, which WhatsNewSchedule reads before it starts its timer.
 */
#include "UpdatedVersionTrigger.h"

#include "platform/ApplicationLifetime.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

UpdatedVersionTrigger::UpdatedVersionTrigger(SettingsStore& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
}

UpdatedVersionTrigger::~UpdatedVersionTrigger()
{
    // The dialog has no parent, so it is deleted here. The guarded pointer is null if the dialog
    // has already gone, and deleting null does nothing.
    delete m_window;
}

UpdatedVersionTrigger& UpdatedVersionTrigger::shared()
{
    // The static keeps a guarded pointer, not the object: after the trigger is deleted it reads as
    // null, and the next call would make a new one.
    static QPointer<UpdatedVersionTrigger> trigger;
    if (!trigger) {
        trigger = new UpdatedVersionTrigger(SettingsStore::standard());
        deleteWithApplication(trigger);
    }
    return *trigger;
}

void UpdatedVersionTrigger::makeWindow()
{
    m_window = new QDialog;
    m_window->setObjectName(u"WhatsNewWindow"_s);
    m_window->setWindowTitle(tr("What's new in Wux Codes"));
    auto* heading = new QLabel(tr("What's new in Wux Codes"), m_window);
    QFont large = heading->font();
    large.setPointSizeF(large.pointSizeF() * 1.4);
    large.setBold(true);
    heading->setFont(large);
    auto* news = new QLabel(m_window);
    news->setTextFormat(Qt::PlainText);
    news->setWordWrap(true);
    news->setText(tr("• Every kind of content has its own form: links, texts, e-mails, messages, calls, places, "
                     "contacts, events, Wi-Fi logins and payments.\n"
                     "• Design the code with fourteen module shapes, gradients, finder shapes and colours, a logo "
                     "and shadows, and see at once whether it still scans.\n"
                     "• Export PNG, JPEG, GIF, BMP, TIFF, HEIC, PDF or SVG, one code or a whole batch."));
    m_continueButton = new QPushButton(tr("Continue"), m_window);
    m_continueButton->setObjectName(u"continueButton"_s);
    // Enter presses Continue.
    m_continueButton->setDefault(true);
    connect(m_continueButton, &QPushButton::clicked, this, &UpdatedVersionTrigger::continueAction);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_continueButton);
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(heading);
    layout->addWidget(news);
    layout->addLayout(buttons);
    m_window->setMinimumWidth(460);
}

void UpdatedVersionTrigger::showWindow()
{
    if (!m_window)
        makeWindow();
    m_window->show();
    // show() alone can leave a window that is already open behind others.
    m_window->raise();
    m_window->activateWindow();
}

void UpdatedVersionTrigger::continueAction()
{
    defaults::hasShownWhatsNew110.set(true, m_settings);
    // The dialog does not delete itself on closing, so this only hides it and showWindow() can use
    // it again.
    if (m_window)
        m_window->close();
}

} // namespace wux
