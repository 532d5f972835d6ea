/*
 * A combo box that receives the fixed light palette when it is constructed and otherwise behaves
 * as usual.
 */
#include "AquaPopUpButton.h"

#include "AquaAppearance.h"

namespace wux {

AquaPopUpButton::AquaPopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    applyAquaAppearance(this);
}

AquaPopUpButton::~AquaPopUpButton() = default;

} // namespace wux
