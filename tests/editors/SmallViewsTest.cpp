/*
 * Shows the small editor widgets in real windows and checks their drawn pixels, palette roles and
 * signals. Pixel tests put the view on a red window and wait until it is exposed before grabbing
 * it, so red at a sampled point means the view left that point unpainted. Pointer movement is
 * imitated by sending enter and leave events straight to a widget. The one piece of state shared
 * beyond a test is the application palette, which a scoped object replaces and puts back.
 */
#include "editors/AquaColorWell.h"
#include "editors/AquaPopUpButton.h"
#include "editors/HighlightingButton.h"
#include "editors/HighlightingView.h"
#include "editors/LinkTextField.h"
#include "editors/RoundedCornersView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// A window with a plain red background, so whatever a view leaves unpainted shows red.
class RedWindow : public QWidget
{
public:
    RedWindow()
    {
        // Without this the palette's window colour would not be filled in for a widget placed
        // inside another.
        setAutoFillBackground(true);
        QPalette red = palette();
        red.setColor(QPalette::Window, Qt::red);
        setPalette(red);
    }
};

TEST(HighlightingView, HighlightPaintsTheSelectionAndEmphasisesItsTexts)
{
    RedWindow window;
    auto* row = new HighlightingView(&window);
    auto* layout = new QVBoxLayout(row);
    auto* title = new QLabel(u"Brandenburger Tor"_s);
    auto* subtitle = new QLabel(u"Pariser Platz, Berlin"_s);
    auto* link = new LinkTextField;
    link->setText(u"https://example.com"_s);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addWidget(link);
    // A child of the link and so a grandchild of the row, which makes it the probe for how deep
    // the highlight reaches.
    auto* nested = new QLabel(u"nested"_s, link);
    row->setGeometry(0, 0, 260, 90);
    window.resize(260, 90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    row->setHighlighted(true);
    QImage image = window.grab().toImage();
    // This point lies near the top right corner of the 260 wide row, clear of the texts, so it
    // shows the plain background.
    EXPECT_EQ(image.pixelColor(255, 2), row->palette().color(QPalette::Highlight));
    // The cast gives the list one element type, as the link is a subclass of QLabel.
    for (QLabel* text : {title, subtitle, static_cast<QLabel*>(link)})
        EXPECT_EQ(text->foregroundRole(), QPalette::HighlightedText);
    EXPECT_TRUE(link->isEmphasized());
    EXPECT_EQ(nested->foregroundRole(), QPalette::WindowText) << "only direct children";

    row->setHighlighted(false);
    image = window.grab().toImage();
    // A row that is not highlighted paints no background of its own, so the window's red comes
    // through.
    EXPECT_EQ(image.pixelColor(255, 2), QColor(Qt::red));
    for (QLabel* text : {title, subtitle, static_cast<QLabel*>(link)})
        EXPECT_EQ(text->foregroundRole(), QPalette::WindowText);
    EXPECT_FALSE(link->isEmphasized());
}

void enter(QWidget* widget)
{
    // The same point is given in widget, window and screen coordinates, which is what the event's
    // constructor takes.
    QEnterEvent event(QPointF(3, 3), widget->mapTo(widget->window(), QPointF(3, 3)),
                      widget->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

TEST(HighlightingButton, LightsUpUnderThePointerInTheActiveWindowOnly)
{
    QWidget window;
    auto* button = new HighlightingButton(&window);
    button->setText(u"Open"_s);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window may have come up under the real pointer. This clears such a highlight before the
    // spy starts to count.
    leave(button);
    QSignalSpy changed(button, &HighlightingButton::highlightedChanged);

    enter(button);
    EXPECT_TRUE(button->isHighlighted());
    leave(button);
    EXPECT_FALSE(button->isHighlighted());
    // One signal for lighting up and one for going dark.
    EXPECT_EQ(changed.count(), 2);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The check below means something only if the button's window has really lost its active
    // state.
    ASSERT_FALSE(window.isActiveWindow());
    enter(button);
    // The highlight was off before this enter, so staying off shows that the event was ignored.
    EXPECT_FALSE(button->isHighlighted());
}

// A dark application palette for as long as it lives.
class DarkApplicationPalette
{
public:
    // The member initialiser saves the current palette before the body replaces it, so the
    // destructor can put it back however the scope is left.
    DarkApplicationPalette()
        : m_previous(QApplication::palette())
    {
        QPalette dark;
        for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
            dark.setColor(role, QColor(0x20, 0x20, 0x24));
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            dark.setColor(role, QColor(0xe0, 0xe0, 0xe0));
        QApplication::setPalette(dark);
    }
    ~DarkApplicationPalette() { QApplication::setPalette(m_previous); }

private:
    QPalette m_previous;
};

TEST(AquaControls, KeepTheLightLookUnderADarkPalette)
{
    // Lightness runs from 0 to 255. The dark background is (0x24 + 0x20) / 2 = 34, below 60, and
    // the gap up to 200 means a middling grey passes neither test.
    const auto isLight = [](const QColor& color) { return color.lightness() > 200; };
    const auto isDark = [](const QColor& color) { return color.lightness() < 60; };

    // Made before the palette changes, to show that a control already in existence keeps its look
    // too, not just one created afterwards.
    AquaPopUpButton before;
    before.addItems({u"PNG"_s, u"SVG"_s});
    {
        const DarkApplicationPalette dark;
        AquaColorWell well;
        AquaPopUpButton popUp;
        popUp.addItems({u"PNG"_s, u"SVG"_s});
        QLabel plain;
        // Proves that the dark palette reaches an ordinary widget; otherwise the checks below
        // would pass without testing anything.
        ASSERT_TRUE(isDark(plain.palette().color(QPalette::Window)));
        for (const QWidget* control : {static_cast<const QWidget*>(&well), static_cast<const QWidget*>(&popUp),
                                       static_cast<const QWidget*>(&before)}) {
            EXPECT_TRUE(isLight(control->palette().color(QPalette::Button)));
            EXPECT_TRUE(isLight(control->palette().color(QPalette::Window)));
            EXPECT_TRUE(isDark(control->palette().color(QPalette::ButtonText)));
        }
        popUp.resize(120, 28);
        const QImage drawn = popUp.grab().toImage();
        // A palette can be right while the drawing is not, so one painted pixel is checked too.
        // The point is taken from the image's own size, which may be larger than 120 by 28 on a
        // scaled screen.
        EXPECT_TRUE(isLight(drawn.pixelColor(drawn.width() / 3, drawn.height() / 2)));
    }
}

TEST(AquaColorWell, FollowsTheChooserAndCancellingRestoresTheColour)
{
    AquaColorWell well;
    well.setColor(Qt::blue);
    well.show();
    QSignalSpy changed(&well, &AquaColorWell::colorChanged);

    well.click();
    QColorDialog* dialog = well.colorDialog();
    ASSERT_NE(dialog, nullptr);
    // The chooser opens on the well's own colour, and from then on each change in it reaches the
    // well at once.
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::blue));
    dialog->setCurrentColor(Qt::green);
    EXPECT_EQ(well.color(), QColor(Qt::green));
    // Half transparent, to show that the alpha value survives the way from the chooser to the
    // well.
    dialog->setCurrentColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(well.color(), QColor(255, 0, 0, 128));
    // Two changes were made, but the chooser may report more than one signal for a change.
    EXPECT_GE(changed.count(), 2);
    dialog->reject();
    // Cancelling goes back to the colour from before the chooser opened, past both changes made in
    // it.
    EXPECT_EQ(well.color(), QColor(Qt::blue));

    well.click();
    // Asked for again, since the pointer from the first opening need not be valid after the dialog
    // was closed.
    dialog = well.colorDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(Qt::yellow);
    dialog->accept();
    EXPECT_EQ(well.color(), QColor(Qt::yellow));
}

TEST(RoundedCornersView, FillsARoundedRectangleInTheWindowColour)
{
    RedWindow window;
    auto* backdrop = new RoundedCornersView(&window);
    QPalette light = backdrop->palette();
    // White against the window's red, so that filled and unfilled pixels cannot be confused.
    light.setColor(QPalette::Window, Qt::white);
    backdrop->setPalette(light);
    EXPECT_EQ(backdrop->cornerRadius(), 10.0);
    backdrop->setGeometry(0, 0, 100, 60);
    window.resize(100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 30), QColor(Qt::white));
    // The middle of the top edge is filled right up to the border; just the corners are cut.
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(99, 59), QColor(Qt::red));
    // With radius 10 the corner's circle is centred on (10, 10). The middle of this pixel is 8.5
    // away in both directions, about 12 in all, so it falls outside.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red)) << "inside the corner radius";
}

} // namespace
} // namespace wux
