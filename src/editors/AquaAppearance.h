#pragma once

#include <QPalette>

class QWidget;

namespace wux {

// The fixed light palette of the controls that keep the light look in a dark desktop theme (the
// colour well and the pop-up button).
QPalette aquaPalette();

// Gives the widget the light palette; every role is set, so a later application palette does not
// reach it.
void applyAquaAppearance(QWidget* widget);

} // namespace wux
