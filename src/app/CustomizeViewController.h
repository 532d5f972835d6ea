#pragma once

#include "document/Customization.h"
#include "editors/BaseViewController.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace wux {

class AquaColorWell;
class AquaPopUpButton;
class UndoManager;

// The pane of the "Customize" tab: controls bound to the document's design, eight flags derived
// from the design that show or enable controls, and the commands that remove the logo and swap
// the colours of a fill. Every control is named after its key path under "customization".
class CustomizeViewController : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(wux::Customization* customization READ customization NOTIFY customizationChanged)
    Q_PROPERTY(bool showsPixelFillItems READ showsPixelFillItems NOTIFY showsPixelFillItemsChanged)
    Q_PROPERTY(bool showsPixelFillSlider READ showsPixelFillSlider NOTIFY showsPixelFillSliderChanged)
    Q_PROPERTY(bool showsBackgroundFillItems READ showsBackgroundFillItems NOTIFY showsBackgroundFillItemsChanged)
    Q_PROPERTY(bool showsBackgroundFillSlider READ showsBackgroundFillSlider NOTIFY showsBackgroundFillSliderChanged)
    Q_PROPERTY(bool showsControlPointsItems READ showsControlPointsItems NOTIFY showsControlPointsItemsChanged)
    Q_PROPERTY(
        bool showsControlPointsAllColors READ showsControlPointsAllColors NOTIFY showsControlPointsAllColorsChanged)
    Q_PROPERTY(bool isCornerRadiusEnabled READ isCornerRadiusEnabled NOTIFY isCornerRadiusEnabledChanged)
    Q_PROPERTY(bool isControlPointsHighlightingEnabled READ isControlPointsHighlightingEnabled NOTIFY
                   isControlPointsHighlightingEnabledChanged)

public:
    explicit CustomizeViewController(QWidget* parent = nullptr);
    ~CustomizeViewController() override;

    // The design of the represented model; null without a model.
    Customization* customization() const;

    // The fills use two colours; the fills have an angle (every kind but the radial gradient).
    bool showsPixelFillItems() const { return m_showsPixelFillItems; }
    bool showsPixelFillSlider() const { return m_showsPixelFillSlider; }
    bool showsBackgroundFillItems() const { return m_showsBackgroundFillItems; }
    bool showsBackgroundFillSlider() const { return m_showsBackgroundFillSlider; }
    // The finder patterns take colours of their own; all three finder colours are in use.
    bool showsControlPointsItems() const { return m_showsControlPointsItems; }
    bool showsControlPointsAllColors() const { return m_showsControlPointsAllColors; }
    // The pixel style lets the corner radius (not TRIANGLED) and the finder colouring (not
    // VALENTINE) apply.
    bool isCornerRadiusEnabled() const { return m_isCornerRadiusEnabled; }
    bool isControlPointsHighlightingEnabled() const { return m_isControlPointsHighlightingEnabled; }

    // Each one undo step; nothing without a design.
    void removeLogoAction();
    void swapPixelFillColorsAction();
    void swapBackgroundFillColorsAction();

    // A child pane gets the represented object at once, and again whenever it is set.
    void addChildViewController(BaseViewController* child) override;

    // Puts the logo pane in its place beside the remove-logo button and makes it a child pane.
    void setLogoPane(BaseViewController* pane);
    BaseViewController* logoPane() const { return m_logoPane; }

    // The finder-shape pop-up.
    AquaPopUpButton* controlPointsStyle() const { return m_controlPointsStyle; }

Q_SIGNALS:
    void customizationChanged();
    void showsPixelFillItemsChanged();
    void showsPixelFillSliderChanged();
    void showsBackgroundFillItemsChanged();
    void showsBackgroundFillSliderChanged();
    void showsControlPointsItemsChanged();
    void showsControlPointsAllColorsChanged();
    void isCornerRadiusEnabledChanged();
    void isControlPointsHighlightingEnabledChanged();

protected:
    // Controls that change a value on the wheel take it only while they have the focus, so
    // scrolling the pane over them never edits the design.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Flag = bool CustomizeViewController::*;
    using FlagSignal = void (CustomizeViewController::*)();

    // A colour chooser's session: its live colours reach the design without undo; closing it puts
    // the colour from before back, and a chosen colour is then set as one undo step.
    struct ColorChoice
    {
        QPointer<QObject> well;
        QPointer<QObject> target;
        QByteArray property;
        QVariant before;
        QPointer<UndoManager> undoManager;
    };

    void representedObjectDidChange();
    void customizationDidChange();
    void observeCustomization();
    void setFlag(Flag flag, FlagSignal changed, bool value);
    // Runs `update` now and after every change of the flag.
    void follow(FlagSignal changed, const std::function<void()>& update);

    void buildControls();
    void addSection(const QString& title);
    void addRow(const QString& label, QWidget* field);
    AquaPopUpButton* popUp(const QString& keyPath, const QStringList& titles);
    QSpinBox* spinBox(const QString& keyPath, int minimum, int maximum, int step);
    QWidget* slider(const QString& keyPath, int minimum, int maximum, int step, int pageStep,
                    const std::function<int(const QVariant&)>& toSlider, const std::function<QVariant(int)>& toModel,
                    const std::function<QString(const QVariant&)>& valueText);
    QWidget* angleSlider(const QString& keyPath);
    QWidget* stepSlider(const QString& keyPath, double maximum);
    AquaColorWell* colorWell(const QString& keyPath);
    QWidget* line(std::initializer_list<QWidget*> widgets);
    void takeWheelWhileFocused(QWidget* control);
    void beginColorChoice(AquaColorWell* well);
    void endColorChoice(bool accepted);
    void chainTabOrder();

    bool m_showsPixelFillItems = false;
    bool m_showsPixelFillSlider = false;
    bool m_showsBackgroundFillItems = false;
    bool m_showsBackgroundFillSlider = false;
    bool m_showsControlPointsItems = true;
    bool m_showsControlPointsAllColors = false;
    bool m_isCornerRadiusEnabled = false;
    bool m_isControlPointsHighlightingEnabled = false;

    // The observation of the model's "customization" and of the four design values the flags
    // follow; the latter are armed again only when the design or the model is replaced.
    QPointer<Model> m_observedModel;
    QMetaObject::Connection m_customizationObservation;
    std::array<QMetaObject::Connection, 4> m_designObservations;

    std::optional<ColorChoice> m_colorChoice;
    QFormLayout* m_form = nullptr;
    QHBoxLayout* m_logoPaneArea = nullptr;
    QPointer<BaseViewController> m_logoPane;
    AquaPopUpButton* m_controlPointsStyle = nullptr;
    QList<QWidget*> m_tabOrder;
};

} // namespace wux
