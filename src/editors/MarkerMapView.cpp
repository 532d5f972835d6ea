/*
 * Draws a tile map with a pin that follows its centre, and turns gestures, buttons, the menu and
 * location fixes into region changes. A change runs as regionWillChangeAnimated, then applyRegion
 * once or more, which sets m_centre and m_zoom and carries the pin along, then
 * regionDidChangeAnimated, which writes the pin to the delegate's item through storePin. moveTo
 * first closes a glide, pan or wheel zoom under way, so that its own change starts afresh.
 * Painting works from m_centre, m_zoom and the widget's size, and the tile loader's signals bring
 * the next repaint.
 */
#include "MarkerMapView.h"

#include "LocationAccessDeniedViewController.h"
#include "LocationOperation.h"
#include "MarkerMapViewDelegate.h"
#include "PointAnnotation.h"
#include "content/Map.h"
#include "platform/DefaultsSettings.h"
#include "platform/LocationAuthorization.h"
#include "platform/ResourceImages.h"
#include "platform/SettingsStore.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

constexpr int controlMargin = 5;
// A wheel has no release event, so a wheel zoom counts as ended once this much time has passed
// without another step.
constexpr int wheelEndMs = 250;
// An upper limit for the zoom buttons, keys and double click; a shorter m_animationDuration still
// wins.
constexpr int zoomAnimationMs = 250;
const QColor missingTileColor(224, 224, 224);
// Tiles drawn at a zoom between two levels, scaled once for panning: about 250 of them.
constexpr int scaledTileCacheKilobytes = 32 * 1024;

const QString controlStyle = u"QToolButton { background: rgba(255, 255, 255, 235); color: #222; "
                             "border: 1px solid rgba(0, 0, 0, 70); padding: 3px 8px; }"
                             "QToolButton:pressed { background: rgba(210, 210, 210, 235); }"
                             "QToolButton:disabled { color: #9a9a9a; }"_s;

QToolButton* makeControlButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    // Clicking a button leaves the keyboard focus where it is, and the arrow replaces the hand
    // cursor that the button would inherit from the map.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

} // namespace

GeoCoordinate MarkerMapView::initialCentre()
{
    return {50.0, 10.0};
}

MarkerMapView::MarkerMapView(QWidget* parent)
    : QWidget(parent)
    , m_pinPoint(new PointAnnotation(this))
    , m_queue(new LocationOperationQueue(this))
    , m_centre(initialCentre())
    , m_scaledTiles(scaledTileCacheKilobytes)
{
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::OpenHandCursor);
    // Qt does not clear the background of such a widget, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_queue->setAuthorizationRequester(
        [this](std::function<void(bool)> answer) { askForLocationAccess(std::move(answer)); });

    addLocationButton();
    addMapTypeControl();
    addZoomControl();
    m_attribution = new QLabel(this);
    m_attribution->setObjectName(u"attribution"_s);
    m_attribution->setTextFormat(Qt::PlainText);
    m_attribution->setStyleSheet(u"QLabel { background: rgba(255, 255, 255, 190); color: #333; padding: 1px 4px; "
                                 "font-size: 10px; }"_s);

    // Placed before the pin's view observes it, so the pin has no tool tip until it moves.
    m_pinPoint->setCoordinate(m_centre);
    m_pinView = new PinAnnotationView(m_pinPoint, this);
    connect(m_pinView, &PinAnnotationView::dragStateChanged, this,
            [this](PinAnnotationView::DragState newState) { annotationViewDidChangeDragState(m_pinView, newState); });
    // The drag changes the coordinate, not the widget: the new coordinate emits coordinateChanged,
    // and placePin then moves the pin's view. The map stays still until the drag ends.
    connect(m_pinView, &PinAnnotationView::draggedTo, this,
            [this](const QPoint& tip) { m_pinPoint->setCoordinate(mercator::clampedForDisplay(convertPoint(tip))); });
    connect(m_pinPoint, &PointAnnotation::coordinateChanged, this, &MarkerMapView::placePin);
    // The coordinate was set before the connection above existed, so the first placement is made
    // by hand.
    placePin();

    m_wheelEnd.setSingleShot(true);
    connect(&m_wheelEnd, &QTimer::timeout, this, &MarkerMapView::endWheelZoom);

    setTileLoader(&MapTileLoader::shared());
    connect(&SettingsStore::standard(), &SettingsStore::valueChanged, this, [this](const QString& key) {
        if (key == defaults::satelliteTileURLTemplate.key || key == defaults::mapTileURLTemplate.key ||
            key == defaults::mapTileAttribution.key || key == defaults::satelliteTileAttribution.key) {
            updateMapTypeControl();
            updateAttribution();
            update();
        }
    });
    updateMapTypeControl();
    // Lays out the controls too, so the buttons, the map type control, the zoom control and the
    // label must all have been made by now.
    updateAttribution();
    setShowsUserLocation(defaults::showsUserLocation.boolValue());
}

// The child objects outlive this body and are deleted by the base class. Clearing the delegate
// keeps late calls from writing to the item, the disconnected animation can no longer call
// applyRegion, and the cancelled request does not call its handler.
MarkerMapView::~MarkerMapView()
{
    m_delegate = nullptr;
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
    }
    if (m_locationRequest)
        m_locationRequest->cancel();
}

QSize MarkerMapView::sizeHint() const
{
    return {480, 360};
}

QSize MarkerMapView::minimumSizeHint() const
{
    return {220, 160};
}

// The loader is not owned; the constructor passes the shared one. With null the map shows its
// plain background, since drawTiles returns at once.
void MarkerMapView::setTileLoader(MapTileLoader* loader)
{
    if (m_tiles)
        m_tiles->disconnect(this);
    m_tiles = loader;
    if (!loader)
        return;
    // Queued because paintEvent is what asks for tiles: a loader that answers during that request
    // causes a repaint after the current one, not within it.
    connect(loader, &MapTileLoader::tileLoaded, this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    connect(loader, &MapTileLoader::tileFailed, this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    update();
}

void MarkerMapView::addLocationButton()
{
    const QIcon image = resources::image(u"location"_s);
    // Without the image there is no button, which is why layoutControls tests m_locationButton.
    if (image.isNull())
        return;
    m_locationButton = makeControlButton(QString(), this);
    m_locationButton->setObjectName(u"locationButton"_s);
    m_locationButton->setIcon(image);
    m_locationButton->setIconSize(QSize(16, 16));
    m_locationButton->setToolTip(tr("Show Current Location"));
    m_locationButton->setStyleSheet(controlStyle + u"QToolButton { border-radius: 5px; padding: 4px; }"_s);
    connect(m_locationButton, &QToolButton::clicked, this, &MarkerMapView::centerOnUserLocation);
}

void MarkerMapView::addMapTypeControl()
{
    m_mapTypeControl = new QWidget(this);
    m_mapTypeControl->setObjectName(u"mapTypeControl"_s);
    m_mapTypeControl->setStyleSheet(controlStyle +
                                    u"QToolButton#mapTypeSegment0 { border-top-left-radius: 5px; "
                                    "border-bottom-left-radius: 5px; border-right: none; }"
                                    "QToolButton#mapTypeSegment1 { border-top-right-radius: 5px; "
                                    "border-bottom-right-radius: 5px; }"_s);
    auto* segments = new QHBoxLayout(m_mapTypeControl);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // Momentary: a segment acts when clicked and stays unselected.
    m_mapButton = makeControlButton(tr("Map"), m_mapTypeControl);
    m_satelliteButton = makeControlButton(tr("Satellite"), m_mapTypeControl);
    m_mapButton->setObjectName(u"mapTypeSegment0"_s);
    m_satelliteButton->setObjectName(u"mapTypeSegment1"_s);
    segments->addWidget(m_mapButton);
    segments->addWidget(m_satelliteButton);
    connect(m_mapButton, &QToolButton::clicked, this, [this] { changeMapType(0); });
    connect(m_satelliteButton, &QToolButton::clicked, this, [this] { changeMapType(1); });
}

void MarkerMapView::addZoomControl()
{
    m_zoomControl = new QWidget(this);
    m_zoomControl->setStyleSheet(controlStyle +
                                 u"QToolButton { padding: 0px; min-width: 24px; min-height: 22px; "
                                 "font-size: 15px; }"
                                 "QToolButton#zoomIn { border-top-left-radius: 5px; "
                                 "border-top-right-radius: 5px; border-bottom: none; }"
                                 "QToolButton#zoomOut { border-bottom-left-radius: 5px; "
                                 "border-bottom-right-radius: 5px; }"_s);
    auto* column = new QVBoxLayout(m_zoomControl);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_zoomInButton = makeControlButton(u"+"_s, m_zoomControl);
    m_zoomOutButton = makeControlButton(u"\u2212"_s, m_zoomControl);
    m_zoomInButton->setObjectName(u"zoomIn"_s);
    m_zoomOutButton->setObjectName(u"zoomOut"_s);
    m_zoomInButton->setToolTip(tr("Zoom In"));
    m_zoomOutButton->setToolTip(tr("Zoom Out"));
    column->addWidget(m_zoomInButton);
    column->addWidget(m_zoomOutButton);
    connect(m_zoomInButton, &QToolButton::clicked, this, &MarkerMapView::zoomIn);
    connect(m_zoomOutButton, &QToolButton::clicked, this, &MarkerMapView::zoomOut);
}

QToolButton* MarkerMapView::mapTypeButton(int segment) const
{
    return segment == 0 ? m_mapButton : segment == 1 ? m_satelliteButton : nullptr;
}

// Places the controls from the widget's current size, so it has to run after a resize and after
// the attribution changes. The label sits in the bottom right corner and lifts the zoom buttons:
// in a map 360 high with a label 16 high, their lower edge is at 360 - 16 - 5 = 339.
void MarkerMapView::layoutControls()
{
    if (m_locationButton) {
        m_locationButton->adjustSize();
        m_locationButton->move(controlMargin, controlMargin);
    }
    m_mapTypeControl->adjustSize();
    m_mapTypeControl->move(width() - controlMargin - m_mapTypeControl->width(), controlMargin);
    m_attribution->adjustSize();
    m_attribution->move(width() - m_attribution->width(), height() - m_attribution->height());
    m_zoomControl->adjustSize();
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // map's window is not shown yet, and the buttons would then overlap the label.
    const int zoomBottom = height() - (m_attribution->isHidden() ? 0 : m_attribution->height()) - controlMargin;
    m_zoomControl->move(width() - controlMargin - m_zoomControl->width(), zoomBottom - m_zoomControl->height());
}

void MarkerMapView::updateMapTypeControl()
{
    // A template of nothing but spaces counts as empty, and there are no satellite tiles to ask
    // for then.
    m_satelliteButton->setEnabled(!defaults::satelliteTileURLTemplate.stringValue().trimmed().isEmpty());
}

void MarkerMapView::updateAttribution()
{
    const QString text = m_mapType == MapType::Satellite ? defaults::satelliteTileAttribution.stringValue()
                                                         : defaults::mapTileAttribution.stringValue();
    m_attribution->setText(text);
    m_attribution->setVisible(!text.isEmpty());
    layoutControls();
}

void MarkerMapView::setMapType(MapType type)
{
    // The next paint reads the URL template for this type, so its tiles have different keys and
    // the other type's cached tiles are not drawn.
    m_mapType = type;
    updateAttribution();
    update();
}

void MarkerMapView::changeMapType(int selectedSegment)
{
    setMapType(selectedSegment == 1 ? MapType::Satellite : MapType::Standard);
}

// Region changes.

void MarkerMapView::setCenterCoordinate(const GeoCoordinate& centre, bool animated)
{
    moveTo(centre, m_zoom, animated);
}

void MarkerMapView::setZoomLevel(double zoom, bool animated)
{
    moveTo(m_centre, zoom, animated);
}

void MarkerMapView::setRegion(const GeoBoundingBox& box, bool animated)
{
    // The fitting zoom depends on the widget's size at this moment; a later resize does not fit
    // the box again.
    moveTo(mercator::centreOf(box), mercator::zoomToFit(box, size()), animated);
}

void MarkerMapView::setCamera(const GeoCoordinate& centre, double eyeAltitudeMetres, bool animated)
{
    moveTo(centre, mercator::zoomForEyeAltitude(eyeAltitudeMetres, centre.latitude, height()), animated);
}

// Goes to the next whole level: 3.4 leads to 4, and 4 to 5. The small addition makes 3.9999999999,
// left over from rounding, count as 4, so that the click does not end at the level already shown.
// moveTo reads m_animationDuration before it returns, so the limit can be lifted right after it.
void MarkerMapView::zoomIn()
{
    const int duration = m_animationDuration;
    m_animationDuration = std::min(duration, zoomAnimationMs);
    moveTo(m_centre, std::floor(m_zoom + 1e-9) + 1, true);
    m_animationDuration = duration;
}

// The mirror image of zoomIn: 3.4 leads to 3, and 4 to 3. Here the small amount is taken away, so
// 4.0000000001 counts as 4 and not as the start of level 5.
void MarkerMapView::zoomOut()
{
    const int duration = m_animationDuration;
    m_animationDuration = std::min(duration, zoomAnimationMs);
    moveTo(m_centre, std::ceil(m_zoom - 1e-9) - 1, true);
    m_animationDuration = duration;
}

GeoCoordinate MarkerMapView::convertPoint(const QPointF& point) const
{
    return mercator::coordinateAt(point, m_centre, m_zoom, size());
}

QPointF MarkerMapView::convertCoordinate(const GeoCoordinate& coordinate) const
{
    return mercator::viewPoint(coordinate, m_centre, m_zoom, size());
}

// The one way in for moves of the program, both jumps and glides. Centre and zoom are brought into
// the displayable range before anything changes, and a zoom that is not finite keeps the current
// one. A duration of 0 turns an animated move into a jump, which is complete when the call
// returns; a glide goes on from the event loop.
void MarkerMapView::moveTo(const GeoCoordinate& centre, double zoom, bool animated)
{
    // A move of the program ends the user's gesture and any glide under way.
    stopAnimation();
    endWheelZoom();
    if (m_panning) {
        m_panning = false;
        // The mouse button may still be down. Without a press point mouseMoveEvent ignores the
        // rest of that drag, which would otherwise pull the map away from its new place.
        m_pressPoint.reset();
        regionDidChangeAnimated(false);
    }
    zoom = std::clamp(std::isfinite(zoom) ? zoom : m_zoom, mercator::minimumZoom, mercator::maximumZoom);
    const GeoCoordinate target = mercator::clampedForDisplay(centre);
    if (!animated || m_animationDuration <= 0) {
        regionWillChangeAnimated(false);
        applyRegion(target, zoom);
        regionDidChangeAnimated(false);
        return;
    }

    // Glide in the projected world at zoom 0, the short way round the antimeridian.
    const QPointF from = mercator::project(m_centre, 0);
    // From longitude 170 to -170 the plain difference is -340/360 of the world's width. Adding one
    // width leaves 20/360, so the map glides 20 degrees east instead of 340 west. The path may run
    // past the edge of the world; applyRegion wraps the longitude.
    QPointF delta = mercator::project(target, 0) - from;
    const double world = mercator::worldSize(0);
    if (delta.x() > world / 2)
        delta.rx() -= world;
    else if (delta.x() < -world / 2)
        delta.rx() += world;
    const double fromZoom = m_zoom;

    regionWillChangeAnimated(true);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(m_animationDuration);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Centre and zoom advance by the same eased fraction: halfway from zoom 4 to 6 the map is at
    // zoom 5. The start and target are captured by value, because they must outlive this call.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
        const double t = value.toDouble();
        applyRegion(mercator::unproject(from + delta * t, 0), fromZoom + (zoom - fromZoom) * t);
    });
    connect(m_animation, &QVariantAnimation::finished, this, [=, this] {
        // The animation is still emitting finished, so it is deleted later. Clearing m_animation
        // first lets a listener of regionDidChange start a new move without stopAnimation treating
        // this glide as still running.
        m_animation->deleteLater();
        m_animation = nullptr;
        // The glide ends exactly at its target.
        applyRegion(target, zoom);
        regionDidChangeAnimated(true);
    });
    m_animation->start();
}

// Ends a glide where it is and reports the end of its region change, so the pin is stored at the
// place reached. m_animation is cleared first: a move started from that report then finds no glide
// to stop.
void MarkerMapView::stopAnimation()
{
    if (!m_animation)
        return;
    QVariantAnimation* animation = m_animation;
    m_animation = nullptr;
    animation->disconnect(this);
    animation->stop();
    animation->deleteLater();
    regionDidChangeAnimated(true);
}

// Jumps, glide frames, pans and wheel steps all set the region here, which keeps latitude and zoom
// within their limits. The last call moves the pin to the new centre, so m_centre must be set
// before it.
void MarkerMapView::applyRegion(const GeoCoordinate& centre, double zoom)
{
    m_centre = {std::clamp(centre.latitude, -mercator::maximumLatitude, mercator::maximumLatitude),
                mercator::wrappedLongitude(centre.longitude)};
    m_zoom = std::clamp(zoom, mercator::minimumZoom, mercator::maximumZoom);
    m_zoomInButton->setEnabled(m_zoom < mercator::maximumZoom);
    m_zoomOutButton->setEnabled(m_zoom > mercator::minimumZoom);
    update();
    mapViewDidChangeVisibleRegion();
}

// Shows the item's value without writing it back. The jump is complete before the function
// returns, so the guard covers the stores made on the way, including the one for a glide that this
// call interrupts. On return the guard restores the earlier value, not simply false.
void MarkerMapView::showCoordinate(const GeoCoordinate& coordinate)
{
    const QScopedValueRollback<bool> noWrite(m_suppressStore, true);
    const GeoCoordinate shown = mercator::clampedForDisplay(coordinate);
    m_pinPoint->setCoordinate(shown);
    setCenterCoordinate(shown, false);
}

void MarkerMapView::storePin()
{
    if (m_suppressStore || !m_delegate)
        return;
    Map* map = m_delegate->map();
    if (!map)
        return;
    const GeoCoordinate pin = m_pinPoint->coordinate();
    const QPointF stored = map->coordinate();
    // An equal value is not written, so the repeated calls made during one move do not change the
    // item again.
    if (stored.x() != pin.latitude || stored.y() != pin.longitude)
        map->setCoordinate(QPointF(pin.latitude, pin.longitude));
}

void MarkerMapView::placePin()
{
    const QPointF tip = convertCoordinate(m_pinPoint->coordinate());
    // The view's position is its top left corner, so the offset of the tip is taken away from the
    // rounded point. A tip at (240.4, 179.6) is placed at (240, 180).
    m_pinView->move(QPoint(int(std::lround(tip.x())), int(std::lround(tip.y()))) - PinAnnotationView::tipOffset());
}

// The map's delegate steps.

void MarkerMapView::mapViewWillStartLoadingMap()
{
    m_loadingMap = true;
}

void MarkerMapView::mapViewDidFinishLoadingMap()
{
    m_loadingMap = false;
}

// Opens a region change, and regionDidChangeAnimated has to follow: until then the pin stays
// unselected and m_regionChanging stays true.
void MarkerMapView::regionWillChangeAnimated(bool)
{
    m_pinView->setSelected(false);
    m_regionChanging = true;
}

// Moves the pin to the centre on every step, which places its view through coordinateChanged.
// While isMovingMap() holds, the item is left alone and the end of the change writes it.
void MarkerMapView::mapViewDidChangeVisibleRegion()
{
    m_pinPoint->setCoordinate(m_centre);
    if (!isMovingMap())
        storePin();
}

void MarkerMapView::regionDidChangeAnimated(bool)
{
    m_pinView->setSelected(true);
    m_regionChanging = false;
    storePin();
    Q_EMIT regionDidChange();
}

void MarkerMapView::annotationViewDidChangeDragState(PinAnnotationView* view, PinAnnotationView::DragState newState)
{
    if (newState != PinAnnotationView::DragState::Ending || !view)
        return;
    PointAnnotation* annotation = view->annotation();
    if (!annotation)
        return;
    // The drag has already moved the pin's coordinate, and now the map follows it, so that the pin
    // is at the centre again.
    setCenterCoordinate(annotation->coordinate(), false);
    if (annotation == m_pinPoint)
        storePin();
}

// Context menu.

QMenu* MarkerMapView::menuForEvent(const QPoint& point)
{
    auto* menu = new QMenu(this);
    QAction* drop = menu->addAction(tr("Drop Pin"));
    // The place is worked out when the menu opens and travels with the action, so it stays the
    // clicked one even if the map moves while the menu is open.
    drop->setData(QVariant::fromValue(convertPoint(point)));
    connect(drop, &QAction::triggered, this, [this, drop] { dropPin(drop); });
    return menu;
}

void MarkerMapView::dropPin(QAction* sender)
{
    // Reading another type out of the variant would give a default coordinate, and the pin would
    // jump there.
    if (!sender || sender->data().metaType() != QMetaType::fromType<GeoCoordinate>())
        return;
    const GeoCoordinate coordinate = mercator::clampedForDisplay(sender->data().value<GeoCoordinate>());
    m_pinPoint->setCoordinate(coordinate);
    storePin();
    setCenterCoordinate(coordinate, false);
}

void MarkerMapView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForEvent(event->pos());
    menu->exec(event->globalPos());
    // exec returns after the menu has closed, and a chosen action has run dropPin by then, so the
    // action's data is no longer needed.
    menu->deleteLater();
}

// The user's location.

void MarkerMapView::setShowsUserLocation(bool shows)
{
    m_showsUserLocation = shows;
    if (shows)
        startUserLocationUpdates();
    else
        m_userLocationUpdates.reset();
    update();
}

// Does not ask the user: without an earlier permission no dot appears. A provider already running
// is kept, so repeated calls do not start a second one.
void MarkerMapView::startUserLocationUpdates()
{
    if (m_userLocationUpdates || locationAuthorizationStatus() != LocationAuthorizationStatus::Authorized)
        return;
    m_userLocationUpdates = LocationProvider::create();
    if (!m_userLocationUpdates)
        return;
    connect(m_userLocationUpdates.get(), &LocationProvider::locationUpdated, this, [this](const LocationFix& fix) {
        // A coordinate that is not finite could not be turned into a point for the dot, so the
        // last good position stays.
        if (!std::isfinite(fix.coordinate.latitude) || !std::isfinite(fix.coordinate.longitude))
            return;
        m_userLocation = fix.coordinate;
        update();
    });
    connect(m_userLocationUpdates.get(), &LocationProvider::failed, this,
            [this] { m_userLocationUpdates.release()->deleteLater(); });
    m_userLocationUpdates->startUpdates();
}

void MarkerMapView::centerOnUserLocation()
{
    // The handler may be called long after the click, so it holds a guarded pointer to the map. A
    // fix is good enough when it is known to within 1000 metres.
    auto* operation = new LocationOperation(1000, [self = QPointer<MarkerMapView>(this)](const LocationFix& fix) {
        if (self)
            self->applyUserLocation(fix);
    });
    if (locationAuthorizationStatus() == LocationAuthorizationStatus::Denied && m_delegate)
        m_delegate->presentAsSheet(new LocationAccessDeniedViewController);
    m_queue->addOperation(operation);
    m_locationRequest = operation;
}

void MarkerMapView::applyUserLocation(const LocationFix& fix)
{
    // Saved as a setting, so that map views made later show the dot from the start.
    defaults::showsUserLocation.set(true);
    m_userLocation = fix.coordinate;
    setShowsUserLocation(defaults::showsUserLocation.boolValue());
    setCamera(fix.coordinate, userLocationEyeAltitude, true);
    // The item gets the position at once, without waiting for the glide that setCamera has
    // started. The remaining frames carry the pin along with the centre again and end at this same
    // coordinate.
    m_pinPoint->setCoordinate(mercator::clampedForDisplay(fix.coordinate));
    storePin();
}

void MarkerMapView::askForLocationAccess(std::function<void(bool allowed)> answer)
{
    auto* question = new QMessageBox(QMessageBox::Question, tr("Current Location"),
                                     tr("Allow Wux to use your current location?"), QMessageBox::NoButton, window());
    question->setInformativeText(tr("Wux uses it only to move the map to where you are, each time you ask."));
    QPushButton* allow = question->addButton(tr("Allow"), QMessageBox::AcceptRole);
    question->addButton(tr("Don\u2019t Allow"), QMessageBox::RejectRole);
    question->setDefaultButton(allow);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    // The answer is given once the box has finished, and closing it in any way other than Allow
    // counts as a refusal. The box is the connection's context, so the stored function goes away
    // with it.
    connect(question, &QMessageBox::finished, question,
            [question, allow, answer = std::move(answer)] { answer(question->clickedButton() == allow); });
    question->open();
}

// Drawing.

void MarkerMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), missingTileColor);
    drawTiles(painter);

    // Drawn over the tiles but under the pin and the controls, which are child widgets. The blue
    // disc of radius 6 on the white one of 8.5 leaves a white rim of 2.5.
    if (m_showsUserLocation && m_userLocation) {
        const QPointF dot = convertCoordinate(*m_userLocation);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
        painter.setBrush(Qt::white);
        painter.drawEllipse(dot, 8.5, 8.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 122, 255));
        painter.drawEllipse(dot, 6.0, 6.0);
    }
}

void MarkerMapView::drawTiles(QPainter& painter)
{
    if (!m_tiles)
        return;
    const QString urlTemplate = MapTileLoader::urlTemplate(m_mapType);
    const std::vector<TilePlacement> placements = mercator::visibleTiles(m_centre, m_zoom, size());
    // At a zoom equal to the tile level the images are drawn pixel for pixel, and smoothing would
    // gain nothing. In between, each tile has to be resized.
    const bool scaled = std::abs(m_zoom - mercator::tileLevel(m_zoom)) > 1e-9;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);

    std::vector<TileKey> wanted;
    wanted.reserve(placements.size());
    bool loading = false;
    for (const TilePlacement& tile : placements) {
        TileKey key {urlTemplate, tile.z, tile.x, tile.y};
        if (const QImage* image = m_tiles->cachedTile(key)) {
            if (!scaled)
                painter.drawImage(tile.target.topLeft(), *image);
            else if (const QImage* sized = scaledTile(key, *image, tile.target.size().toSize()))
                painter.drawImage(tile.target.topLeft(), *sized);
            else
                painter.drawImage(tile.target, *image);
        } else {
            // A failed tile does not count as loading; otherwise one missing tile would keep the
            // map in its loading state.
            loading = loading || !m_tiles->hasFailed(key);
            // While it loads, the part of a coarser tile in memory stands in for it.
            for (int up = 1; up <= 4 && tile.z - up >= 0; ++up) {
                // For tile x 13, y 9 at level 5 and up = 2, the parent is x 3, y 2 at level 3. It
                // covers 4 by 4 tiles, so in an image 256 wide each part is 64. The column is 13 -
                // 12 = 1 and the row 9 - 8 = 1, which puts the source at (64, 64).
                const TileKey parent {urlTemplate, tile.z - up, tile.x >> up, tile.y >> up};
                if (const QImage* coarser = m_tiles->cachedTile(parent)) {
                    const double part = double(coarser->width()) / (1 << up);
                    const QRectF source((tile.x - (parent.x << up)) * part, (tile.y - (parent.y << up)) * part, part,
                                        part);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                    painter.drawImage(tile.target, *coarser, source);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
                    break;
                }
            }
        }
        // Tiles already in memory are listed as well. The key is moved last, because the lookups
        // above still use it.
        wanted.push_back(std::move(key));
    }
    m_tiles->requestTiles(this, wanted);
    if (loading && !m_loadingMap)
        mapViewWillStartLoadingMap();
    else if (!loading && m_loadingMap)
        mapViewDidFinishLoadingMap();
}

// Returns a copy at the exact size, or null when the caller should scale while drawing. The cache
// owns the image, and a later insert may delete it, so the pointer is good for drawing at once and
// not for keeping.
const QImage* MarkerMapView::scaledTile(const TileKey& key, const QImage& image, const QSize& size)
{
    // While the zoom changes every frame, a scaled copy would serve one frame only.
    if (m_animation || m_wheelZooming)
        return nullptr;
    const ScaledTileKey scaledKey {key, size.width(), size.height()};
    if (const QImage* sized = m_scaledTiles.object(scaledKey))
        return sized;
    auto* sized = new QImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Counted in kilobytes like the cache's limit: 300 by 300 pixels of 4 bytes are 360000 bytes,
    // a cost of 351. The minimum of 1 keeps tiny images from counting as free.
    const int cost = std::max(1, int(sized->sizeInBytes() / 1024));
    m_scaledTiles.insert(scaledKey, sized, cost);
    // Looked up again because QCache deletes an object at once when its cost exceeds the whole
    // limit, and the pointer above would then dangle. The lookup gives null in that case.
    return m_scaledTiles.object(scaledKey);
}

void MarkerMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    // The centre and zoom stay the same, but the pixel where the centre lies moves with the size.
    placePin();
}

// Gestures.

void MarkerMapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPoint = event->position().toPoint();
    m_pressCentreWorld = mercator::project(m_centre, m_zoom);
}

void MarkerMapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPoint || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (!m_panning) {
        // A press without movement is a click and must not start a region change.
        if (point == *m_pressPoint)
            return;
        stopAnimation();
        endWheelZoom();
        // Taken again, because a glide or wheel zoom may have moved the map between the press and
        // this first movement.
        m_pressCentreWorld = mercator::project(m_centre, m_zoom);
        m_panning = true;
        setCursor(Qt::ClosedHandCursor);
        regionWillChangeAnimated(false);
    }
    // The centre moves against the pointer: 30 pixels to the right shift it 30 to the left. The
    // distance is measured from the press, not from the last event, so rounding does not add up
    // during a long drag.
    applyRegion(mercator::unproject(m_pressCentreWorld - QPointF(point - *m_pressPoint), m_zoom), m_zoom);
}

void MarkerMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint.reset();
    if (!m_panning)
        return;
    m_panning = false;
    setCursor(Qt::OpenHandCursor);
    regionDidChangeAnimated(false);
}

void MarkerMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Zooms in one level, keeping the place under the pointer where it is.
    const QPointF point = event->position();
    const GeoCoordinate anchor = convertPoint(point);
    const double zoom = std::min(mercator::maximumZoom, std::floor(m_zoom + 1e-9) + 1);
    // The new centre is the clicked place at the new zoom, less its distance from the middle of
    // the view. A click at (340, 180) in a 480 by 360 map puts the centre 100 pixels left of the
    // place.
    const QPointF centreWorld = mercator::project(anchor, zoom) - (point - QPointF(width() / 2.0, height() / 2.0));
    const int duration = m_animationDuration;
    m_animationDuration = std::min(duration, zoomAnimationMs);
    moveTo(mercator::unproject(centreWorld, zoom), zoom, true);
    m_animationDuration = duration;
}

// Qt reports 120 units for a usual wheel notch, which makes one zoom level; a fine touchpad step
// of 30 makes a quarter. A purely horizontal scroll is passed on to the parent widget.
void MarkerMapView::wheelEvent(QWheelEvent* event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        event->ignore();
        return;
    }
    event->accept();
    // The first step opens one region change for the whole series, and later steps just apply
    // their region, so the item is written once at the end.
    if (!m_wheelZooming) {
        stopAnimation();
        m_wheelZooming = true;
        regionWillChangeAnimated(false);
    }
    // The place under the pointer stays under it.
    const QPointF point = event->position();
    const GeoCoordinate anchor = convertPoint(point);
    const double zoom = std::clamp(m_zoom + steps, mercator::minimumZoom, mercator::maximumZoom);
    const QPointF centreWorld = mercator::project(anchor, zoom) - (point - QPointF(width() / 2.0, height() / 2.0));
    applyRegion(mercator::unproject(centreWorld, zoom), zoom);
    m_wheelEnd.start(wheelEndMs);
}

// Called by the timer, by moveTo and at the start of a pan. The flag makes a call without a wheel
// zoom do nothing, so the end is reported once for each beginning.
void MarkerMapView::endWheelZoom()
{
    m_wheelEnd.stop();
    if (!m_wheelZooming)
        return;
    m_wheelZooming = false;
    regionDidChangeAnimated(false);
}

void MarkerMapView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so the plain key zooms in too.
    case Qt::Key_Equal:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace wux
