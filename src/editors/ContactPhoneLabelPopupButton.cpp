/*
 * Shows a phone label as a bold word followed by a smaller qualifier, both in the open menu and on
 * the closed button. Filling the menu stores the two pieces as item data beside the plain title,
 * and measuring and painting read them from there. An item without pieces falls back to the
 * standard drawing. Menu and button share the helpers that measure and draw the pieces, so a label
 * looks alike in both places.
 */
#include "ContactPhoneLabelPopupButton.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace wux {

namespace {

// The mini control size against the regular one (9 against 13 points).
constexpr qreal kMiniScale = 9.0 / 13.0;

// Space between the word and the qualifier: the width of a plain space.
int gapWidth(const QFont& base)
{
    return QFontMetrics(base).horizontalAdvance(QLatin1Char(' '));
}

QSize piecesSize(const QStringList& pieces, const QFont& base)
{
    // value() gives an empty string for a missing piece, so a list without a qualifier measures as
    // the word alone, with no gap.
    const QFontMetrics word(ContactPhoneLabelPopupButton::wordFont(base));
    int width = word.horizontalAdvance(pieces.value(0));
    if (!pieces.value(1).isEmpty())
        width += gapWidth(base) +
            QFontMetrics(ContactPhoneLabelPopupButton::qualifierFont(base)).horizontalAdvance(pieces.value(1));
    return {width, word.height()};
}

// Draws the word and the qualifier on one base line, vertically centred in the rectangle.
void drawPieces(QPainter& painter, const QRect& rect, const QStringList& pieces, const QFont& base, const QColor& color)
{
    const QFont wordFont = ContactPhoneLabelPopupButton::wordFont(base);
    const QFont qualifierFont = ContactPhoneLabelPopupButton::qualifierFont(base);
    const QFontMetrics word(wordFont);
    // Centres the word's line and then goes down by its ascent. With top 0, height 24, a line
    // height of 16 and an ascent of 12, the base line lies at 0 + 4 + 12 = 16.
    const int baseline = rect.top() + (rect.height() - word.height()) / 2 + word.ascent();
    // In the menu this painter belongs to the view, so its pen and font must be restored for the
    // items that follow.
    painter.save();
    painter.setPen(color);
    painter.setFont(wordFont);
    // The word has the first claim on the width. The qualifier gets what remains after the
    // shortened word and the gap, and is left out when nothing remains.
    const QString text = word.elidedText(pieces.value(0), Qt::ElideRight, rect.width());
    painter.drawText(QPoint(rect.left(), baseline), text);
    const int qualifierLeft = rect.left() + word.horizontalAdvance(text) + gapWidth(base);
    if (!pieces.value(1).isEmpty() && qualifierLeft < rect.right()) {
        painter.setFont(qualifierFont);
        const QFontMetrics qualifier(qualifierFont);
        painter.drawText(QPoint(qualifierLeft, baseline),
                         qualifier.elidedText(pieces.value(1), Qt::ElideRight, rect.right() - qualifierLeft));
    }
    painter.restore();
}

// Draws the menu's styled items; item 0 is drawn as plain text.
class LabelItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStringList pieces = index.data(ContactPhoneLabelPopupButton::labelPiecesRole).toStringList();
        if (pieces.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // With the text removed, the style draws only the item's background and other parts; the
        // pieces are painted over that in its text rectangle.
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (!style)
            return;
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const QPalette::ColorRole role =
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        drawPieces(*painter, textRect.adjusted(2, 0, 0, 0), pieces, option.font, option.palette.color(role));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QStringList pieces = index.data(ContactPhoneLabelPopupButton::labelPiecesRole).toStringList();
        // The base width was measured for the plain title in the item's font, and the bold pieces
        // can be wider, so the larger width wins.
        if (!pieces.isEmpty())
            size.setWidth(qMax(size.width(), piecesSize(pieces, option.font).width() + 16));
        return size;
    }
};

} // namespace

ContactPhoneLabelPopupButton::ContactPhoneLabelPopupButton(QWidget* parent)
    : AquaPopUpButton(parent)
{
    setItemDelegate(new LabelItemDelegate(this));
    rebuildLabelMenu();
}

ContactPhoneLabelPopupButton::~ContactPhoneLabelPopupButton() = default;

ContactPhoneLabelPopupButton::LabelTitle ContactPhoneLabelPopupButton::labelTitle(const QString& title)
{
    // Splits at the first space only: "Phone (Work)" becomes "Phone" and "(Work)". Without a space
    // the whole title is the word. A leading space leaves the word empty, so the rest becomes the
    // word and the qualifier stays empty.
    const qsizetype space = title.indexOf(u' ');
    if (space < 0)
        return {title, {}};
    const QString word = title.first(space);
    const QString qualifier = title.sliced(space + 1);
    if (word.isEmpty())
        return {qualifier, {}};
    return {word, qualifier};
}

QStringList ContactPhoneLabelPopupButton::labelTitles()
{
    // Names the translation context itself. The texts are looked up on every call, so a rebuild
    // after a change of translator brings the new ones.
    const auto tr = [](const char* text) { return QCoreApplication::translate("ContactPhoneLabelPopupButton", text); };
    return {tr("Phone"),        tr("Phone (Work)"), tr("Phone (Mobile)"),
            tr("Phone (Home)"), tr("Phone (Fax)"),  tr("Phone (Other)")};
}

void ContactPhoneLabelPopupButton::rebuildLabelMenu()
{
    // Clearing and refilling change the current index on the way, and listeners should not see
    // those steps. The final return to item 0 is not signalled either.
    const QSignalBlocker blocker(this);
    clear();
    const QStringList titles = labelTitles();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        addItem(titles[i]);
        if (i == 0)
            continue; // the plain label keeps its plain title
        const LabelTitle title = labelTitle(titles[i]);
        setItemData(int(i), QStringList {title.word, title.qualifier}, labelPiecesRole);
    }
    setCurrentIndex(0);
}

QFont ContactPhoneLabelPopupButton::wordFont(const QFont& base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

QFont ContactPhoneLabelPopupButton::qualifierFont(const QFont& base)
{
    QFont font = wordFont(base);
    // pointSizeF() is -1 for a font sized in pixels, which takes the other branch. 13 points
    // become 9; 20 pixels become 13.8, rounded to 14. The lower bound of 1 keeps the pixel size
    // valid for tiny fonts.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * kMiniScale);
    else
        font.setPixelSize(qMax(1, qRound(base.pixelSize() * kMiniScale)));
    return font;
}

QSize ContactPhoneLabelPopupButton::sizeHint() const
{
    QSize size = AquaPopUpButton::sizeHint();
    int widest = 0;
    // Every item is measured, not just the current one, so the button keeps its width when the
    // selection changes.
    for (int i = 0; i < count(); ++i) {
        const QStringList pieces = itemData(i, labelPiecesRole).toStringList();
        widest =
            qMax(widest,
                 pieces.isEmpty() ? fontMetrics().horizontalAdvance(itemText(i)) : piecesSize(pieces, font()).width());
    }
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize content(widest, fontMetrics().height());
    // The style adds its frame and arrow to the widest label. The base class's width stays the
    // lower bound, and its height is kept.
    size.setWidth(qMax(size.width(), style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this).width()));
    return size;
}

QSize ContactPhoneLabelPopupButton::minimumSizeHint() const
{
    // Same as the preferred size, so a layout does not squeeze the button until its labels are
    // shortened.
    return sizeHint();
}

void ContactPhoneLabelPopupButton::paintEvent(QPaintEvent* event)
{
    // Also empty when there is no current item: index -1 has no data, and the standard painting
    // takes over.
    const QStringList pieces = itemData(currentIndex(), labelPiecesRole).toStringList();
    if (pieces.isEmpty()) {
        AquaPopUpButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Emptied so the plain title cannot show beneath the pieces.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The colour group is chosen by hand, because drawPieces() bypasses the style, which would
    // otherwise grey the text of a disabled button.
    drawPieces(painter, field.adjusted(2, 0, 0, 0), pieces, font(),
               palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
}

} // namespace wux
