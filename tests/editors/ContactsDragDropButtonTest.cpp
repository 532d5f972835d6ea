/*
 * Tests the drop button by sending it synthetic drag events and collecting what its completion
 * receives. A drag starts with an enter and ends with a leave or a drop; acceptance and highlight
 * are checked along the way. Inline card data arrives during the drop itself, while files are read
 * on the global thread pool and arrive through the event loop. A test therefore calls
 * finishReads() before it concludes that nothing more is coming.
 */
#include "editors/ContactsDragDropButton.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace wux {
namespace {

class DropFixture : public ::testing::Test
{
protected:
    DropFixture()
    {
        // Appends each delivery, so the size counts them and the order is that of arrival.
        button.setCompletion([this](const QByteArray& data) { delivered.push_back(data); });
        // At its hinted size of 70 by 30, the button contains the points the events below use.
        button.resize(button.sizeHint());
    }

    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    static std::unique_ptr<QMimeData> files(const QStringList& paths)
    {
        auto mime = std::make_unique<QMimeData>();
        // A string with a scheme is used as a URL as it stands; anything else is taken as a local
        // path. This lets one list mix remote and local files.
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(path.contains(u"://"_s) ? QUrl(path) : QUrl::fromLocalFile(path));
        mime->setUrls(urls);
        return mime;
    }

    static std::unique_ptr<QMimeData> inlineCard(const QString& type, const QByteArray& data)
    {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(type, data);
        return mime;
    }

    // Sends an enter; true when the drag was accepted for copying.
    bool enter(const QMimeData* mime, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QDragEnterEvent event(QPoint(5, 5), actions, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &event);
        // Both parts count: a button can light up for a drag and still not get a copy from it,
        // which one test below relies on.
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }

    bool drop(const QMimeData* mime, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        // The result of the enter is not looked at, so a drop can also be tried after an enter
        // that got no copy.
        enter(mime, actions);
        QDropEvent event(QPointF(5, 5), actions, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &event);
        return event.isAccepted();
    }

    // Lets every background read finish and its delivery arrive.
    static void finishReads()
    {
        // The order matters: once the pool is idle the finished reads have posted their results,
        // and the event-loop turn then delivers them. The other way round, a late result could be
        // missed.
        QThreadPool::globalInstance()->waitForDone();
        test::endEventLoopTurn();
    }

    static QByteArray card(const char* name) { return test::readFixture(u"vcards/"_s + QString::fromLatin1(name)); }

    QTemporaryDir dir;
    ContactsDragDropButton button;
    std::vector<QByteArray> delivered;
};

TEST_F(DropFixture, AcceptsCardDataAndLocalCardFilesOnly)
{
    const QByteArray vcard = card("contact-v30-groups.vcf");
    const QString vcf = write(u"johnny.vcf"_s, vcard);
    const QString cardAsText = write(u"card.txt"_s, vcard);                // a card by its content
    const QString marked = write(u"marked.vcf"_s, "\xEF\xBB\xBF" + vcard); // by its name, as it is text
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString png = dir.filePath(u"QRCode.png"_s);
    ASSERT_TRUE(image.save(png));
    const QString plain = write(u"notes.txt"_s, "milk, eggs");
    // Image bytes under a card's name, to show that the name alone does not make a file
    // acceptable.
    const QString pngNamedVcf = dir.filePath(u"image.vcf"_s);
    ASSERT_TRUE(QFile::copy(png, pngNamedVcf));

    // The preview's own drag: its image file and the image data.
    auto preview = files({png});
    preview->setImageData(image);
    // Card text offered as plain text is refused, although a .txt file with a card inside is
    // accepted.
    auto plainText = std::make_unique<QMimeData>();
    plainText->setText(u"BEGIN:VCARD"_s);

    const struct
    {
        const char* what;
        std::unique_ptr<QMimeData> mime;
        bool accepted;
    } cases[] = {
        {"text/vcard", inlineCard(u"text/vcard"_s, vcard), true},
        {"text/x-vcard", inlineCard(u"text/x-vcard"_s, vcard), true},
        {"text/directory", inlineCard(u"text/directory"_s, vcard), true},
        {"a .vcf file", files({vcf}), true},
        {"a card named .txt", files({cardAsText}), true},
        {"a .vcf file with a byte-order mark", files({marked}), true},
        {"an image and a card file", files({png, vcf}), true},
        {"an image named .vcf", files({pngNamedVcf}), false},
        {"an image file", files({png}), false},
        {"the preview's drag", std::move(preview), false},
        {"a text file", files({plain}), false},
        {"a remote card", files({u"https://example.com/johnny.vcf"_s}), false},
        {"a missing file", files({dir.filePath(u"gone.vcf"_s)}), false},
        {"a folder", files({dir.path()}), false},
        {"plain text", std::move(plainText), false},
        {"nothing", std::make_unique<QMimeData>(), false},
    };
    // The static check, the enter event and the highlight must agree for each case. The leave puts
    // the light out again, so no case starts with the highlight of the one before.
    for (const auto& c : cases) {
        EXPECT_EQ(ContactsDragDropButton::canAcceptDrag(c.mime.get()), c.accepted) << c.what;
        EXPECT_EQ(enter(c.mime.get()), c.accepted) << c.what;
        EXPECT_EQ(button.isHighlighted(), c.accepted) << c.what;
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&button, &leave);
        EXPECT_FALSE(button.isHighlighted()) << c.what;
    }
    EXPECT_FALSE(ContactsDragDropButton::canAcceptDrag(nullptr));
    // Of an image, a local card and a remote card, only the local card remains.
    EXPECT_EQ(ContactsDragDropButton::vCardFiles(files({png, vcf, u"https://example.com/a.vcf"_s}).get()),
              QStringList {vcf});
}

// Keeps two answers apart: whether the data is a card, which decides the highlight, and whether
// the source allows a copy, which decides the operation.
TEST_F(DropFixture, ASourceThatAllowsNoCopyLightsTheButtonButGetsNoOperation)
{
    const auto mime = inlineCard(u"text/vcard"_s, card("contact-v21.vcf"));
    EXPECT_FALSE(enter(mime.get(), Qt::MoveAction | Qt::LinkAction));
    EXPECT_TRUE(button.isHighlighted());
    // The refusal must hold while the pointer moves, not just at the enter.
    QDragMoveEvent move(QPoint(6, 6), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &move);
    EXPECT_EQ(move.dropAction(), Qt::IgnoreAction);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHighlighted());

    // drop() sends a new enter first, which lights the button again, so the drop must also put the
    // light out.
    EXPECT_FALSE(drop(mime.get(), Qt::MoveAction));
    EXPECT_FALSE(button.isHighlighted());
    // Gives a wrongly started delivery time to arrive before the list is checked for being empty.
    finishReads();
    EXPECT_TRUE(delivered.empty());
}

TEST_F(DropFixture, InlineDataIsDeliveredOnceAtTheDrop)
{
    const QByteArray vcard = card("contact-v40-two-cards.vcf");
    // Found first, before any file the drag also carries.
    auto mime = inlineCard(u"text/x-vcard"_s, vcard);
    // Adds a file with a different card to the same drag. If the file were used as well, a second
    // delivery would show after finishReads().
    mime->setUrls({QUrl::fromLocalFile(write(u"other.vcf"_s, card("contact-v21.vcf")))});
    ASSERT_TRUE(drop(mime.get()));
    EXPECT_FALSE(button.isHighlighted());
    ASSERT_EQ(delivered.size(), 1u); // at once, not later
    // The data holds two cards but is passed on whole, as one delivery.
    EXPECT_EQ(delivered[0], vcard);
    finishReads();
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(button.vCardData(), vcard);
}

TEST_F(DropFixture, FilesAreReadInTheBackgroundAndEachDeliveredOnce)
{
    const QByteArray first = card("contact-v21.vcf");
    const QByteArray second = card("contact-v30-groups.vcf");
    // Two different cards, so that each delivery can be traced to its file; the .vcard suffix is
    // accepted like .vcf.
    const auto mime = files({write(u"first.vcf"_s, first), write(u"second.vcard"_s, second)});
    // Connected before the drop, so that no delivery is missed.
    QSignalSpy deliveries(&button, &ContactsDragDropButton::vCardDataDelivered);
    ASSERT_TRUE(drop(mime.get()));
    EXPECT_TRUE(delivered.empty()); // nothing read on the main thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries.count() == 2; }, 5000));
    // Two have arrived by now; after this a third, from a file read twice, would show in the
    // count.
    finishReads();
    ASSERT_EQ(delivered.size(), 2u);
    // In the order the reads finished.
    EXPECT_TRUE((delivered[0] == first && delivered[1] == second) || (delivered[0] == second && delivered[1] == first));
    // The button keeps the data that arrived last, whichever file that was.
    EXPECT_EQ(button.vCardData(), delivered[1]);
}

TEST_F(DropFixture, AHugeOrVanishedFileDeliversNothing)
{
    const QString huge = dir.filePath(u"huge.vcf"_s);
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\n");
        ASSERT_TRUE(file.resize(21 * 1024 * 1024));
    }
    const QString vanishing = write(u"vanishing.vcf"_s, card("contact-v21.vcf"));
    const auto mime = files({huge, vanishing});
    ASSERT_TRUE(enter(mime.get()));
    QFile::remove(vanishing); // gone between the drag and the read
    testing::internal::CaptureStdout();
    // Built by hand because drop() would send another enter, and that would look at the files
    // after one of them has gone.
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &event);
    finishReads();
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(delivered.empty());
    EXPECT_NE(written.find("huge.vcf"), std::string::npos) << written;
    // Two files fail but a single line is written, and it names the large one.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
}

TEST_F(DropFixture, DrawsADashedFrameLeftOfTheImage)
{
    EXPECT_EQ(button.sizeHint(), QSize(70, 30));
    // The image ends 3 short of the right edge, 70 - 3 - 24 = 43, and is centred in height, (30 -
    // 24) / 2 = 3.
    EXPECT_EQ(button.imageRect(), QRect(43, 3, 24, 24));
    // The frame keeps 2 from the left, top and bottom edges, so its height is 30 - 4 = 26. It ends
    // at 2 + 35 = 37, which leaves 6 before the image at 43.
    EXPECT_EQ(ContactsDragDropButton::dashedRect(QRectF(0, 0, 70, 30), QRectF(43, 3, 24, 24)), QRectF(2, 2, 35, 26));
    // 3 on, 3.2 off, from 6, in points: QPen counts in line widths.
    const QPen pen = ContactsDragDropButton::framePen(Qt::black);
    // At this width the pen holds 2 and about 2.13 as its pattern and 4 as its offset; multiplying
    // by the width gives the points back.
    EXPECT_DOUBLE_EQ(pen.widthF(), 1.5);
    ASSERT_EQ(pen.dashPattern().size(), 2);
    EXPECT_DOUBLE_EQ(pen.dashPattern()[0] * pen.widthF(), 3.0);
    EXPECT_DOUBLE_EQ(pen.dashPattern()[1] * pen.widthF(), 3.2);
    EXPECT_DOUBLE_EQ(pen.dashOffset() * pen.widthF(), 6.0);

    // Darker while highlighted.
    const qreal quiet = button.frameColor().alphaF();
    // One letter is enough here: inline data is accepted by its type, not by its content.
    const auto mime = inlineCard(u"text/vcard"_s, "x");
    enter(mime.get());
    EXPECT_GT(button.frameColor().alphaF(), quiet);
    // Paints the button while it is still lit, so the highlighted drawing runs too.
    const QImage lit = button.grab().toImage();
    EXPECT_FALSE(lit.isNull());
}

} // namespace
} // namespace wux
