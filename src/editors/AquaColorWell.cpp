/*
 * A push button that paints its colour as a swatch and opens a chooser for it. Each new pick, and
 * the restoring after a cancel, goes through setColor(), which keeps the stored colour, the
 * repaint and the signal together. The dialog pointer marks an open chooser, so a second click
 * raises that one.
 */
#include "AquaColorWell.h"

#include "AquaAppearance.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace wux {

AquaColorWell::AquaColorWell(QWidget* parent)
    : QPushButton(parent)
{
    applyAquaAppearance(this);
    connect(this, &QPushButton::clicked, this, &AquaColorWell::openColorDialog);
}

AquaColorWell::~AquaColorWell() = default;

void AquaColorWell::setColor(const QColor& color)
{
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

QSize AquaColorWell::sizeHint() const
{
    return {44, 24};
}

void AquaColorWell::openColorDialog()
{
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    auto* dialog = new QColorDialog(m_color, this);
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Copied now, because m_color follows the picks and no longer holds the starting colour when
    // the chooser is cancelled.
    const QColor initial = m_color;
    connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& picked) {
        // setColor() announces even an unchanged colour, so equal picks are dropped here.
        if (picked != m_color)
            setColor(picked);
    });
    // A closed chooser is gone at once, although it is deleted later: the next click opens a new one.
    connect(dialog, &QColorDialog::finished, this, [this] { m_dialog = nullptr; });
    connect(dialog, &QColorDialog::accepted, this, [this] { Q_EMIT chooserClosed(true); });
    connect(dialog, &QColorDialog::rejected, this, [this, initial] {
        if (m_color != initial)
            setColor(initial);
        Q_EMIT chooserClosed(false);
    });
    m_dialog = dialog;
    Q_EMIT chooserOpened();
    // Returns at once; the outcome arrives through the connections above.
    dialog->open();
}

void AquaColorWell::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = {};
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // The swatch, on a checkerboard so a translucent colour shows as such.
    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    // An 8 by 8 tile with two grey 4 by 4 squares on its diagonal, which the brush repeats as a
    // checkerboard.
    QPixmap checks(8, 8);
    checks.fill(Qt::white);
    {
        // The inner block ends this painter before the pixmap is used as a brush.
        QPainter pattern(&checks);
        pattern.fillRect(0, 0, 4, 4, QColor(0xcc, 0xcc, 0xcc));
        pattern.fillRect(4, 4, 4, 4, QColor(0xcc, 0xcc, 0xcc));
    }
    painter.fillRect(swatch, QBrush(checks));
    painter.fillRect(swatch, m_color);
    painter.setPen(palette().color(QPalette::Dark));
    // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's width and
    // height, hence the reduction.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace wux
