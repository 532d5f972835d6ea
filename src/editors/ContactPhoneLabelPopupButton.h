#pragma once

#include "AquaPopUpButton.h"

#include <QString>

namespace wux {

// The pop-up that chooses the label of a contact phone number. Its six items stand for the label
// types in order: none, WORK, CELL, HOME, FAX, OTHER. The items of a label show the label word in
// bold and the qualifier after it in bold at the mini size ("Phone (Work)").
class ContactPhoneLabelPopupButton : public AquaPopUpButton
{
    Q_OBJECT

public:
    // The item role that holds a styled item's two pieces (a QStringList of word and qualifier).
    static constexpr int labelPiecesRole = Qt::UserRole + 1;

    struct LabelTitle
    {
        QString word;
        // Empty for a title without a space, which is used whole as the word.
        QString qualifier;

        bool operator==(const LabelTitle&) const = default;
    };

    explicit ContactPhoneLabelPopupButton(QWidget* parent = nullptr);
    ~ContactPhoneLabelPopupButton() override;

    // The title cut at its first space, empty pieces dropped.
    static LabelTitle labelTitle(const QString& title);
    // The six titles, translated.
    static QStringList labelTitles();

    // Replaces every item by the six label items.
    void rebuildLabelMenu();

    // The fonts of a styled title: bold at the control's size, and bold at the mini size.
    static QFont wordFont(const QFont& base);
    static QFont qualifierFont(const QFont& base);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wux
