#pragma once

#include "BaseViewController.h"
#include "MarkerMapViewDelegate.h"
#include "content/Map.h"
#include "platform/GeocodingClient.h"

#include <QPointer>

namespace wux {

class MapSuggestionsSearchField;
class MarkerMapView;

// The editor of the map location: a place search field over a map whose pin is the location
// item's coordinate. Searching, dragging the pin, "Drop Pin", moving the map and the current
// location all move the pin and write the item.
class LocationViewController : public BaseViewController, public MarkerMapViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(wux::Map* map READ map)

public:
    explicit LocationViewController(QWidget* parent = nullptr);
    ~LocationViewController() override;

    // The model's location item; null without a model.
    Map* map() const override;
    ContentItem* contentItem() const override;
    void presentAsSheet(QDialog* dialog) override;

    MapSuggestionsSearchField* locationSearchField() const { return m_locationSearchField; }
    MarkerMapView* mapView() const { return m_mapView; }
    // The search started last, until the next one replaces it.
    PlaceSearch* localSearch() const { return m_localSearch; }
    GeocodingClient* geocodingClient() const { return m_geocodingClient; }

    // Shows the item's coordinate on the map; an item without a location yet (exactly 0, 0)
    // takes the map's centre instead. Does nothing before the pane is first shown.
    void syncPinWithItem();
    // Searches for the field's suggestion, or else its text (at least 2 characters); the first
    // place found moves the pin and the map shows its whole box.
    void performLocalSearch(MapSuggestionsSearchField* sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSearchAnswer(const PlaceAnswer& answer);

    MapSuggestionsSearchField* m_locationSearchField;
    MarkerMapView* m_mapView;
    GeocodingClient* m_geocodingClient;
    QPointer<PlaceSearch> m_localSearch;
    // The map is set up when the pane is first shown, as a view that loads then.
    bool m_loaded = false;
};

} // namespace wux
