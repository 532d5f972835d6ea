#pragma once

#include <QLineEdit>
#include <QMarginsF>
#include <QRectF>
#include <QString>

namespace wux {

// The text field of the editor forms: its own rounded frame in the named colour
// "container-border" and no focus ring, its text inside the content insets (5 on every side) and
// centred vertically, the system font at 14. In vCard-only mode a disabled field explains itself
// while the pointer rests on it ("vCard format only").
class FramedTextField : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool vCardOnly READ isVCardOnly WRITE setVCardOnly)
    Q_PROPERTY(bool allignVertically READ allignVertically WRITE setAllignVertically)

public:
    static constexpr qreal cornerRadius = 4.0;

    explicit FramedTextField(QWidget* parent = nullptr);
    ~FramedTextField() override;

    // The rectangle of the text for a field of `bounds`: the zero rectangle stays as it is, insets
    // that do not fit give the zero rectangle; otherwise the bounds less the insets, and, when
    // centring, a band of the text's height 0.1 of it below the middle, made integral outwards.
    static QRectF titleRect(const QRectF& bounds, const QMarginsF& insets, bool allignVertically, qreal textHeight);
    // The rounded frame: the bounds less 2 on the left and right and 1 at the top and bottom.
    static QRectF frameRect(const QRectF& bounds);

    QMarginsF contentInsets() const { return m_contentInsets; }
    void setContentInsets(const QMarginsF& insets);
    bool allignVertically() const { return m_allignVertically; }
    void setAllignVertically(bool allignVertically);
    // Whether the frame is stroked (the field is bordered).
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered);

    bool isVCardOnly() const { return m_vCardOnly; }
    void setVCardOnly(bool vCardOnly);
    // The field's own placeholder while "vCard format only" is shown in its place.
    QString originalPlaceholder() const { return m_originalPlaceholder; }
    bool isMouseOver() const { return m_mouseOver; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QString vCardOnlyPlaceholder();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateTextMargins();
    void setMouseOver(bool inside);

    QMarginsF m_contentInsets {5, 5, 5, 5};
    bool m_allignVertically = true;
    bool m_bordered = true;
    bool m_vCardOnly = false;
    bool m_mouseOver = false;
    bool m_showsVCardOnly = false;
    QString m_originalPlaceholder;
};

} // namespace wux
