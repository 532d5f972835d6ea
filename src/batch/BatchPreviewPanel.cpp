/*
 * Shows one image or, when there is none, a reason in the same label. showItem() fills the panel
 * and keeps the unscaled image; whether that image is null decides what the label holds and what
 * reason() returns. Space hides the panel here, while other keys, Escape among them, go to
 * QDialog.
 */
#include "BatchPreviewPanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

BatchPreviewPanel::BatchPreviewPanel(QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_imageLabel(new QLabel(this))
    , m_titleLabel(new QLabel(this))
{
    setObjectName(u"BatchPreviewPanel"_s);
    setWindowTitle(tr("Preview"));
    m_imageLabel->setObjectName(u"previewImage"_s);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_imageLabel->setMinimumSize(previewSide, previewSide);
    // Wraps a reason that is wider than the label.
    m_imageLabel->setWordWrap(true);
    m_titleLabel->setObjectName(u"previewTitle"_s);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_imageLabel, 1);
    layout->addWidget(m_titleLabel);
}

BatchPreviewPanel::~BatchPreviewPanel() = default;

void BatchPreviewPanel::showItem(const QString& title, const QImage& image, const QString& reason)
{
    m_image = image;
    m_titleLabel->setText(title);
    if (image.isNull()) {
        m_imageLabel->setPixmap(QPixmap());
        // The reason is shown letter for letter, even where it holds angle brackets.
        m_imageLabel->setTextFormat(Qt::PlainText);
        m_imageLabel->setText(reason);
        return;
    }
    // Drawn at the screen's pixels, so the modules stay sharp on a scaled screen.
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 1.5 the image is scaled to fit 450 pixels, which setDevicePixelRatio() then
    // shows as 300 device-independent ones.
    const int side = int(previewSide * ratio);
    QPixmap pixmap = QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_imageLabel->setText(QString());
    m_imageLabel->setPixmap(pixmap);
}

QString BatchPreviewPanel::reason() const
{
    return m_image.isNull() ? m_imageLabel->text() : QString();
}

void BatchPreviewPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace wux
