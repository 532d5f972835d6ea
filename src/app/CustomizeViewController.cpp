/*
 * Builds a scrolling form whose controls are bound, by key path, to the design of the represented
 * model. The constructor makes the controls once; setting another object only moves the
 * observations to the new model and design. A design change then runs through setFlag(), which
 * stores a flag and emits its signal, to the updates registered with follow(), which show, hide or
 * enable controls. Creation order matters, because the helpers append their controls to
 * m_tabOrder, from which chainTabOrder() makes the tab chain. Colour wells add a session that
 * keeps undo registration off while their chooser is open.
 */
#include "CustomizeViewController.h"

#include "document/Customization.h"
#include "document/DesignEnums.h"
#include "document/Model.h"
#include "editors/AquaColorWell.h"
#include "editors/AquaPopUpButton.h"
#include "editors/HighlightingButton.h"
#include "platform/UndoManager.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// Controls carry the short path as their object name and bind to the long one: "pixelFill.angle"
// becomes "customization.pixelFill.angle". beginColorChoice() starts at the design itself and so
// needs the short form.
QString designPath(const QString& keyPath)
{
    return u"customization."_s + keyPath;
}

// A negative angle points where the angle plus 360 does.
int displayedAngle(qint64 angle)
{
    // The % operator keeps the sign of its left side, so -45 stays -45, becomes 315 after adding
    // 360 and stays 315. The outer % matters for angles that are already positive: 90 becomes 450
    // and then 90 again.
    return int(((angle % 360) + 360) % 360);
}

// Passes an invalid value on unconverted. Without this, a missing value would reach the converters
// and come out as a real one, such as 0 from toInt().
Binder::Converter unlessInvalid(std::function<QVariant(const QVariant&)> convert)
{
    return [convert = std::move(convert)](const QVariant& value) { return value.isValid() ? convert(value) : value; };
}

} // namespace

CustomizeViewController::CustomizeViewController(QWidget* parent)
    : BaseViewController(parent)
{
    buildControls();
    connect(this, &BaseViewController::representedObjectChanged, this,
            &CustomizeViewController::representedObjectDidChange);
}

CustomizeViewController::~CustomizeViewController()
{
    // A pane destroyed while a chooser is open must give undo registration back, or an undo
    // manager that outlives it would stay switched off. The QPointer is null when the manager went
    // first.
    if (m_colorChoice && m_colorChoice->undoManager)
        m_colorChoice->undoManager->enableUndoRegistration();
}

Customization* CustomizeViewController::customization() const
{
    // The local variable hides the method of the same name within its own initialiser, so the call
    // needs "this->".
    const Model* model = this->model();
    return model ? model->customization() : nullptr;
}

void CustomizeViewController::addChildViewController(BaseViewController* child)
{
    BaseViewController::addChildViewController(child);
    if (child)
        child->setRepresentedObject(representedObject());
}

void CustomizeViewController::setLogoPane(BaseViewController* pane)
{
    // The first pane stays for as long as it lives; a further one is ignored and remains with the
    // caller.
    if (!pane || m_logoPane)
        return;
    m_logoPane = pane;
    m_logoPaneArea->insertWidget(0, pane);
    // The pane's own controls join the chain where it stands, before the remove button.
    qsizetype at = m_tabOrder.indexOf(findChild<QPushButton*>(u"removeLogo"_s));
    // Starts behind the pane in Qt's focus chain and stops at the first widget outside it. Widgets
    // that Tab cannot reach are left out. Advancing the index keeps the pane's own order: with the
    // button at 30, two controls land at 30 and 31 and the button moves to 32.
    for (QWidget* w = pane->nextInFocusChain(); pane->isAncestorOf(w); w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            m_tabOrder.insert(at++, w);
    }
    chainTabOrder();
    addChildViewController(pane);
}

void CustomizeViewController::removeLogoAction()
{
    if (Customization* design = customization())
        design->logo()->removeImage();
}

void CustomizeViewController::swapPixelFillColorsAction()
{
    if (Customization* design = customization())
        design->pixelFill()->swapColors();
}

void CustomizeViewController::swapBackgroundFillColorsAction()
{
    if (Customization* design = customization())
        design->backgroundFill()->swapColors();
}

void CustomizeViewController::representedObjectDidChange()
{
    // One observation per model: the one of the previous object ends first, also for the same model.
    QObject::disconnect(m_customizationObservation);
    m_observedModel = model();
    if (m_observedModel)
        m_customizationObservation = connect(m_observedModel, &Model::customizationChanged, this,
                                             &CustomizeViewController::customizationDidChange);
    // Called directly because a new model does not announce the design it already has. It also
    // runs without a model, so that listeners learn that the design is now null.
    customizationDidChange();
}

void CustomizeViewController::customizationDidChange()
{
    // Listeners of this signal still find the flags of the previous design; the flags follow in
    // observeCustomization(), each with its own signal.
    Q_EMIT customizationChanged();
    observeCustomization();
}

void CustomizeViewController::observeCustomization()
{
    // All four end before the check for a design, so that nothing of the previous design is
    // followed any more. Without a new design the flags keep their last values.
    for (QMetaObject::Connection& observation : m_designObservations)
        QObject::disconnect(observation);
    Customization* design = customization();
    if (!design)
        return;

    // Each observation runs once now and after every change, reading the observed object itself.
    AllignmentPatterns* patterns = design->allignmentPatterns();
    // Type 0 hides the area and the eye colours, 1 and 2 show them with the primary colour alone,
    // and 3 adds the other two wells. A value outside 0 to 3 acts like 0.
    const auto patternsChanged = [this, patterns] {
        const qint64 type = patterns->colorOverrideType();
        setFlag(&CustomizeViewController::m_showsControlPointsItems,
                &CustomizeViewController::showsControlPointsItemsChanged, type >= 1 && type <= 3);
        setFlag(&CustomizeViewController::m_showsControlPointsAllColors,
                &CustomizeViewController::showsControlPointsAllColorsChanged, type == 3);
    };
    m_designObservations[0] = connect(patterns, &AllignmentPatterns::colorOverrideTypeChanged, this, patternsChanged);
    patternsChanged();

    // Serves both fills by taking the flags and signals as member pointers. The inner lambda must
    // copy them, since it runs long after this call has returned. The two flags are independent:
    // style 0 gives no items but a slider, style 2 items but no slider, and style 4 both.
    const auto observeFill = [this](Fill* fill, Flag items, FlagSignal itemsChanged, Flag slider,
                                    FlagSignal sliderChanged) {
        const auto fillChanged = [=, this] {
            const qint64 style = fill->styleType();
            setFlag(items, itemsChanged, style >= 1 && style <= 5);
            // The radial gradient is the one kind with two colours and no angle.
            setFlag(slider, sliderChanged, style != 2);
        };
        const QMetaObject::Connection observation = connect(fill, &Fill::styleTypeChanged, this, fillChanged);
        fillChanged();
        return observation;
    };
    m_designObservations[1] = observeFill(design->pixelFill(), &CustomizeViewController::m_showsPixelFillItems,
                                          &CustomizeViewController::showsPixelFillItemsChanged,
                                          &CustomizeViewController::m_showsPixelFillSlider,
                                          &CustomizeViewController::showsPixelFillSliderChanged);
    m_designObservations[2] =
        observeFill(design->backgroundFill(), &CustomizeViewController::m_showsBackgroundFillItems,
                    &CustomizeViewController::showsBackgroundFillItemsChanged,
                    &CustomizeViewController::m_showsBackgroundFillSlider,
                    &CustomizeViewController::showsBackgroundFillSliderChanged);

    const auto styleChanged = [this, design] {
        // A raw value that names no style is neither of the two.
        const std::optional<PixelStyle> style = pixelStyleFromRawValue(design->pixelStyleType());
        // An empty optional differs from every style, so an unknown raw value leaves both flags
        // true and the controls enabled.
        setFlag(&CustomizeViewController::m_isCornerRadiusEnabled,
                &CustomizeViewController::isCornerRadiusEnabledChanged, style != PixelStyle::TRIANGLED);
        setFlag(&CustomizeViewController::m_isControlPointsHighlightingEnabled,
                &CustomizeViewController::isControlPointsHighlightingEnabledChanged, style != PixelStyle::VALENTINE);
    };
    m_designObservations[3] = connect(design, &Customization::pixelStyleTypeChanged, this, styleChanged);
    styleChanged();
}

// The value is stored before the signal goes out, because the updates read the member and not an
// argument. The signal is also emitted when the value stays the same, so an update must bear being
// run repeatedly.
void CustomizeViewController::setFlag(Flag flag, FlagSignal changed, bool value)
{
    this->*flag = value;
    Q_EMIT(this->*changed)();
}

// The first run uses the initial flag values from the header, which set the look of the pane until
// a design arrives. Because it happens at once, the controls and form rows that the update touches
// must already exist.
void CustomizeViewController::follow(FlagSignal changed, const std::function<void()>& update)
{
    connect(this, changed, this, update);
    update();
}

void CustomizeViewController::buildControls()
{
    auto* content = new QWidget;
    content->setObjectName(u"customizeContent"_s);
    m_form = new QFormLayout(content);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_form->setContentsMargins(16, 12, 16, 16);

    addSection(tr("Code"));
    addRow(tr("Error correction:"),
           popUp(u"errorCorrectionLevelType"_s,
                 {tr("Low (7 %)"), tr("Medium (15 %)"), tr("Quartile (25 %)"), tr("High (30 %)")}));
    addRow(tr("Pixel style:"),
           popUp(u"pixelStyleType"_s,
                 {tr("Basic"), tr("Separated"), tr("Chained"), tr("Valentine"), tr("Easter"), tr("Full Rounded"),
                  tr("Tiled"), tr("Rotated"), tr("Triangled"), tr("Quarter Circle"), tr("Horizontal Stripes"),
                  tr("Vertical Stripes"), tr("Diagonal Stripes ↗"), tr("Diagonal Stripes ↘")}));
    // The step applies to the arrows and the wheel only; the box itself also accepts a typed 7.
    addRow(tr("Pixel size:"), spinBox(u"pixelSize"_s, 2, 40, 2));
    QWidget* cornerRadius = stepSlider(u"cornerRadius"_s, 0.5);
    addRow(tr("Corner radius:"), cornerRadius);
    // Acts on the box that stepSlider() returns, so the slider and its value text are disabled
    // together.
    follow(&CustomizeViewController::isCornerRadiusEnabledChanged,
           [this, cornerRadius] { cornerRadius->setEnabled(m_isCornerRadiusEnabled); });

    // Both fills share these titles. Their positions are tied to observeFill(), which treats 1 to
    // 5 as fills with two colours and 2 as the one without an angle.
    const QStringList fillStyles {
        tr("Plain Color"), tr("Linear Gradient"), tr("Radial Gradient"), tr("Mirrored Gradient"),
        tr("Band"),        tr("Quadrants")};
    // One row of a table from which a single loop builds both fill sections. The key is the start
    // of the object names and of the key paths, so it must match the design's property name.
    struct FillControls
    {
        QString title;
        QString key;
        void (CustomizeViewController::*swap)();
        FlagSignal itemsChanged;
        Flag items;
        FlagSignal sliderChanged;
        Flag slider;
    };
    const FillControls fills[] = {
        {tr("Pixel Fill"), u"pixelFill"_s, &CustomizeViewController::swapPixelFillColorsAction,
         &CustomizeViewController::showsPixelFillItemsChanged, &CustomizeViewController::m_showsPixelFillItems,
         &CustomizeViewController::showsPixelFillSliderChanged, &CustomizeViewController::m_showsPixelFillSlider},
        {tr("Background Fill"), u"backgroundFill"_s, &CustomizeViewController::swapBackgroundFillColorsAction,
         &CustomizeViewController::showsBackgroundFillItemsChanged,
         &CustomizeViewController::m_showsBackgroundFillItems,
         &CustomizeViewController::showsBackgroundFillSliderChanged,
         &CustomizeViewController::m_showsBackgroundFillSlider},
    };
    for (const FillControls& fill : fills) {
        addSection(fill.title);
        addRow(tr("Fill:"), popUp(fill.key + u".styleType"_s, fillStyles));
        AquaColorWell* first = colorWell(fill.key + u".color1"_s);
        auto* swap = new HighlightingButton;
        swap->setObjectName(fill.key + u".swapColors"_s);
        swap->setText(u"⇄"_s);
        swap->setToolTip(tr("Swap Colors"));
        swap->setAccessibleName(tr("Swap Colors"));
        // Sized from the font: an arrow 14 pixels wide gives 14 * 2 + 20 = 48 pixels.
        swap->setFixedWidth(swap->fontMetrics().horizontalAdvance(swap->text()) * 2 + 20);
        connect(swap, &QPushButton::clicked, this, fill.swap);
        m_tabOrder.push_back(swap);
        AquaColorWell* second = colorWell(fill.key + u".color2"_s);
        addRow(tr("Colors:"), line({first, swap, second}));
        QWidget* angle = angleSlider(fill.key + u".angle"_s);
        addRow(tr("Angle:"), angle);
        // Captures the table row by value, as the table is gone when buildControls() returns. The
        // angle needs both flags: a plain colour has the slider flag but no items, a radial
        // gradient the reverse, and both hide the row.
        const auto update = [this, fill, swap, second, angle] {
            const bool twoColors = this->*fill.items;
            swap->setVisible(twoColors);
            second->setVisible(twoColors);
            m_form->setRowVisible(angle, twoColors && this->*fill.slider);
        };
        // Registered for both signals because observeFill() sets the flags one after the other.
        // The update after the first may still see the old slider flag; the one after the second
        // settles the row.
        follow(fill.itemsChanged, update);
        follow(fill.sliderChanged, update);
    }

    addSection(tr("Finder Patterns"));
    m_controlPointsStyle =
        popUp(u"allignmentPatterns.styleType"_s,
              {tr("Like the Modules"), tr("Flared Square"), tr("Rounded Ring, Rounded Pupil"),
               tr("Rounded, One Sharp Corner"), tr("Cushion"), tr("Cushion, Crossed"), tr("Octagon"),
               tr("Rounded Ring, Round Pupil"), tr("Rounded Ring, Large Round Pupil"), tr("Hexagon")});
    addRow(tr("Shape:"), m_controlPointsStyle);
    AquaPopUpButton* colorType = popUp(
        u"allignmentPatterns.colorOverrideType"_s,
        {tr("None"), tr("Finder Patterns"), tr("Finder and Alignment Patterns"), tr("One Color per Finder Pattern")});
    addRow(tr("Color type:"), colorType);
    follow(&CustomizeViewController::isControlPointsHighlightingEnabledChanged,
           [this, colorType] { colorType->setEnabled(m_isControlPointsHighlightingEnabled); });
    AquaPopUpButton* area =
        popUp(u"allignmentPatterns.fillOverrideType"_s, {tr("Center"), tr("Whole Pattern"), tr("Outer Ring")});
    addRow(tr("Colored area:"), area);
    AquaColorWell* primary = colorWell(u"allignmentPatterns.primaryEyeColor"_s);
    AquaColorWell* second = colorWell(u"allignmentPatterns.eyeColor2"_s);
    AquaColorWell* third = colorWell(u"allignmentPatterns.eyeColor3"_s);
    QWidget* eyeColors = line({primary, second, third});
    addRow(tr("Eye colors:"), eyeColors);
    // Hiding the whole row takes its label away too. The second and third wells share their row
    // with the primary one, so they are switched one by one in the next update.
    follow(&CustomizeViewController::showsControlPointsItemsChanged, [this, area, eyeColors] {
        m_form->setRowVisible(area, m_showsControlPointsItems);
        m_form->setRowVisible(eyeColors, m_showsControlPointsItems);
    });
    follow(&CustomizeViewController::showsControlPointsAllColorsChanged, [this, second, third] {
        second->setVisible(m_showsControlPointsAllColors);
        third->setVisible(m_showsControlPointsAllColors);
    });

    addSection(tr("Shadows"));
    // Both shadows have the same four properties, so the key alone tells them apart, as in
    // "innerShadow.length" and "outerShadow.length".
    for (const auto& [key, title] :
         {std::pair {u"innerShadow"_s, tr("Inner shadow")}, std::pair {u"outerShadow"_s, tr("Outer shadow")}}) {
        auto* used = new QCheckBox(title);
        used->setObjectName(key + u".isUsed"_s);
        binder().bind(used, "checked", designPath(used->objectName()));
        m_tabOrder.push_back(used);
        addRow({}, line({used, colorWell(key + u".color"_s)}));
        addRow(tr("Length:"), stepSlider(key + u".length"_s, 5.0));
        addRow(tr("Angle:"), angleSlider(key + u".angle"_s));
    }

    addSection(tr("Logo"));
    auto* logoArea = new QWidget;
    logoArea->setObjectName(u"logoArea"_s);
    m_logoPaneArea = new QHBoxLayout(logoArea);
    m_logoPaneArea->setContentsMargins(0, 0, 0, 0);
    auto* removeLogo = new QPushButton(tr("Remove Logo"));
    removeLogo->setObjectName(u"removeLogo"_s);
    connect(removeLogo, &QPushButton::clicked, this, &CustomizeViewController::removeLogoAction);
    Binder::Options hasImage;
    // Turns the image into a yes or no: the button is enabled only while the logo holds an image
    // that is not null.
    hasImage.toView = unlessInvalid([](const QVariant& image) { return !image.value<QImage>().isNull(); });
    binder().bind(removeLogo, "enabled", designPath(u"logo.image"_s), hasImage);
    m_tabOrder.push_back(removeLogo);
    m_logoPaneArea->addWidget(removeLogo, 0, Qt::AlignTop);
    // The stretch stays last and keeps the contents to the left; setLogoPane() later inserts its
    // pane at index 0, in front of the button.
    m_logoPaneArea->addStretch();
    addRow(tr("Image:"), logoArea);
    addRow(tr("Size:"),
           slider(
               u"logo.size"_s, 0, 100, 1, 10, [](const QVariant& size) { return size.toInt(); },
               [](int size) { return QVariant(qint64(size)); },
               [](const QVariant& size) { return tr("%1 %").arg(size.toLongLong()); }));
    addRow(tr("Border:"), spinBox(u"logo.border"_s, 0, 100, 1));
    addRow(tr("Layout:"),
           popUp(u"logo.overlayLayoutType"_s,
                 {tr("Over the Code"), tr("Under the Code"), tr("Under the Code, Modules Cleared"),
                  tr("Over the Code, Modules Filled"), tr("Behind the Whole Code")}));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"customizeScrollArea"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Runs once the controls stand in this pane, since QWidget::setTabOrder() needs both widgets
    // in the same window.
    chainTabOrder();
}

// StrongFocus gives focus by Tab and click but not by the wheel. With the WheelFocus that a spin
// box has by default, the first turn of the wheel would bring the focus and get past
// eventFilter().
void CustomizeViewController::takeWheelWhileFocused(QWidget* control)
{
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
}

bool CustomizeViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType() && !static_cast<QWidget*>(watched)->hasFocus()) {
        // Ignored, so the scroll area under the control takes it.
        event->ignore();
        // Returning true keeps the event from the control, while the ignored state lets Qt offer
        // it to the parent widgets. Both are needed: one alone would either edit the value or stop
        // the scrolling.
        return true;
    }
    return BaseViewController::eventFilter(watched, event);
}

void CustomizeViewController::addSection(const QString& title)
{
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The first heading relies on the form's top margin; later ones get 10 pixels to set them off
    // from the section above.
    if (m_form->rowCount() > 0)
        heading->setContentsMargins(0, 10, 0, 0);
    m_form->addRow(heading);
}

void CustomizeViewController::addRow(const QString& label, QWidget* field)
{
    if (label.isEmpty())
        m_form->addRow(QString(), field);
    else
        m_form->addRow(label, field);
}

// The position of a title is what the design stores: choosing "Band" among the fill titles writes
// 4. New titles therefore belong at the end, as one put in between would change the meaning of
// stored values.
AquaPopUpButton* CustomizeViewController::popUp(const QString& keyPath, const QStringList& titles)
{
    // The item at index n stands for the raw value n; a value without an item shows no selection.
    auto* button = new AquaPopUpButton;
    button->setObjectName(keyPath);
    button->addItems(titles);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    takeWheelWhileFocused(button);
    binder().bind(button, "currentIndex", designPath(keyPath));
    m_tabOrder.push_back(button);
    return button;
}

QSpinBox* CustomizeViewController::spinBox(const QString& keyPath, int minimum, int maximum, int step)
{
    auto* box = new QSpinBox;
    box->setObjectName(keyPath);
    // Set before binding, because a spin box ends at 99 by default and would cut a border of 100
    // down to 99.
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    // A value is written when typing ends, not at every digit.
    box->setKeyboardTracking(false);
    takeWheelWhileFocused(box);
    binder().bind(box, "value", designPath(keyPath));
    m_tabOrder.push_back(box);
    return box;
}

// Binds two widgets to one key path, the slider in both directions through toSlider and toModel,
// and a label for display through valueText. The two slider converters must be inverses, or the
// slider would jump after a move. The result is the box around both widgets; the slider itself is
// found by its object name.
QWidget* CustomizeViewController::slider(const QString& keyPath, int minimum, int maximum, int step, int pageStep,
                                         const std::function<int(const QVariant&)>& toSlider,
                                         const std::function<QVariant(int)>& toModel,
                                         const std::function<QString(const QVariant&)>& valueText)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(keyPath);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(step);
    slider->setPageStep(pageStep);
    takeWheelWhileFocused(slider);
    // A drag is one undo step; the setter keeps its own steps and the slider shows what it kept.
    Binder::Options options;
    options.toView = unlessInvalid([toSlider](const QVariant& value) { return QVariant(toSlider(value)); });
    options.toModel = [toModel](const QVariant& value) { return toModel(value.toInt()); };
    options.runEndSignal = "sliderReleased()";
    options.oneUndoStepPerRun = true;
    binder().bind(slider, "value", designPath(keyPath), options);
    m_tabOrder.push_back(slider);

    // The value as the design holds it.
    auto* value = new QLabel;
    value->setObjectName(keyPath + u".text"_s);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the longest usual text, so that the slider keeps its length when "5 %" becomes "100
    // %".
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(u"0000 %"_s));
    Binder::Options text;
    text.toView = unlessInvalid([valueText](const QVariant& v) { return QVariant(valueText(v)); });
    binder().bind(value, "text", designPath(keyPath), text);
    return line({slider, value});
}

// The range ends at 345 because 360 would be the same direction as 0, which leaves 24 positions 15
// degrees apart. A stored -45 stands at 315 and also reads 315°.
QWidget* CustomizeViewController::angleSlider(const QString& keyPath)
{
    return slider(
        keyPath, 0, 345, 15, 45, [](const QVariant& angle) { return displayedAngle(angle.toLongLong()); },
        [](int angle) { return QVariant(qint64(angle)); },
        [](const QVariant& angle) { return tr("%1°").arg(displayedAngle(angle.toLongLong())); });
}

// QSlider knows whole numbers only, so a maximum of 0.5 becomes the range 0 to 50, where a step of
// 5 means 0.05 and a page 0.25. Rounding matters on the way in: 0.35 held as a float gives
// 34.9999994, which a plain cast would turn into 34.
QWidget* CustomizeViewController::stepSlider(const QString& keyPath, double maximum)
{
    // In hundredths; the setter keeps steps of 0.05.
    return slider(
        keyPath, 0, int(std::lround(maximum * 100)), 5, 25,
        [](const QVariant& value) { return int(std::lround(value.toDouble() * 100)); },
        [](int hundredths) { return QVariant(float(hundredths) / 100.0f); },
        [](const QVariant& value) { return QLocale().toString(value.toDouble(), 'f', 2); });
}

AquaColorWell* CustomizeViewController::colorWell(const QString& keyPath)
{
    auto* well = new AquaColorWell;
    well->setObjectName(keyPath);
    Binder::Options colors;
    colors.toView = unlessInvalid([](const QVariant& color) { return QVariant(color.value<Color>().toQColor()); });
    colors.toModel = [](const QVariant& color) {
        return QVariant::fromValue(Color::fromQColor(color.value<QColor>()));
    };
    binder().bind(well, "color", designPath(keyPath), colors);
    connect(well, &AquaColorWell::chooserOpened, this, [this, well] { beginColorChoice(well); });
    connect(well, &AquaColorWell::chooserClosed, this, [this, well](bool accepted) {
        // A well whose session has already ended, because another well opened its chooser, must
        // not close the session of that other one.
        if (m_colorChoice && m_colorChoice->well == well)
            endColorChoice(accepted);
    });
    m_tabOrder.push_back(well);
    return well;
}

// A slider takes all spare width. Without one, a stretch at the end keeps the widgets together on
// the left.
QWidget* CustomizeViewController::line(std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, qobject_cast<QSlider*>(widget) ? 1 : 0);
    if (!std::any_of(widgets.begin(), widgets.end(), [](QWidget* w) { return qobject_cast<QSlider*>(w); }))
        layout->addStretch();
    return box;
}

void CustomizeViewController::beginColorChoice(AquaColorWell* well)
{
    // Only one session exists at a time; an earlier one ends as accepted. This also keeps each
    // disabling of undo registration paired with one enabling.
    if (m_colorChoice)
        endColorChoice(true);
    QObject* target = customization();
    const QStringList path = well->objectName().split(u'.');
    // Walks every part of the path but the last: for "pixelFill.color1" it goes from the design to
    // its pixelFill object and leaves color1 as the property to edit. A missing design or a part
    // that is no object ends in null, and then no session starts.
    for (qsizetype i = 0; target && i + 1 < path.size(); ++i)
        target = target->property(path[i].toUtf8().constData()).value<QObject*>();
    if (!target)
        return;
    ColorChoice choice;
    choice.well = well;
    choice.target = target;
    choice.property = path.last().toUtf8();
    choice.before = target->property(choice.property.constData());
    if (const auto* design = qobject_cast<DesignObject*>(target); design && design->document())
        choice.undoManager = design->document()->undoManager();
    if (choice.undoManager)
        choice.undoManager->disableUndoRegistration();
    m_colorChoice = std::move(choice);
}

// Needs an open session, which both callers check. The session is taken out of the member first,
// so that anything set off by the writes below finds none open.
void CustomizeViewController::endColorChoice(bool accepted)
{
    ColorChoice choice = std::move(*m_colorChoice);
    m_colorChoice.reset();
    // The edited object may be gone by now, for example with its design. There is no colour left
    // to restore, but undo registration must still come back on.
    if (!choice.target) {
        if (choice.undoManager)
            choice.undoManager->enableUndoRegistration();
        return;
    }
    // The colour from before comes back exactly (a colour read from a file keeps its stored form);
    // a chosen colour then counts as one change.
    const QVariant chosen = choice.target->property(choice.property.constData());
    // Written while registration is still off, so going back leaves no undo step. For a change
    // from red to blue by way of orange, the design goes back to red unrecorded and then to blue
    // recorded, and one undo returns to red. A cancelled choice ends here with red.
    choice.target->setProperty(choice.property.constData(), choice.before);
    if (choice.undoManager)
        choice.undoManager->enableUndoRegistration();
    if (accepted && chosen != choice.before)
        choice.target->setProperty(choice.property.constData(), chosen);
}

void CustomizeViewController::chainTabOrder()
{
    // Goes from front to back, because each call places the second widget right after the first,
    // and a later call relies on the place given before. For A, B and C that is A to B, then B to
    // C.
    for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
}

} // namespace wux
