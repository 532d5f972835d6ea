/*
 * Draws a line edit with a rounded frame of its own and places the text through the line edit's
 * text margins. updateTextMargins turns the result of titleRect into margins and has to run again
 * whenever the size, the font, the insets or the centring change. The size hints are computed
 * without those margins, which keeps layout and margins from driving each other. Separately, enter
 * and leave events go through setMouseOver, which swaps the placeholder of a disabled vCard-only
 * field and puts it back.
 */
#include "FramedTextField.h"

#include "platform/NamedColors.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>

#include <cmath>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The application's style without the line edit's own panel and focus ring: the field draws
// its frame itself.
class FramedTextFieldStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelLineEdit || element == PE_FrameLineEdit || element == PE_FrameFocusRect)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

FramedTextField::FramedTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    auto* style = new FramedTextFieldStyle;
    // setStyle does not take ownership of a style, so the field becomes its parent and deletes it.
    style->setParent(this);
    setStyle(style);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont system = font();
    system.setPixelSize(14);
    setFont(system);
    updateTextMargins();
}

FramedTextField::~FramedTextField() = default;

QRectF FramedTextField::titleRect(const QRectF& bounds, const QMarginsF& insets, bool allignVertically,
                                  qreal textHeight)
{
    if (bounds == QRectF())
        return bounds;
    if (insets.top() + insets.bottom() > bounds.height() || insets.left() + insets.right() > bounds.width())
        return {};
    const QRectF inset(bounds.x() + insets.left(), bounds.y() + insets.top(),
                       bounds.width() - insets.left() - insets.right(),
                       bounds.height() - insets.top() - insets.bottom());
    if (!allignVertically)
        return inset;
    // For a field 100 by 30 with insets of 5 and a text height of 16, the top is 5 + (20 - 16) / 2
    // + 1.6 = 8.6. Rounded outwards, the band runs from 8 to 25. Text taller than the inset area
    // gives a negative offset, so the band may reach into the insets.
    const qreal top = inset.y() + (inset.height() - textHeight) * 0.5 + 0.1 * textHeight;
    const qreal left = std::floor(inset.left());
    const qreal right = std::ceil(inset.right());
    const qreal integralTop = std::floor(top);
    const qreal bottom = std::ceil(top + textHeight);
    return {left, integralTop, right - left, bottom - integralTop};
}

QRectF FramedTextField::frameRect(const QRectF& bounds)
{
    return bounds.adjusted(2, 1, -2, -1);
}

void FramedTextField::setContentInsets(const QMarginsF& insets)
{
    m_contentInsets = insets;
    updateTextMargins();
    // The insets are part of sizeHint, so the layout has to ask again; centring does not change
    // the hint and needs only a repaint.
    updateGeometry();
}

void FramedTextField::setAllignVertically(bool allignVertically)
{
    m_allignVertically = allignVertically;
    updateTextMargins();
    update();
}

void FramedTextField::setBordered(bool bordered)
{
    m_bordered = bordered;
    update();
}

void FramedTextField::setVCardOnly(bool vCardOnly)
{
    m_vCardOnly = vCardOnly;
}

QString FramedTextField::vCardOnlyPlaceholder()
{
    return QCoreApplication::translate("FramedTextField", "vCard format only");
}

QSize FramedTextField::sizeHint() const
{
    // From the font and the insets alone: the text margins follow the size, not the other way round.
    const QMarginsF insets = m_contentInsets;
    // A font height of 17 with insets of 5 gives 17 + 10 + 2 = 29. The extra 2 matches the pixel
    // that frameRect leaves free at the top and at the bottom.
    const int height = int(std::ceil(fontMetrics().height() + insets.top() + insets.bottom())) + 2;
    const int width = fontMetrics().horizontalAdvance(u'x') * 17 + int(std::ceil(insets.left() + insets.right()));
    return {width, height};
}

QSize FramedTextField::minimumSizeHint() const
{
    const QMarginsF insets = m_contentInsets;
    return {fontMetrics().maxWidth() + int(std::ceil(insets.left() + insets.right())), sizeHint().height()};
}

void FramedTextField::updateTextMargins()
{
    const QRectF bounds(rect());
    QRectF title = titleRect(bounds, m_contentInsets, m_allignVertically, fontMetrics().height());
    // Insets that do not fit give an empty rectangle. The plain subtraction then stands in for it,
    // and the clamping below keeps each margin from going negative.
    if (title.isEmpty())
        title = bounds.marginsRemoved(m_contentInsets);
    // Distances from the edges, not coordinates: the 100 by 30 field with its band from 8 to 25
    // gets 5 on the left and right, 8 at the top and 5 at the bottom.
    setTextMargins(qMax(0, int(title.left())), qMax(0, int(title.top())), qMax(0, int(bounds.right() - title.right())),
                   qMax(0, int(bounds.bottom() - title.bottom())));
}

void FramedTextField::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLineEdit paints, because a widget can have
        // only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        // Half a pixel in, so the one-pixel stroke lies on whole pixels.
        frame.addRoundedRect(frameRect(QRectF(rect())).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        painter.fillPath(frame, palette().brush(QPalette::Base));
        if (m_bordered) {
            // If the name yields no colour, the field keeps its filled background and goes without
            // a stroke.
            if (const auto border = NamedColors::color(u"container-border"_s)) {
                painter.setPen(QPen(*border, 1.0));
                painter.drawPath(frame);
            }
        }
    }
    QLineEdit::paintEvent(event);
}

void FramedTextField::resizeEvent(QResizeEvent* event)
{
    updateTextMargins();
    QLineEdit::resizeEvent(event);
}

void FramedTextField::changeEvent(QEvent* event)
{
    // The text height enters the centring, so a new font moves the band even when the size stays
    // the same.
    if (event->type() == QEvent::FontChange)
        updateTextMargins();
    QLineEdit::changeEvent(event);
}

void FramedTextField::enterEvent(QEnterEvent* event)
{
    QLineEdit::enterEvent(event);
    // As the desktop's tracking areas do: only the active window follows the pointer.
    if (window()->isActiveWindow())
        setMouseOver(true);
}

void FramedTextField::leaveEvent(QEvent* event)
{
    QLineEdit::leaveEvent(event);
    // Unlike entering, leaving does not ask for an active window, so the notice also goes away
    // after the window lost activation.
    setMouseOver(false);
}

void FramedTextField::setMouseOver(bool inside)
{
    m_mouseOver = inside;
    if (!m_vCardOnly)
        return;
    // The last condition keeps a repeated enter from saving the notice itself as the original
    // placeholder.
    if (inside && !isEnabled() && !m_showsVCardOnly) {
        m_originalPlaceholder = placeholderText();
        m_showsVCardOnly = true;
        setPlaceholderText(vCardOnlyPlaceholder());
    } else if (!inside && m_showsVCardOnly) {
        // Depends on the flag and not on isEnabled(), so a field enabled under the pointer still
        // gets its own placeholder back.
        m_showsVCardOnly = false;
        setPlaceholderText(m_originalPlaceholder);
    }
}

} // namespace wux
