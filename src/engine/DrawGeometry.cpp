#include "DrawGeometry.h"

#include <QImage>
#include <QPainter>

namespace wux {

void drawImageUpright(QPainter& painter, const QRectF& rect, const QImage& image)
{
    if (image.isNull() || rect.isEmpty())
        return;
    painter.save();
    // Flip about the rectangle's horizontal centre line so the image's top row lands at the top.
    painter.translate(0, rect.top() + rect.bottom());
    painter.scale(1, -1);
    painter.drawImage(rect, image);
    painter.restore();
}

} // namespace wux
