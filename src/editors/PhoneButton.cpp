/*
 * Paints a round key and keeps the state the base button lacks: whether the pointer counts as
 * inside. Enter, leave and window deactivation go through setMouseInside, which repaints and
 * signals only on a real change. Painting asks fillColor, which combines that flag with the base
 * class's pressed state.
 */
#include "PhoneButton.h"

#include "platform/NamedColors.h"

#include <QEnterEvent>
#include <QPainter>

namespace wux {

using namespace Qt::StringLiterals;

PhoneButton::PhoneButton(QWidget* parent)
    : QAbstractButton(parent)
{
    QFont light = font();
    light.setPixelSize(22);
    light.setWeight(QFont::Light);
    setFont(light);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Ignored both ways, together with the invalid size hints below, leaves the size to the layout
    // or to a fixed size set by the owner.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAttribute(Qt::WA_Hover);
}

PhoneButton::PhoneButton(const QString& title, QWidget* parent)
    : PhoneButton(parent)
{
    setText(title);
}

PhoneButton::~PhoneButton() = default;

QSize PhoneButton::sizeHint() const
{
    return {};
}

QSize PhoneButton::minimumSizeHint() const
{
    return {};
}

QColor PhoneButton::fillColor() const
{
    // Tested before isDown, so a key that is down while the pointer counts as outside still gets
    // the plain base colour.
    if (!m_mouseInside)
        return palette().color(QPalette::Base);
    const QColor control = palette().color(QPalette::Button);
    if (!isDown())
        return control;
    // A factor of 110 divides the brightness by 1.1: a value of 220 becomes 200.
    return NamedColors::color(u"phonebutton-fill-pressed"_s).value_or(control.darker(110));
}

void PhoneButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel in on each side, and half a pixel more for the ring: a 64 pixel key gets an
    // ellipse 61 across.
    const QRectF oval = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setBrush(fillColor());
    if (const auto border = NamedColors::color(u"container-border"_s))
        painter.setPen(QPen(*border, 1.0));
    else
        painter.setPen(Qt::NoPen);
    // Half a pixel in, so the ring lies on whole pixels.
    painter.drawEllipse(oval.adjusted(0.5, 0.5, -0.5, -0.5));
    // The title needs its own pen, since without a border colour the pen is NoPen and the text
    // would not show.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void PhoneButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // Only the active window follows the pointer.
    if (window()->isActiveWindow())
        setMouseInside(true);
}

void PhoneButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setMouseInside(false);
}

bool PhoneButton::event(QEvent* event)
{
    // The window stopped being active: no more pointer events come, so the hover ends here. The
    // window passes its (de)activation on to its children.
    if (event->type() == QEvent::WindowDeactivate)
        setMouseInside(false);
    else if (event->type() == QEvent::WindowActivate)
        update();
    return QAbstractButton::event(event);
}

void PhoneButton::setMouseInside(bool inside)
{
    if (m_mouseInside == inside)
        return;
    m_mouseInside = inside;
    update();
    Q_EMIT mouseInsideChanged();
}

} // namespace wux
