#include "HighlightingView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

namespace wux {

HighlightingView::HighlightingView(QWidget* parent)
    : QWidget(parent)
{
}

HighlightingView::~HighlightingView() = default;

void HighlightingView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLabel*>(child) && !qobject_cast<QLineEdit*>(child))
            continue;
        child->setForegroundRole(highlighted ? QPalette::HighlightedText : QPalette::NoRole);
        // A text child with an emphasised look of its own (a link) takes it from this property.
        child->setProperty("emphasized", highlighted);
        child->update();
    }
    update();
}

void HighlightingView::paintEvent(QPaintEvent* event)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().brush(QPalette::Highlight));
}

} // namespace wux
