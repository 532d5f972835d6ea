#pragma once

#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace wux {

// The logo well: the logo over a rounded checkerboard, or, while it is empty, a drop arrow that
// turns into the title "Open or drop image file here." while the pointer is over it. Space asks
// for the open panel; Copy puts the logo on the clipboard, Cut, Delete and Paste do nothing. It
// takes no drops itself: the drop view around it does.
class LogoImageView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading)
    Q_PROPERTY(bool mouseOver READ mouseOver WRITE setMouseOver)

public:
    // Inset of the checkerboard from the view's frame, and its corner radius.
    static constexpr double checkerboardInset = 5;
    static constexpr double checkerboardRadius = 3;
    // Side of one checkerboard tile; each of its squares is half of it.
    static constexpr double checkerboardTile = 16;

    explicit LogoImageView(QWidget* parent = nullptr);
    ~LogoImageView() override;

    const QImage& image() const { return m_image; }
    // Announces every call, changed image or not.
    void setImage(const QImage& image);

    // While loading, an empty well shows neither arrow nor title. The setter takes effect after
    // the current event-loop turn.
    bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool loading);
    bool mouseOver() const { return m_mouseOver; }
    void setMouseOver(bool over);

    // "Open or drop image file here."
    QString dragDropTitle() const;

    // A tile of `size` × `size` points: white, with black at 10 % opacity on its lower-left and
    // upper-right quarters (seen with y upwards), made at the device pixel ratio given.
    static QImage makeCheckerboard(double size, qreal devicePixelRatio = 1);
    // The drop arrow of a well of `width` × `height`, centred, pointing down, in y-down
    // coordinates: m = min(width, height) - 2 and e = m / 8 give a shaft 2e wide and high above a
    // head 4e wide.
    static QPolygonF dropArrow(double width, double height);
    // The rectangle the checkerboard fills.
    static QRectF checkerboardRect(const QRectF& frame);
    // Where the logo is drawn: the checkerboard's rectangle, shrunk to the image's proportions.
    static QRectF imageRect(const QRectF& frame, const QSize& imageSize);

    QSize sizeHint() const override;

Q_SIGNALS:
    void imageChanged();
    // Space was pressed.
    void openImageRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawDragDropTitle(QPainter& painter, const QRectF& frame) const;
    void drawDropArrow(QPainter& painter) const;
    // The pointer's hover counts only in the active window.
    void updateMouseOver();

    QImage m_image;
    bool m_isLoading = false;
    bool m_mouseOver = false;
};

} // namespace wux
