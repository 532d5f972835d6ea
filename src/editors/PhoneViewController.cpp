/*
 * Builds the call form and binds it to the values of the phone item. The constructor stacks the
 * number field, the keypad and the folding scheme group in one column, then binds the field and
 * the pop-up to their keys. A keypad click goes through buttonPressedAction into the number field,
 * where the insertion changes the text as typing does, so the flag follows it too.
 */
#include "PhoneViewController.h"

#include "AquaPopUpButton.h"
#include "EditorForm.h"
#include "FoldGroup.h"
#include "PhoneButton.h"
#include "PhoneNumberTextField.h"
#include "content/Phone.h"
#include "document/Model.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// Three columns and two gaps make the keypad 3 * 64 + 2 * 14 = 220 wide; four rows and three gaps
// make it 298 high.
constexpr int kKeySize = 64;
constexpr int kKeySpacing = 14;

} // namespace

PhoneViewController::PhoneViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_phoneNumberTextField(new PhoneNumberTextField)
{
    QVBoxLayout* column = makeFormColumn(this);
    m_phoneNumberTextField->setPlaceholderText(tr("Phone number"));
    addCaption(column, tr("&Number:"), m_phoneNumberTextField);
    column->addSpacing(12);
    column->addWidget(makeKeypad(), 0, Qt::AlignHCenter);
    column->addSpacing(12);

    m_toggleSchemeButton = makeFoldButton(this);
    column->addWidget(m_toggleSchemeButton, 0, Qt::AlignLeft);
    // makeFoldingGroup sets this pointer to the column inside the group; the scheme's rows go
    // there, so they fold together.
    QVBoxLayout* groupColumn = nullptr;
    m_schemeStackView = makeFoldingGroup(groupColumn);
    m_phoneSchemePopupButton = new AquaPopUpButton;
    // In the order of the item's scheme types.
    m_phoneSchemePopupButton->addItems({tr("Phone call"), tr("FaceTime"), tr("FaceTime audio"), tr("Skype")});
    addCaption(groupColumn, tr("&Scheme:"), m_phoneSchemePopupButton);
    groupColumn->setAlignment(m_phoneSchemePopupButton, Qt::AlignLeft);
    m_schemeInfoTextField =
        new QLabel(tr("The scheme chooses the app that the scanning device starts: the phone, FaceTime or Skype."));
    m_schemeInfoTextField->setWordWrap(true);
    groupColumn->addWidget(m_schemeInfoTextField);
    column->addWidget(m_schemeStackView);
    column->addStretch(1);

    addFoldGroup(m_schemeStackView, m_toggleSchemeButton, FoldGroup::changeSchemeTitle());

    binder().bind(m_phoneNumberTextField, "text", u"phone.callingId"_s);
    // The index itself is the bound value, so inserting or moving an entry of the pop-up changes
    // which scheme an index stands for.
    binder().bind(m_phoneSchemePopupButton, "currentIndex", u"phone.schemeType"_s);
}

PhoneViewController::~PhoneViewController() = default;

QWidget* PhoneViewController::makeKeypad()
{
    auto* keypad = new QWidget;
    auto* grid = new QGridLayout(keypad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kKeySpacing);
    const QString titles[] = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                              u"7"_s, u"8"_s, u"9"_s, u"*"_s, u"0"_s, u"#"_s};
    int index = 0;
    for (const QString& title : titles) {
        auto* key = new PhoneButton(title, keypad);
        key->setFixedSize(kKeySize, kKeySize);
        // Fills row by row: "0" has index 10 and lands in row 3, column 1, below the "8".
        grid->addWidget(key, index / 3, index % 3);
        connect(key, &PhoneButton::clicked, this, [this, key] { buttonPressedAction(key); });
        m_keypadButtons.push_back(key);
        ++index;
    }
    return keypad;
}

Phone* PhoneViewController::phone() const
{
    // Null while there is no model, so callers of phone() and contentItem() must expect null.
    return model() ? model()->phone() : nullptr;
}

ContentItem* PhoneViewController::contentItem() const
{
    return phone();
}

void PhoneViewController::buttonPressedAction(PhoneButton* sender)
{
    if (!sender)
        return;
    const QString title = sender->text();
    PhoneNumberTextField* field = m_phoneNumberTextField;
    // Asks for the window's focus widget rather than hasFocus(), which is false while the window
    // is inactive. A field already being edited thus keeps its insertion point and selection.
    if (field->window()->focusWidget() != field) {
        field->setFocus(Qt::OtherFocusReason);
        // The typing continues the number.
        field->setCursorPosition(int(field->text().size()));
    }
    // insert() changes a read-only or disabled field as well, so the keys have to check for
    // themselves.
    if (!field->isEnabled() || field->isReadOnly())
        return;
    // With "12" selected in "4912", the key "0" gives "490".
    field->insert(title);
}

} // namespace wux
