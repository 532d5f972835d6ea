/*
 * Connects a place search field, a map and the model's location item. Text from the field goes
 * through performLocalSearch to the geocoding client, and the first place of the answer moves the
 * pin and the map. The map in turn writes the pin's position to the item it gets from map(), as
 * this class is its delegate. In the other direction syncPinWithItem shows the item on the map,
 * but not before showEvent has set m_loaded.
 */
#include "LocationViewController.h"

#include "MapSuggestionsSearchField.h"
#include "MarkerMapView.h"
#include "PointAnnotation.h"
#include "content/Map.h"
#include "document/Model.h"
#include "platform/Diagnostics.h"

#include <QDialog>
#include <QShowEvent>
#include <QVBoxLayout>

namespace wux {

using namespace Qt::StringLiterals;

LocationViewController::LocationViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_locationSearchField(new MapSuggestionsSearchField)
    , m_mapView(new MarkerMapView)
    , m_geocodingClient(new GeocodingClient(this))
{
    setObjectName(u"LocationViewController"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    m_locationSearchField->setObjectName(u"locationSearchField"_s);
    m_mapView->setObjectName(u"mapView"_s);
    column->addWidget(m_locationSearchField);
    column->addWidget(m_mapView, 1);

    m_mapView->setMyDelegate(this);
    connect(m_locationSearchField, &MapSuggestionsSearchField::searchRequested, this,
            &LocationViewController::performLocalSearch);
    connect(this, &BaseViewController::representedObjectChanged, this, &LocationViewController::syncPinWithItem);
}

// The map view is a child widget and is destroyed by the QWidget base after this class's own part
// is gone, so it must let go of its delegate first.
LocationViewController::~LocationViewController()
{
    m_mapView->setMyDelegate(nullptr);
}

Map* LocationViewController::map() const
{
    return model() ? model()->coordinates() : nullptr;
}

ContentItem* LocationViewController::contentItem() const
{
    return map();
}

void LocationViewController::presentAsSheet(QDialog* dialog)
{
    // The flags are passed along because setParent without them drops the window type, and the
    // dialog would become a plain child widget. The parent window is also what WindowModal blocks.
    dialog->setParent(window(), dialog->windowFlags() | Qt::Sheet);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void LocationViewController::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !m_loaded) {
        // Set before the call, since syncPinWithItem returns at once while m_loaded is false.
        m_loaded = true;
        syncPinWithItem();
    }
    BaseViewController::showEvent(event);
}

void LocationViewController::syncPinWithItem()
{
    Map* item = map();
    if (!m_loaded || !item)
        return;
    const QPointF coordinate = item->coordinate();
    // x is the latitude and y the longitude. Exactly (0, 0) counts as unset: with the map still at
    // its initial centre, the item becomes (50, 10).
    if (coordinate.x() == 0 && coordinate.y() == 0) {
        const GeoCoordinate centre = m_mapView->centerCoordinate();
        item->setCoordinate(QPointF(centre.latitude, centre.longitude));
        return;
    }
    // A coordinate the map cannot show is shown clamped; the item keeps it until the user moves
    // the map.
    m_mapView->showCoordinate({coordinate.x(), coordinate.y()});
}

void LocationViewController::performLocalSearch(MapSuggestionsSearchField* sender)
{
    if (!sender)
        return;
    const QString text = sender->text();
    // Counts code points, not UTF-16 units: one character outside the basic plane has a QString
    // size of 2 but is still too short to search.
    if (text.toUcs4().size() < 2)
        return;
    const std::optional<Place> suggestion = sender->suggestedCompletion();
    const QString query = suggestion ? suggestion->searchQuery() : text;

    if (m_localSearch) {
        m_localSearch->cancel();
        m_localSearch->deleteLater();
    }
    PlaceSearch* search = m_geocodingClient->search(query, this);
    m_localSearch = search;
    // The lambda holds its own search, because m_localSearch may point to a newer one by then. The
    // search is deleted later, as it is still emitting this signal.
    connect(search, &PlaceSearch::finished, this, [this, search](const PlaceAnswer& answer) {
        search->deleteLater();
        showSearchAnswer(answer);
    });
}

void LocationViewController::showSearchAnswer(const PlaceAnswer& answer)
{
    if (!answer.error.isEmpty()) {
        writeDiagnosticLine(u"Place search failed: "_s + answer.error);
        return;
    }
    if (answer.places.isEmpty())
        return;
    const Place& place = answer.places.first();
    m_mapView->pinPoint()->setCoordinate(place.coordinate);
    m_mapView->storePin();
    m_mapView->setCenterCoordinate(place.coordinate, false);
    if (place.boundingBox)
        m_mapView->setRegion(*place.boundingBox, false);
    // The pin follows the map's centre, so setRegion has put pin and item at the middle of the
    // box. Centring again returns both to the place and keeps the box's zoom.
    m_mapView->setCenterCoordinate(place.coordinate, false);
}

} // namespace wux
