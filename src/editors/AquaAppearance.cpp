/*
 * Builds a palette from a fixed table of roles and sets it on a widget, so the widget's colours
 * come from the table and not from the desktop theme.
 */
#include "AquaAppearance.h"

#include <QWidget>

namespace wux {

QPalette aquaPalette()
{
    // Colours are written 0xAARRGGBB. The alpha byte is ff in every row, and it matters:
    // fromRgba() takes it over, so 00 would make a role fully transparent.
    struct RoleColor
    {
        QPalette::ColorRole role;
        QRgb active;
        QRgb disabled;
    };
    static constexpr RoleColor colors[] = {
        {QPalette::WindowText, 0xff000000, 0xffa0a0a0},    {QPalette::Button, 0xffffffff, 0xfff4f4f4},
        {QPalette::Light, 0xffffffff, 0xffffffff},         {QPalette::Midlight, 0xfff2f2f2, 0xfff2f2f2},
        {QPalette::Dark, 0xffb4b4b4, 0xffc8c8c8},          {QPalette::Mid, 0xffcacaca, 0xffd8d8d8},
        {QPalette::Text, 0xff000000, 0xffa0a0a0},          {QPalette::BrightText, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffa0a0a0},    {QPalette::Base, 0xffffffff, 0xfff4f4f4},
        {QPalette::Window, 0xffececec, 0xffececec},        {QPalette::Shadow, 0xff767676, 0xff9a9a9a},
        {QPalette::Highlight, 0xff0a64d6, 0xffb5b5b5},     {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
        {QPalette::Link, 0xff0068da, 0xff8cb1e0},          {QPalette::LinkVisited, 0xff5d2ea8, 0xffa98ed3},
        {QPalette::AlternateBase, 0xfff4f5f5, 0xfff4f5f5}, {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000, 0xff000000},   {QPalette::PlaceholderText, 0xff8c8c8c, 0xffb4b4b4},
    };
    QPalette palette;
    for (const RoleColor& entry : colors) {
        palette.setColor(QPalette::Active, entry.role, QColor::fromRgba(entry.active));
        // The inactive group repeats the active colour, so a control does not change its look when
        // its window loses the focus.
        palette.setColor(QPalette::Inactive, entry.role, QColor::fromRgba(entry.active));
        palette.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
    }
    return palette;
}

void applyAquaAppearance(QWidget* widget)
{
    widget->setPalette(aquaPalette());
}

} // namespace wux
