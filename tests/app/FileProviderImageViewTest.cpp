/*
 * Checks when an image view turns a mouse press and move into a drag request, and what picture it
 * would drag. The delegate counts the requests and answers each with null, so the view asks but no
 * drag begins and the test can go on sending mouse events.
 */
#include "app/FileProviderImageView.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace wux {
namespace {

using namespace Qt::StringLiterals;

// Counts the requests and refuses each drag, so no drag loop starts.
class RefusingDelegate : public ImageDragViewDelegate
{
public:
    // Null means there is nothing to drag. A real payload would start a drag, whose loop holds the
    // caller until the drop.
    std::unique_ptr<QMimeData> mimeDataForImageView(FileProviderImageView* view) override
    {
        ++requests;
        lastView = view;
        return nullptr;
    }

    int requests = 0;
    FileProviderImageView* lastView = nullptr;
};

QImage redImage()
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

// The delegate is declared before the view and so outlives it, as the view is given a bare
// pointer. Mouse events are sent only after the window is exposed.
class ImageViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(200, 200);
        view.setImage(redImage());
        view.setDelegate(&delegate);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    RefusingDelegate delegate;
    FileProviderImageView view;
};

TEST_F(ImageViewFixture, ClickWithoutMovingDoesNothing)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(delegate.requests, 0);
}

TEST_F(ImageViewFixture, PressingAndMovingAsksTheDelegateOnce)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    // Two pixels across and one down is too little to count as a drag; the move to (90, 90) is
    // enough. The third move belongs to the same press and must not ask again, although the first
    // request was refused.
    QTest::mouseMove(&view, QPoint(52, 51));
    EXPECT_EQ(delegate.requests, 0);
    QTest::mouseMove(&view, QPoint(90, 90));
    QTest::mouseMove(&view, QPoint(120, 120));
    EXPECT_EQ(delegate.requests, 1);
    EXPECT_EQ(delegate.lastView, &view);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(120, 120));
}

TEST_F(ImageViewFixture, WithoutImageOrDelegateItIsAPlainView)
{
    // The two conditions are tried one at a time: first a delegate without an image, then an image
    // without a delegate.
    view.setImage(QImage());
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&view, QPoint(120, 120));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(120, 120));
    view.setImage(redImage());
    view.setDelegate(nullptr);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(&view, QPoint(120, 120));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(120, 120));
    EXPECT_EQ(delegate.requests, 0);
}

TEST(FileProviderImageViewTest, AcceptsNoDropsAndDragsA300PixelPicture)
{
    FileProviderImageView view;
    EXPECT_FALSE(view.acceptDrops());
    EXPECT_TRUE(view.dragPixmap().isNull());
    QSignalSpy changes(&view, &FileProviderImageView::imageChanged);
    view.setImage(redImage());
    // Setting an equal image still announces a change, hence two signals. The 50 pixel image is
    // scaled up to 300 for dragging.
    view.setImage(redImage());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(view.dragPixmap().size(), QSize(300, 300));
}

} // namespace
} // namespace wux
