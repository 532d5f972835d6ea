#pragma once

class QDialog;

namespace wux {

class Map;

// What a map view needs of the editor that shows it.
class MarkerMapViewDelegate
{
public:
    virtual ~MarkerMapViewDelegate() = default;

    // The edited location item; null without one.
    virtual Map* map() const = 0;
    // Shows the dialog as a sheet of the editor's window; the dialog is the editor's from then on.
    virtual void presentAsSheet(QDialog* dialog) = 0;
};

} // namespace wux
