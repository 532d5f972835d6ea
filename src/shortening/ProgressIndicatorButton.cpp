/*
 * Paints a push button without its label while a flag is set and lets a child spinner run in its
 * place. Setting the flag starts or stops the spinner, repaints and signals; resizing moves the
 * spinner back to the centre.
 */
#include "ProgressIndicatorButton.h"

#include "ProgressIndicator.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace wux {

ProgressIndicatorButton::ProgressIndicatorButton(QWidget* parent)
    : ProgressIndicatorButton(QString(), parent)
{
}

ProgressIndicatorButton::ProgressIndicatorButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
    , m_progressIndicator(new ProgressIndicator(this))
{
    setupProgressIndicator();
}

ProgressIndicatorButton::~ProgressIndicatorButton() = default;

void ProgressIndicatorButton::setupProgressIndicator()
{
    m_progressIndicator->stopAnimation();
    centreProgressIndicator();
}

void ProgressIndicatorButton::setIsShortening(bool isShortening)
{
    m_isShortening = isShortening;
    if (isShortening)
        m_progressIndicator->startAnimation();
    else
        m_progressIndicator->stopAnimation();
    update();
    // Emitted for every call, also when the value stays the same.
    Q_EMIT isShorteningChanged();
}

void ProgressIndicatorButton::centreProgressIndicator()
{
    // The spinner's size is fixed, so the button's size alone decides the position.
    const QSize size = m_progressIndicator->size();
    m_progressIndicator->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

void ProgressIndicatorButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    centreProgressIndicator();
}

void ProgressIndicatorButton::paintEvent(QPaintEvent* event)
{
    if (!m_isShortening) {
        QPushButton::paintEvent(event);
        return;
    }
    // The button without its title, so the spinner stands alone.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Cleared in the option alone: the button keeps its title and shows it again once the flag is
    // off.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace wux
