#pragma once

#include "LocationOperation.h"
#include "PinAnnotationView.h"
#include "PointAnnotation.h"
#include "platform/LocationProvider.h"
#include "platform/MapTileLoader.h"
#include "platform/WebMercator.h"

#include <QCache>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QVariantAnimation;

namespace wux {

class MarkerMapViewDelegate;

// A slippy map of tiles (see MapTileLoader) with one pin that marks the edited location. The pin
// sits at the map's centre: moving or zooming the map moves it, and at the end of each move its
// place is written into the delegate's location item. The pin can be dragged and dropped, "Drop
// Pin" puts it where the context menu was opened, and the location button moves the map to the
// computer's location. The buttons "Map" and "Satellite" choose the imagery.
class MarkerMapView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isMovingMap READ isMovingMap)

public:
    explicit MarkerMapView(QWidget* parent = nullptr);
    ~MarkerMapView() override;

    // Where a new map looks.
    static GeoCoordinate initialCentre();
    static constexpr double initialZoom = 4;
    // The eye altitude from which the current location is shown, in metres.
    static constexpr double userLocationEyeAltitude = 10000;

    MarkerMapViewDelegate* myDelegate() const { return m_delegate; }
    void setMyDelegate(MarkerMapViewDelegate* delegate) { m_delegate = delegate; }

    PointAnnotation* pinPoint() const { return m_pinPoint; }
    PinAnnotationView* pinAnnotationView() const { return m_pinView; }
    // True while the map changes its region or loads its tiles; following the centre then does
    // not write the item.
    bool isMovingMap() const { return m_regionChanging || m_loadingMap; }

    GeoCoordinate centerCoordinate() const { return m_centre; }
    double zoomLevel() const { return m_zoom; }
    // Moves the map; animated moves glide there.
    void setCenterCoordinate(const GeoCoordinate& centre, bool animated);
    void setZoomLevel(double zoom, bool animated);
    // Shows the whole box, as large as fits.
    void setRegion(const GeoBoundingBox& box, bool animated);
    // Looks straight down at the place from that height.
    void setCamera(const GeoCoordinate& centre, double eyeAltitudeMetres, bool animated);
    void zoomIn();
    void zoomOut();
    // The place under a point of the view, and the point of a place.
    GeoCoordinate convertPoint(const QPointF& point) const;
    QPointF convertCoordinate(const GeoCoordinate& coordinate) const;
    // How long animated moves take, in milliseconds.
    void setAnimationDuration(int milliseconds) { m_animationDuration = milliseconds; }

    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type);
    // The map type control's choice: segment 1 is the satellite imagery, any other the map.
    void changeMapType(int selectedSegment);

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    // The computer's place as last known, drawn as a dot while the user location shows.
    std::optional<GeoCoordinate> userLocation() const { return m_userLocation; }

    // Puts the pin at the place, and the map there, without writing the item: how the editor shows
    // the item's coordinate. A place the map cannot show is shown clamped.
    void showCoordinate(const GeoCoordinate& coordinate);
    // Writes the pin's place into the delegate's item, when there is one and the place differs.
    void storePin();

    // The context menu for a point of the view: one item, "Drop Pin", holding the place there.
    QMenu* menuForEvent(const QPoint& point);
    // The menu item's place becomes the pin's and the map's centre.
    void dropPin(QAction* sender);

    // Finds the computer's location once and moves the map and the pin there.
    void centerOnUserLocation();
    // The handler of an accepted location.
    void applyUserLocation(const LocationFix& fix);
    LocationOperationQueue* queue() const { return m_queue; }
    // The request started last, while it lives.
    LocationOperation* locationRequest() const { return m_locationRequest; }

    // The controls, null when not made.
    QToolButton* locationButton() const { return m_locationButton; }
    QToolButton* mapTypeButton(int segment) const;
    QToolButton* zoomInButton() const { return m_zoomInButton; }
    QToolButton* zoomOutButton() const { return m_zoomOutButton; }
    QLabel* attributionLabel() const { return m_attribution; }

    // The tile loader, the shared one by default (tests give their own).
    void setTileLoader(MapTileLoader* loader);
    MapTileLoader* tileLoader() const { return m_tiles; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // After each region change has ended.
    void regionDidChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void addLocationButton();
    void addMapTypeControl();
    void addZoomControl();
    void layoutControls();
    void updateMapTypeControl();
    void updateAttribution();

    // The map's own delegate steps.
    void mapViewWillStartLoadingMap();
    void mapViewDidFinishLoadingMap();
    void regionWillChangeAnimated(bool animated);
    void mapViewDidChangeVisibleRegion();
    void regionDidChangeAnimated(bool animated);
    void annotationViewDidChangeDragState(PinAnnotationView* view, PinAnnotationView::DragState newState);

    // One whole change of the region at once, or gliding when animated.
    void moveTo(const GeoCoordinate& centre, double zoom, bool animated);
    // A step inside a change of the region.
    void applyRegion(const GeoCoordinate& centre, double zoom);
    void stopAnimation();
    void endWheelZoom();
    void placePin();
    void startUserLocationUpdates();
    void drawTiles(QPainter& painter);
    // The tile scaled to the size it is drawn at; null while the zoom is changing.
    const QImage* scaledTile(const TileKey& key, const QImage& image, const QSize& size);
    void askForLocationAccess(std::function<void(bool allowed)> answer);

    QPointer<PointAnnotation> m_pinPoint;
    PinAnnotationView* m_pinView = nullptr;
    MarkerMapViewDelegate* m_delegate = nullptr;
    LocationOperationQueue* m_queue = nullptr;
    QPointer<LocationOperation> m_locationRequest;
    bool m_regionChanging = false;
    bool m_loadingMap = false;
    bool m_suppressStore = false;

    GeoCoordinate m_centre;
    double m_zoom = initialZoom;
    MapType m_mapType = MapType::Standard;
    QPointer<MapTileLoader> m_tiles;
    struct ScaledTileKey
    {
        TileKey tile;
        int width = 0;
        int height = 0;

        friend bool operator==(const ScaledTileKey&, const ScaledTileKey&) = default;
        friend size_t qHash(const ScaledTileKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.tile, key.width, key.height);
        }
    };
    QCache<ScaledTileKey, QImage> m_scaledTiles;

    bool m_showsUserLocation = false;
    std::optional<GeoCoordinate> m_userLocation;
    std::unique_ptr<LocationProvider> m_userLocationUpdates;

    QToolButton* m_locationButton = nullptr;
    QWidget* m_mapTypeControl = nullptr;
    QToolButton* m_mapButton = nullptr;
    QToolButton* m_satelliteButton = nullptr;
    QWidget* m_zoomControl = nullptr;
    QToolButton* m_zoomInButton = nullptr;
    QToolButton* m_zoomOutButton = nullptr;
    QLabel* m_attribution = nullptr;

    QVariantAnimation* m_animation = nullptr;
    int m_animationDuration = 600;
    QTimer m_wheelEnd;
    bool m_wheelZooming = false;
    double m_wheelSteps = 0;
    // A drag of the map: where it began and the world point then at the centre.
    std::optional<QPoint> m_pressPoint;
    QPointF m_pressCentreWorld;
    bool m_panning = false;
};

} // namespace wux
