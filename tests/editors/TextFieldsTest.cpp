/*
 * Checks the framed, date interval and link fields and two functions that turn values into text.
 * The frame's geometry is computed by static functions and tested as tables of numbers; the widget
 * tests then show that margins and painted pixels agree with it. Pointer events are sent directly
 * to the widgets, after making sure which window is active, because hovering depends on that. The
 * link tests share a fixture that collects the addresses the field opens.
 */
#include "EditorTestSupport.h"
#include "editors/DateIntervalTextField.h"
#include "editors/FramedTextField.h"
#include "editors/HighlightingView.h"
#include "editors/LinkTextField.h"
#include "editors/ValueTransformers.h"
#include "platform/NamedColors.h"
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <vector>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

TEST(FramedTextField, TitleRect)
{
    struct Case
    {
        QRectF bounds;
        QMarginsF insets;
        bool centred;
        qreal textHeight;
        QRectF expected;
    };
    // In bounds of 200 by 30 these insets leave x from 5 to 195, a width of 190. Without centring
    // the full inner height of 20 is used; with it, the band has the text's height rounded
    // outwards, 18 for 17, and sits slightly below the exact middle. Bounds of 8 in either
    // direction cannot hold insets of 5 + 5 and give an empty rectangle. Bounds starting at 0.5
    // run from 5.5 to 195.5, which widens to 5 and 196, so 191.
    const QMarginsF five(5, 5, 5, 5);
    const std::vector<Case> cases {
        {QRectF(), five, true, 17, QRectF()},
        {QRectF(0, 0, 100, 8), five, true, 17, QRectF()},
        {QRectF(0, 0, 8, 100), five, true, 17, QRectF()},
        {QRectF(0, 0, 200, 30), five, true, 17, QRectF(5, 8, 190, 18)},
        {QRectF(0, 0, 200, 30), five, false, 17, QRectF(5, 5, 190, 20)},
        // The phone field's insets leave room for its flag.
        {QRectF(0, 0, 200, 30), QMarginsF(35, 5, 5, 5), true, 17, QRectF(35, 8, 160, 18)},
        // Made integral outwards.
        {QRectF(0.5, 0, 200, 30), five, true, 17, QRectF(5, 8, 191, 18)},
        // Insets that just fit leave an empty band of the text's height.
        {QRectF(0, 0, 200, 10), five, true, 10, QRectF(5, 1, 190, 10)},
        {QRectF(0, 0, 10, 30), five, false, 17, QRectF(5, 5, 0, 20)},
    };
    for (const Case& c : cases) {
        const QRectF title = FramedTextField::titleRect(c.bounds, c.insets, c.centred, c.textHeight);
        // The message prints both rectangles because the table's rows have no names.
        EXPECT_EQ(title, c.expected) << c.bounds.x() << "," << c.bounds.y() << " " << c.bounds.width() << "x"
                                     << c.bounds.height() << " gives " << title.x() << "," << title.y() << " "
                                     << title.width() << "x" << title.height();
    }
    // The frame lies 2 in from the left and right and 1 in from the top and bottom: 100 - 4 = 96
    // and 30 - 2 = 28.
    EXPECT_EQ(FramedTextField::frameRect(QRectF(0, 0, 100, 30)), QRectF(2, 1, 96, 28));
}

TEST(FramedTextField, SetUpAndTextInsideTheInsets)
{
    FramedTextField field;
    field.resize(200, 30);
    field.show();
    EXPECT_EQ(field.font().pixelSize(), 14);
    EXPECT_EQ(field.contentInsets(), QMarginsF(5, 5, 5, 5));
    EXPECT_TRUE(field.allignVertically());
    EXPECT_FALSE(field.hasFrame()) << "the field draws its own frame";
    // Computed with the field's real font height, as that differs between systems. The margins
    // below are the distances from this rectangle to the field's four sides, and the rectangle is
    // already integral, so the casts lose nothing.
    const QRectF title =
        FramedTextField::titleRect(QRectF(0, 0, 200, 30), field.contentInsets(), true, field.fontMetrics().height());
    const QMargins margins = field.textMargins();
    EXPECT_EQ(margins.left(), int(title.left()));
    EXPECT_EQ(margins.top(), int(title.top()));
    // QRectF's right() is left plus width, 195 here, so the margin comes to 5.
    EXPECT_EQ(margins.right(), 200 - int(title.right()));
    EXPECT_EQ(margins.bottom(), 30 - int(title.bottom()));
    // The text's height plus the top and bottom insets of 5 is the least that shows a line uncut.
    EXPECT_GE(field.sizeHint().height(), int(field.fontMetrics().height()) + 10);
}

TEST(FramedTextField, DrawsItsRoundedFrameInTheBorderColourAndNoFocusRing)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette background = window.palette();
    // Red behind the fields makes any pixel they leave unpainted visible.
    background.setColor(QPalette::Window, Qt::red);
    window.setPalette(background);
    auto* field = new FramedTextField(&window);
    auto* other = new FramedTextField(&window);
    field->setGeometry(0, 0, 120, 30);
    other->setGeometry(0, 40, 120, 30);
    window.resize(140, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Dereferenced without a check, so this colour name has to be known to the colour table.
    const QColor border = *NamedColors::color(u"container-border"_s);

    // Grabs the whole window and cuts the field out, so the red around the frame is part of the
    // picture.
    const auto pixels = [&] { return window.grab().toImage().copy(field->geometry()); };
    const QImage unfocused = pixels();
    // For a field of 120 by 30 the frame rectangle starts at (2, 1), so its left line is met at x
    // 2 and its top line at y 1.
    EXPECT_EQ(unfocused.pixelColor(2, 15), border) << "left edge, 2 in";
    EXPECT_EQ(unfocused.pixelColor(60, 1), border) << "top edge, 1 in";
    EXPECT_EQ(unfocused.pixelColor(0, 15), QColor(Qt::red)) << "outside the frame";
    // Compared through rgb(), which leaves the alpha value out.
    EXPECT_EQ(unfocused.pixelColor(60, 15).rgb(), field->palette().color(QPalette::Base).rgb());
    // The rounded corner leaves the corner pixel of the frame rectangle unpainted.
    EXPECT_NE(unfocused.pixelColor(2, 1), border);

    field->setFocus();
    // Lets the pending events run, so a repaint caused by the focus change is in the second
    // picture.
    QTest::qWait(0);
    const QImage focused = pixels();
    EXPECT_EQ(focused.pixelColor(2, 15), border);
    EXPECT_EQ(focused.pixelColor(60, 1), border);
    // A focus ring would be drawn around the frame and cover this point.
    EXPECT_EQ(focused.pixelColor(0, 15), QColor(Qt::red));
}

// Sends the pointer into or out of the widget.
void hover(QWidget* widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), widget->mapTo(widget->window(), QPointF(5, 5)),
                          widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

TEST(FramedTextField, VCardOnlyPlaceholderWhileDisabledAndHovered)
{
    struct Case
    {
        const char* name;
        bool vCardOnly;
        bool enabled;
        // The placeholder expected while the pointer is over the field.
        QString hovered;
    };
    // The hint needs both conditions: the field must be vCard-only and disabled. The other two
    // cases drop one of them.
    const std::vector<Case> cases {
        {"disabled vCard-only field", true, false, u"vCard format only"_s},
        {"enabled vCard-only field", true, true, u"Nickname"_s},
        {"disabled field", false, false, u"Nickname"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* field = new FramedTextField(&window);
        field->setPlaceholderText(u"Nickname"_s);
        field->setVCardOnly(c.vCardOnly);
        field->setEnabled(c.enabled);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        // Starts from a known state even if the real pointer is already over the field.
        hover(field, false);
        hover(field, true);
        EXPECT_TRUE(field->isMouseOver());
        EXPECT_EQ(field->placeholderText(), c.hovered);
        hover(field, false);
        EXPECT_FALSE(field->isMouseOver());
        // Leaving brings back the field's own placeholder, so it must be kept while the hint is
        // shown.
        EXPECT_EQ(field->placeholderText(), u"Nickname"_s);
    }
}

TEST(FramedTextField, APointerOverAnInactiveWindowChangesNothing)
{
    QWidget window;
    auto* field = new FramedTextField(&window);
    field->setPlaceholderText(u"Nickname"_s);
    // With these two settings a hover would show the hint in an active window, so the inactive
    // window is the one reason left for nothing to change.
    field->setVCardOnly(true);
    field->setEnabled(false);
    QWidget active;
    window.show();
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    ASSERT_FALSE(window.isActiveWindow());
    // The platform may have moved the pointer over the field while the windows came up.
    hover(field, false);
    hover(field, true);
    EXPECT_FALSE(field->isMouseOver());
    EXPECT_EQ(field->placeholderText(), u"Nickname"_s);
}

TEST(DateIntervalTextField, AReleaseSendsItsActionOnce)
{
    DateIntervalTextField field;
    field.resize(150, 30);
    field.show();
    QSignalSpy clicked(&field, &DateIntervalTextField::clicked);
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(&field, Qt::RightButton, {}, QPoint(20, 15));
    // Still one: the right button does not count.
    EXPECT_EQ(clicked.count(), 1);
    // A release with no press before it is enough to send the signal, so the action hangs on the
    // release alone.
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(clicked.count(), 2);
}

class LinkFixture : public ::testing::Test
{
protected:
    // Set up here and not in a constructor because fatal assertions are allowed in this function.
    void SetUp() override
    {
        link.setText(u"https://example.com/a"_s);
        link.resize(400, 30);
        link.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
        // pastText uses x 350 and must miss the text while staying inside the 400 wide field. A
        // very wide font would break that, and this check says so before the tests run.
        ASSERT_LT(link.linkRect().right(), 300);
    }

    QPoint onText() const { return link.linkRect().center(); }
    QPoint pastText() const { return {350, onText().y()}; }

    // Declared before the link, so it is in place first and outlives it.
    test::OpenedLinks opened;
    LinkTextField link;
};

TEST_F(LinkFixture, PressAndReleaseOnTheTextOpenTheLink)
{
    QTest::mouseClick(&link, Qt::LeftButton, {}, onText());
    EXPECT_EQ(opened.urls, (QStringList {u"https://example.com/a"_s}));
}

TEST_F(LinkFixture, AReleaseOrAPressOffTheTextOpensNothing)
{
    // Three half clicks: pressed on the text and released beside it, the reverse, and released on
    // the right x but at y 60, below the field's height of 30. Both ends have to hit the text.
    QTest::mousePress(&link, Qt::LeftButton, {}, onText());
    QTest::mouseRelease(&link, Qt::LeftButton, {}, pastText());
    QTest::mousePress(&link, Qt::LeftButton, {}, pastText());
    QTest::mouseRelease(&link, Qt::LeftButton, {}, onText());
    QTest::mousePress(&link, Qt::LeftButton, {}, onText());
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(onText().x(), 60));
    EXPECT_TRUE(opened.urls.isEmpty());

    // This click is the one that opens the link in the test above, so being disabled is what stops
    // it.
    link.setEnabled(false);
    QTest::mouseClick(&link, Qt::LeftButton, {}, onText());
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(LinkFixture, OnlyWebLinksWithAHostOpen)
{
    // Three schemes that are not for the web, a web scheme without a host, and a text with no
    // scheme at all.
    for (const QString& text : {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"mailto:ada@example.com"_s,
                                u"https://"_s, u"not a link"_s}) {
        link.setText(text);
        // The rectangle is asked for again each time, as it changes with the text.
        QTest::mouseClick(&link, Qt::LeftButton, {}, link.linkRect().center());
    }
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(LinkFixture, PointingHandOverTheTextOnly)
{
    QTest::mouseMove(&link, onText());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&link, pastText());
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);

    // An empty text has an empty rectangle, so no point hits it: the arrow stays and a click near
    // the corner opens nothing.
    link.setText(QString());
    EXPECT_TRUE(link.linkRect().isEmpty());
    QTest::mouseMove(&link, QPoint(2, 2));
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(LinkFixture, TheAddressIsShownAsPlainText)
{
    // Markup in an address must appear letter by letter; as rich text it would be rendered.
    link.setText(u"<b>https://example.com</b>"_s);
    EXPECT_EQ(link.textFormat(), Qt::PlainText);
}

// Counts the pixels of the image that are near white.
int whitePixels(const QImage& image)
{
    int count = 0;
    // The threshold of 245 out of 255 leaves out the greyish pixels at the smoothed edges of
    // letters.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)).lightness() > 245 ? 1 : 0;
    return count;
}

TEST(LinkTextField, OnASelectedRowTheTextIsWhiteAndUnderlined)
{
    HighlightingView row;
    QPalette dark = row.palette();
    // The highlight colour's lightness is (0x90 + 0x20) / 2 = 88 and the normal text is black.
    // Near-white pixels on the selected row must therefore come from the link's text, and the 100
    // used further down separates text from background.
    dark.setColor(QPalette::Highlight, QColor(0x20, 0x40, 0x90));
    dark.setColor(QPalette::WindowText, Qt::black);
    row.setPalette(dark);
    auto* layout = new QVBoxLayout(&row);
    auto* link = new LinkTextField;
    link->setText(u"https://example.com"_s);
    layout->addWidget(link);
    row.resize(300, 40);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

    row.setHighlighted(true);
    EXPECT_TRUE(link->isEmphasized());
    const QImage selected = row.grab().toImage();
    // linkRect is relative to the link, while the picture is of the row, so it is moved by the
    // link's position.
    const QRect text = link->linkRect().translated(link->pos());
    EXPECT_GT(whitePixels(selected.copy(text)), 20);
    // The underline: a row under the text that is light without a gap across the text's width.
    const QImage textImage = selected.copy(text);
    const int advance = link->fontMetrics().horizontalAdvance(link->text());
    int longestRun = 0;
    for (int y = 0; y < textImage.height(); ++y) {
        int run = 0;
        for (int x = 0; x < textImage.width(); ++x) {
            // A dark pixel ends the run and the count starts again from zero; run itself is reset
            // for every row of pixels.
            run = QColor(textImage.pixel(x, y)).lightness() > 100 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    // Letters have gaps between them, so a single unbroken line over more than nine tenths of the
    // text's width has to be the underline. For a text 130 wide, that is a run of more than 117.
    EXPECT_GT(longestRun, advance * 9 / 10);

    row.setHighlighted(false);
    EXPECT_FALSE(link->isEmphasized());
    row.setAutoFillBackground(true);
    // Looks at the same area, now on the row's filled background. This counts on the palette's
    // window colour itself not being near white.
    EXPECT_EQ(whitePixels(row.grab().toImage().copy(text)), 0);
}

TEST(ValueTransformers, PhoneLabelWord)
{
    struct Case
    {
        QVariant value;
        std::optional<QString> word;
    };
    // Numbers of several types are accepted if they are whole and from 1 to 5, so 4.0 gives a word
    // while 1.5 and NaN give none. The text "1" and the value true are refused, although QVariant
    // could convert both to a number.
    const std::vector<Case> cases {
        {QVariant(1), u"WORK"_s},         {QVariant(qint64(2)), u"CELL"_s},
        {QVariant(3u), u"HOME"_s},        {QVariant(4.0), u"FAX"_s},
        {QVariant(5), u"OTHER"_s},        {QVariant(0), std::nullopt},
        {QVariant(6), std::nullopt},      {QVariant(-1), std::nullopt},
        {QVariant(1.5), std::nullopt},    {QVariant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {QVariant(u"1"_s), std::nullopt}, {QVariant(true), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(phoneLabelWord(c.value), c.word) << c.value.toString().toStdString();
}

TEST(ValueTransformers, FormatCoordinate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        QVariant value;
        std::optional<QString> text;
    };
    // Up to six decimals are written and trailing zeros dropped: 0.1234567 becomes 0.123457 and
    // 0.0000004 becomes 0. A tiny negative value keeps its sign as -0, and NaN is written as 0.
    // Values that are not points give no text, even if they look like a coordinate.
    const std::vector<Case> cases {
        {QPointF(51.5, 0.125), u"51.5, 0.125"_s},
        {QPointF(0, 0), u"0, 0"_s},
        {QPointF(0.1234567, -33.8688), u"0.123457, -33.8688"_s},
        {QPointF(-0.0000001, 180), u"-0, 180"_s},
        {QPointF(1234567.5, 0.0000004), u"1234567.5, 0"_s},
        {QPointF(nan, 2), u"0, 2"_s},
        {QPoint(48, 11), u"48, 11"_s},
        {QVariant(u"51.5, 0.125"_s), std::nullopt},
        {QVariant(3.5), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatCoordinate(c.value), c.text) << c.value.toString().toStdString();

    // The user's locale does not change the separator.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German writes a decimal comma, which would blur into the comma between the two numbers.
    // EXPECT and not ASSERT lets a failure go on to the line that restores the locale.
    EXPECT_EQ(formatCoordinate(QPointF(51.5, 7.25)), u"51.5, 7.25"_s);
    QLocale::setDefault(previous);
}

} // namespace
} // namespace wux
