#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QMimeData;

namespace wux {

class FileProviderImageView;

// Supplies what a drag out of the image view carries.
class ImageDragViewDelegate
{
public:
    virtual ~ImageDragViewDelegate();
    // The data to drag; null refuses the drag.
    virtual std::unique_ptr<QMimeData> mimeDataForImageView(FileProviderImageView* view) = 0;
};

// The preview image, scaled to fit and centred. Pressing and moving drags the code out as a file
// (the data comes from the delegate); a click without moving does nothing. It accepts no drops.
class FileProviderImageView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

public:
    // Marks a drag that starts here, so drop targets of the application can refuse it.
    static inline const QString internalDragFormat = QStringLiteral("application/x-wux-preview-drag");
    // Side of the square picture shown under the pointer while dragging.
    static constexpr int dragImageSide = 300;

    explicit FileProviderImageView(QWidget* parent = nullptr);
    ~FileProviderImageView() override;

    const QImage& image() const { return m_image; }
    // Announces every call, changed image or not.
    void setImage(const QImage& image);

    // Shown, wrapped and centred, while there is no image.
    const QString& placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString& text);

    // Not owned; null turns dragging off.
    void setDelegate(ImageDragViewDelegate* delegate) { m_delegate = delegate; }
    ImageDragViewDelegate* delegate() const { return m_delegate; }

    // The drag picture: the image scaled to dragImageSide × dragImageSide.
    QPixmap dragPixmap() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void imageChanged();
    // A drag was started with this data; for observers of the view.
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startDrag();

    QImage m_image;
    QString m_placeholderText;
    ImageDragViewDelegate* m_delegate = nullptr;
    QPoint m_pressPosition;
    bool m_tracking = false;
};

} // namespace wux
