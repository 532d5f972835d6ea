#pragma once

#include <QPointer>
#include <QWidget>

class QDropEvent;

namespace wux {

class ImageDropView;
class LogoImageView;

// What the drop view asks of the pane that owns it.
class ImageDropViewDelegate
{
public:
    virtual ~ImageDropViewDelegate();
    // The operation a drag that enters gets; Qt::IgnoreAction refuses it.
    virtual Qt::DropAction draggingEnteredForImageDropView(ImageDropView* view, const QDropEvent* sender) = 0;
    // Takes the drop; whether it was taken.
    virtual bool performDragOperationForImageDropView(ImageDropView* view, const QDropEvent* sender) = 0;
};

// The drag destination of the logo well: it holds the image view, which takes no drops itself, and
// hands every drag to its delegate. Without a delegate every drag is refused as it enters.
class ImageDropView : public QWidget
{
    Q_OBJECT

public:
    explicit ImageDropView(QWidget* parent = nullptr);
    ~ImageDropView() override;

    // The view filling this one; not owned by the caller once set.
    LogoImageView* imageView() const { return m_imageView; }
    void setImageView(LogoImageView* imageView);

    // Not owned.
    ImageDropViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ImageDropViewDelegate* delegate) { m_delegate = delegate; }

    QSize sizeHint() const override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<LogoImageView> m_imageView;
    ImageDropViewDelegate* m_delegate = nullptr;
    // The operation the drag under way got when it entered.
    Qt::DropAction m_enteredAction = Qt::IgnoreAction;
};

} // namespace wux
