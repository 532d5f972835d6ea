#pragma once

#include <QComboBox>

namespace wux {

// A pop-up button that keeps the light look in a dark desktop theme.
class AquaPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit AquaPopUpButton(QWidget* parent = nullptr);
    ~AquaPopUpButton() override;
};

} // namespace wux
