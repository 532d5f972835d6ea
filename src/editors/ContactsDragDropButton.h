#pragma once

#include "HighlightingButton.h"

#include <QByteArray>
#include <QPen>
#include <QRectF>
#include <QStringList>

#include <functional>

class QMimeData;

namespace wux {

// The button of the contact editor that takes a dropped contact card: vCard data (text/vcard,
// text/x-vcard, text/directory) or local files whose content is vCard. It shows the address
// book's icon beside a dashed frame that darkens while the pointer or an acceptable drag is over
// it, and hands the card's bytes, unread, to its completion on the main thread: data at the drop,
// each file once it is read in the background. A drag that carries neither is refused.
class ContactsDragDropButton : public HighlightingButton
{
    Q_OBJECT

public:
    using Completion = std::function<void(const QByteArray& vCardData)>;

    static constexpr qreal spacing = 4.0;
    static constexpr qreal frameInset = 2.0;
    static constexpr qreal cornerRadius = 2.0;
    static constexpr qreal lineWidth = 1.5;

    explicit ContactsDragDropButton(QWidget* parent = nullptr);
    ~ContactsDragDropButton() override;

    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    // The data of the last drop or file read; kept after delivery.
    QByteArray vCardData() const { return m_vCardData; }

    // The data types of a contact card, in the order they are looked for.
    static const QStringList& vCardMimeTypes();
    // A local file whose content is a contact card (by its name and its first bytes).
    static bool isVCardFile(const QString& path);
    // The drag carries card data or at least one local card file.
    static bool canAcceptDrag(const QMimeData* mimeData);
    // The card data the drag carries itself; null when it has none.
    static QByteArray readVCardData(const QMimeData* mimeData);
    // The local card files of the drag, in its order; other links are left out.
    static QStringList vCardFiles(const QMimeData* mimeData);

    // The dashed frame: the part of the bounds left of the image, less the spacing, inset on
    // every side.
    static QRectF dashedRect(const QRectF& bounds, const QRectF& imageRect);
    // The frame's pen: 3 on and 3.2 off from 6 along the line, in points (QPen counts dashes in
    // line widths).
    static QPen framePen(const QColor& color);
    // The frame's colour: the secondary label colour while highlighted, the tertiary one otherwise.
    QColor frameColor() const;
    QRect imageRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // After a card's bytes went to the completion (or were only kept, without one).
    void vCardDataDelivered();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Accepts a copy of an acceptable drag; a source that allows no copy gets no operation.
    void answerDrag(QDragMoveEvent* event);
    void loadVCard(const QString& path);
    void deliverVCardData(const QByteArray& vCardData);

    Completion m_completion;
    QByteArray m_vCardData;
};

} // namespace wux
