/*
 * Takes contact cards by drag and drop and passes their raw bytes on. A drag is judged when it
 * enters, and the highlight set then is what later move events consult. A drop judges the drag
 * again, then delivers card data carried by the drag itself at once, or else has each card file
 * read on a pool thread and queued back to the main thread. Both paths end in deliverVCardData,
 * which stores the bytes, runs the completion and then emits the signal. Painting keeps the dashed
 * frame and title to the left of the icon.
 */
#include "ContactsDragDropButton.h"

#include "platform/ContactSource.h"
#include "platform/Diagnostics.h"
#include "platform/ResourceImages.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

namespace wux {

namespace {

const QString kVCardType = QStringLiteral("text/vcard");

// The address book's icon of the desktop theme, else our own.
QIcon addressBookIcon()
{
    return QIcon::fromTheme(QStringLiteral("x-office-address-book"),
                            resources::image(QStringLiteral("toolbar-contact")));
}

} // namespace

ContactsDragDropButton::ContactsDragDropButton(QWidget* parent)
    : HighlightingButton(parent)
{
    setAcceptDrops(true);
    setIcon(addressBookIcon());
    setText(tr("Drop"));
    setToolTip(tr("Drop a contact card here, or click to choose a contact"));
}

ContactsDragDropButton::~ContactsDragDropButton() = default;

const QStringList& ContactsDragDropButton::vCardMimeTypes()
{
    static const QStringList types {kVCardType, QStringLiteral("text/x-vcard"), QStringLiteral("text/directory")};
    return types;
}

bool ContactsDragDropButton::isVCardFile(const QString& path)
{
    const QFileInfo file(path);
    // Folders and paths that do not exist stop here, before any content is looked at.
    if (!file.isFile())
        return false;
    const QMimeDatabase types;
    // The content is matched before the name, so a card saved under an unrelated extension is
    // still recognised.
    const QMimeType content = types.mimeTypeForFile(file, QMimeDatabase::MatchContent);
    if (content.inherits(kVCardType))
        return true;
    // A card that does not begin with its BEGIN line (a byte-order mark, a blank line first) is
    // known by its name, as long as its content is text.
    return content.inherits(QStringLiteral("text/plain")) &&
        types.mimeTypeForFile(file, QMimeDatabase::MatchExtension).inherits(kVCardType);
}

// A format that is announced but yields no bytes is passed over for the next type. The result is
// therefore either non-empty or null, which dropEvent relies on when it falls back to files.
QByteArray ContactsDragDropButton::readVCardData(const QMimeData* mimeData)
{
    if (!mimeData)
        return {};
    for (const QString& type : vCardMimeTypes()) {
        if (!mimeData->hasFormat(type))
            continue;
        if (QByteArray data = mimeData->data(type); !data.isEmpty())
            return data;
    }
    return {};
}

QStringList ContactsDragDropButton::vCardFiles(const QMimeData* mimeData)
{
    QStringList files;
    if (!mimeData || !mimeData->hasUrls())
        return files;
    for (const QUrl& url : mimeData->urls()) {
        // Remote links are never fetched.
        if (url.isLocalFile() && isVCardFile(url.toLocalFile()))
            files.append(url.toLocalFile());
    }
    return files;
}

bool ContactsDragDropButton::canAcceptDrag(const QMimeData* mimeData)
{
    if (!mimeData)
        return false;
    // Card data is looked for first because this needs only the format names, while vCardFiles has
    // to open the dragged files.
    for (const QString& type : vCardMimeTypes()) {
        if (mimeData->hasFormat(type))
            return true;
    }
    return !vCardFiles(mimeData).isEmpty();
}

QRectF ContactsDragDropButton::dashedRect(const QRectF& bounds, const QRectF& imageRect)
{
    QRectF slice = bounds;
    // At the size hint of 70 by 30 the image starts at x 43, so the slice is 43 - 4 = 39 wide and
    // the inset leaves a frame of 35 by 26 at (2, 2). When the image leaves no room, the slice's
    // width stops at 0.
    slice.setWidth(qMax(0.0, imageRect.x() - bounds.x() - spacing));
    return slice.adjusted(frameInset, frameInset, -frameInset, -frameInset);
}

QPen ContactsDragDropButton::framePen(const QColor& color)
{
    QPen pen(color, lineWidth);
    pen.setDashPattern({3.0 / lineWidth, 3.2 / lineWidth});
    pen.setDashOffset(6.0 / lineWidth);
    // A flat cap ends each dash at its exact length. Qt's default square cap would add half a line
    // width to both ends and eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QColor ContactsDragDropButton::frameColor() const
{
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF((isHighlighted() || isDown()) ? 0.5f : 0.26f);
    return color;
}

QRect ContactsDragDropButton::imageRect() const
{
    // The icon is a square that keeps 3 pixels clear above and below: a height of 30 gives 24, a
    // height of 20 gives 14, and 6 or less gives 0.
    const int side = qMax(0, qMin(24, height() - 6));
    return {width() - side - 3, (height() - side) / 2, side, side};
}

QSize ContactsDragDropButton::sizeHint() const
{
    return {70, 30};
}

QSize ContactsDragDropButton::minimumSizeHint() const
{
    return sizeHint();
}

void ContactsDragDropButton::answerDrag(QDragMoveEvent* event)
{
    // Taken, so the button keeps hearing of the drag (its leave too), but with no operation when
    // the source allows no copy.
    event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction);
    // Plain accept keeps the action set above; acceptProposedAction would replace it with the one
    // the source proposes.
    event->accept();
}

void ContactsDragDropButton::dragEnterEvent(QDragEnterEvent* event)
{
    if (!canAcceptDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    setHighlighted(true);
    answerDrag(event);
}

void ContactsDragDropButton::dragMoveEvent(QDragMoveEvent* event)
{
    // Only a drag that was found acceptable on entering lights the button.
    if (isHighlighted())
        answerDrag(event);
    else
        event->ignore();
}

void ContactsDragDropButton::dragLeaveEvent(QDragLeaveEvent* event)
{
    HighlightingButton::dragLeaveEvent(event);
    setHighlighted(false);
}

void ContactsDragDropButton::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here, for refused
    // drops too.
    setHighlighted(false);
    const QMimeData* mimeData = event->mimeData();
    // A drop is taken only as a copy. Accepting a move would tell the source that it may remove
    // its original.
    if (!(event->possibleActions() & Qt::CopyAction) || !canAcceptDrag(mimeData)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();

    // Data in the drag wins over files, so a drag that carries both is delivered once. When the
    // card formats hold no bytes, the files are tried instead.
    if (const QByteArray inlineData = readVCardData(mimeData); !inlineData.isNull()) {
        deliverVCardData(inlineData);
        return;
    }
    // Each file is a pool task of its own, so several cards can arrive in another order than the
    // drag lists them.
    for (const QString& path : vCardFiles(mimeData))
        loadVCard(path);
}

void ContactsDragDropButton::loadVCard(const QString& path)
{
    // The button may be destroyed while the file is being read. The worker only carries the guard
    // along; it is tested in the queued call on the main thread, where the button cannot vanish
    // between the test and the use.
    QPointer<ContactsDragDropButton> guard(this);
    QThreadPool::globalInstance()->start([guard, path] {
        QString reason;
        std::optional<QByteArray> bytes = ContactSource::readCardFile(path, &reason);
        if (!bytes) {
            // A failed read ends with this line: nothing is delivered, and the bytes of an earlier
            // card stay in place. Only the file's name is written, not its folder.
            writeDiagnosticLine(
                QStringLiteral("Contact drop: %1 not read: %2").arg(QFileInfo(path).fileName(), reason));
            return;
        }
        // The application object is the receiver because it does not depend on the button's
        // lifetime, and a queued call runs in its thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, vCardData = std::move(*bytes)] {
                if (guard)
                    guard->deliverVCardData(vCardData);
            },
            Qt::QueuedConnection);
    });
}

void ContactsDragDropButton::deliverVCardData(const QByteArray& vCardData)
{
    // Stored before the completion runs, so vCardData() already returns the new bytes to the
    // completion and to listeners of the signal.
    m_vCardData = vCardData;
    if (m_completion)
        m_completion(vCardData);
    Q_EMIT vCardDataDelivered();
}

void ContactsDragDropButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect image = imageRect();
    const QColor color = frameColor();
    const QRectF frame = dashedRect(QRectF(rect()), QRectF(image));

    painter.setPen(framePen(color));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);

    // The title in the label colour, a little smaller than the control's text.
    QFont font = this->font();
    // A font sized in pixels reports a point size of -1. It keeps its size, since setPointSizeF
    // takes only positive values.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(frame, Qt::AlignCenter, text());

    icon().paint(&painter, image, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace wux
