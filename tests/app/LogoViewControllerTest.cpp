/*
 * Exercises the logo pane from a drag, a key press or a file panel through background loading to
 * the document's logo, error correction level and undo stack. A shared fixture joins a pane to a
 * real document; tests send it synthetic drag events, wait until no load is running, then inspect
 * the model. The remaining tests cover the temporary folder for dropped data, the pane's place in
 * the customize tab, and the geometry, painting and keys of the image well. Loads finish
 * asynchronously, so results may be read only after the wait.
 */
#include "app/CustomizeViewController.h"
#include "app/EditorPaneRegistry.h"
#include "app/ImageDropView.h"
#include "app/LogoImageView.h"
#include "app/LogoViewController.h"
#include "shortening/ProgressIndicator.h"
#include "document/Customization.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/Logo.h"
#include "document/Model.h"
#include "engine/ImageWriters.h"
#include "engine/SVGQtSvgRenderer.h"
#include "engine/SVGRsvgRenderer.h"
#include "platform/DefaultsSettings.h"
#include "platform/SettingsStore.h"
#include "platform/UndoManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QPushButton>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

// Lets GoogleTest print a QSize readably in failures. It stands outside the wux namespace because
// the lookup by argument searches the namespace of QSize, which is the global one.
static void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

namespace wux {
namespace {

using namespace Qt::StringLiterals;
using test::endEventLoopTurn;
using test::fixturePath;

QUrl logoUrl(const QString& name)
{
    return QUrl::fromLocalFile(fixturePath(u"logos/"_s + name));
}

// The file lives only as long as the folder object, whose destructor deletes it, so the folder
// must outlast any load of the returned address.
QUrl writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    return QUrl::fromLocalFile(test::writeFileBytes(folder.filePath(name), bytes));
}

// The caller keeps ownership. Drag events hold a bare pointer to the data, so it must stay alive
// until the drop has been delivered.
std::unique_ptr<QMimeData> filesDrag(const QList<QUrl>& urls)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    return mime;
}

std::unique_ptr<QMimeData> dataDrag(const QString& type, const QByteArray& data)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setData(type, data);
    return mime;
}

// A drag over the well and its drop there, as Qt delivers them; the operation the drag got as it
// entered (none when it was refused, and then nothing is dropped).
Qt::DropAction dropOn(ImageDropView* view, const QMimeData* mime, Qt::DropActions actions = Qt::CopyAction)
{
    const QPoint at = view->rect().center();
    QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), actions, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    return enter.dropAction();
}

// Gives each test a fresh document, settings file and pane, with the pane already showing the
// document's model and an empty undo stack. Tests reach the model through the short accessors and
// drop onto the pane's own drop view.
class LogoPane : public testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore::setStandard(&settings);
        document.setAutosaveFolder(autosave.path());
        pane.setRepresentedObject(document.model());
        design()->setErrorCorrectionLevelType(1);
        // Setting the level above may register an undo step; clearing afterwards lets tests count
        // from zero.
        undo().removeAllActions();
    }

    void TearDown() override
    {
        // Loads must end before the settings are withdrawn and the document closes, since a late
        // result would otherwise reach a model being shut down.
        waitForLoads();
        SettingsStore::setStandard(nullptr);
        document.close();
    }

    Customization* design() const { return document.model()->customization(); }
    Logo* logo() const { return design()->logo(); }
    UndoManager& undo() const { return *document.undoManager(); }

    Qt::DropAction drop(const QMimeData* mime, Qt::DropActions actions = Qt::CopyAction)
    {
        return dropOn(pane.imageDropView(), mime, actions);
    }

    // Spins the event loop for up to thirty seconds until the pane reports no load, then gives it
    // one more turn so that work queued by the last result is carried out before the test looks.
    void waitForLoads()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !pane.isLoading(); }, 30000));
        endEventLoopTurn();
    }

    // Declaration order matters: the settings path is built from the scratch folder, so that
    // folder must come first. Destruction runs backwards, so the pane goes before the document it
    // shows.
    QTemporaryDir autosave;
    QTemporaryDir scratch;
    SettingsStore settings {scratch.filePath(u"settings.json"_s)};
    Document document;
    LogoViewController pane;
};

TEST_F(LogoPane, EachKindOfFileBecomesTheLogoWithLevelHAsOneUndoStep)
{
    QTemporaryDir folder;
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The HEIC sample is encoded here at run time from a plain 48 by 32 picture, so its expected
    // size is that of the source.
    const QUrl heic = writeFile(folder, u"photo.heic"_s, heicData(picture, {}).data);

    struct Case
    {
        QUrl url;
        QSize size;
        bool svgDocument;
    };
    // Going by the page sizes in the file names, pages are scaled to a height of 2000: 100 by 50
    // grows forty times to 4000 by 2000, while 4000 by 3000 shrinks by two thirds, its width of
    // 2666.67 cut to 2666. Bitmaps keep their own size, and only the SVG files leave an SVG
    // document behind.
    const Case cases[] = {
        {logoUrl(u"wide.png"_s), {32, 16}, false},
        {logoUrl(u"sized.svg"_s), {1080, 540}, true},
        {logoUrl(u"namespaced.svg"_s), {1000, 500}, true},
        {logoUrl(u"page-100x50.pdf"_s), {4000, 2000}, false},
        {logoUrl(u"page-4000x3000.pdf"_s), {2666, 2000}, false},
        {logoUrl(u"page-100x50.eps"_s), {4000, 2000}, false},
        {heic, {48, 32}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.fileName().toStdString());
        // Each pass starts without a logo, at level 2 and with no undo steps, so the single step
        // counted later can come only from this drop.
        logo()->removeImage();
        design()->setErrorCorrectionLevelType(2);
        undo().removeAllActions();
        QSignalSpy finished(&pane, &LogoViewController::loadFinished);
        auto mime = filesDrag({c.url});
        // The source offers a move as well, but the pane must answer with a copy, since after a
        // move the source may delete its file.
        ASSERT_EQ(drop(mime.get(), Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
        EXPECT_TRUE(pane.isLoading());
        EXPECT_TRUE(pane.progressIndicator()->isAnimating());
        waitForLoads();
        EXPECT_FALSE(pane.progressIndicator()->isAnimating());
        EXPECT_EQ(finished.count(), 1);

        EXPECT_EQ(logo()->image().size(), c.size);
        EXPECT_EQ(logo()->imageUrl(), c.url);
        EXPECT_EQ(!logo()->svgDocument().isNull(), c.svgDocument);
        EXPECT_EQ(design()->errorCorrectionLevelType(), 3);
        EXPECT_EQ(pane.imageView()->image().size(), c.size) << "the well shows the logo";
        EXPECT_EQ(undo().undoCount(), 1);
        EXPECT_EQ(undo().undoMenuItemTitle(), u"Undo Add Logo Image"_s);

        // One undo has to take back the picture, its address and the raised level together, going
        // from 3 to 2; one redo brings them back.
        undo().undo();
        EXPECT_TRUE(logo()->image().isNull());
        EXPECT_TRUE(logo()->imageUrl().isEmpty());
        EXPECT_EQ(design()->errorCorrectionLevelType(), 2);
        undo().redo();
        EXPECT_EQ(logo()->image().size(), c.size);
        EXPECT_EQ(design()->errorCorrectionLevelType(), 3);
    }
}

// Starts from an existing logo at level 0, so that a load which cleared the picture or raised the
// level before failing would show up.
TEST_F(LogoPane, AFailedLoadChangesNothing)
{
    QTemporaryDir folder;
    const QUrl text = writeFile(folder, u"notes.png"_s, "not a picture\n");
    logo()->setImage(QImage(fixturePath(u"logos/opaque.png"_s)), logoUrl(u"opaque.png"_s));
    design()->setErrorCorrectionLevelType(0);
    undo().removeAllActions();
    const int changes = undo().undoCount();
    for (const QUrl& url : {logoUrl(u"truncated.png"_s), logoUrl(u"html.svg"_s), text}) {
        SCOPED_TRACE(url.fileName().toStdString());
        auto mime = filesDrag({url});
        // Capturing begins before the drop and ends after the wait, so the diagnostic is caught
        // whenever during the load it is printed.
        testing::internal::CaptureStdout();
        ASSERT_EQ(drop(mime.get()), Qt::CopyAction) << "taken by its name";
        waitForLoads();
        const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(output.count(u'\n'), 1) << "one diagnostic line: " << output.toStdString();
        EXPECT_TRUE(output.contains(url.fileName()));
        EXPECT_EQ(logo()->imageUrl(), logoUrl(u"opaque.png"_s));
        EXPECT_EQ(design()->errorCorrectionLevelType(), 0);
        EXPECT_EQ(undo().undoCount(), changes);
        EXPECT_FALSE(pane.progressIndicator()->isAnimating());
    }
}

// Acceptance is decided as the drag enters, from the kind of data, the local file and the
// operations offered. Refused cases must leave the logo empty, accepted ones must fill it.
TEST_F(LogoPane, TakesOnlyDragsThatCarryAnImage)
{
    QTemporaryDir folder;
    const QUrl textUrl = writeFile(folder, u"notes.txt"_s, "just text\n");
    // A PNG named as text is known by its content.
    const QString disguised = folder.filePath(u"picture.txt"_s);
    ASSERT_TRUE(QFile::copy(fixturePath(u"logos/opaque.png"_s), disguised));

    auto textOnly = std::make_unique<QMimeData>();
    textOnly->setText(u"hello"_s);
    auto remote = filesDrag({QUrl(u"https://example.com/logo.png"_s)});
    auto textFile = filesDrag({textUrl});
    auto textAndPng = filesDrag({textUrl, logoUrl(u"opaque.png"_s)});
    auto disguisedPng = filesDrag({QUrl::fromLocalFile(disguised)});
    auto folderDrag = filesDrag({QUrl::fromLocalFile(folder.path())});
    auto png = filesDrag({logoUrl(u"opaque.png"_s)});

    struct Case
    {
        const char* what;
        const QMimeData* mime;
        Qt::DropActions actions;
        Qt::DropAction expected;
    };
    // The mixed drag has to stay last: the checks after the loop read the address and the single
    // undo step it leaves behind.
    const Case cases[] = {
        {"text", textOnly.get(), Qt::CopyAction, Qt::IgnoreAction},
        {"remote address", remote.get(), Qt::CopyAction, Qt::IgnoreAction},
        {"text file", textFile.get(), Qt::CopyAction, Qt::IgnoreAction},
        {"folder", folderDrag.get(), Qt::CopyAction, Qt::IgnoreAction},
        {"no copy allowed", png.get(), Qt::MoveAction, Qt::IgnoreAction},
        {"png", png.get(), Qt::CopyAction | Qt::LinkAction, Qt::CopyAction},
        {"disguised png", disguisedPng.get(), Qt::CopyAction, Qt::CopyAction},
        {"text file and png", textAndPng.get(), Qt::CopyAction, Qt::CopyAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logo()->removeImage();
        undo().removeAllActions();
        EXPECT_EQ(drop(c.mime, c.actions), c.expected);
        waitForLoads();
        EXPECT_EQ(!logo()->image().isNull(), c.expected == Qt::CopyAction);
    }
    EXPECT_EQ(logo()->imageUrl(), logoUrl(u"opaque.png"_s)) << "of a text file and a PNG, only the PNG";
    EXPECT_EQ(undo().undoCount(), 1);

    // A well whose drop view has no delegate takes nothing.
    ImageDropView lonely;
    lonely.resize(20, 20);
    EXPECT_EQ(dropOn(&lonely, png.get()), Qt::IgnoreAction);
}

// Such drags carry bytes or a picture and no file address, so the pane writes them to disk first
// and the logo's address points at the written file.
TEST_F(LogoPane, ImageDataIsWrittenToAFolderOfItsOwnAndLoaded)
{
    const QByteArray svg = test::readFixture(u"logos/sized.svg"_s);
    const QByteArray pngBytes = test::readFixture(u"logos/wide.png"_s);
    auto qtImage = std::make_unique<QMimeData>();
    // This stores a decoded picture without any encoded bytes; the pane is expected to save it as
    // PNG.
    qtImage->setImageData(QImage(fixturePath(u"logos/opaque.png"_s)));
    auto svgData = dataDrag(u"image/svg+xml"_s, svg);
    auto pngData = dataDrag(u"image/png"_s, pngBytes);
    struct Case
    {
        const QMimeData* mime;
        QString fileName;
        QSize size;
    };
    const Case cases[] = {
        {pngData.get(), u"Logo.png"_s, {32, 16}},
        {svgData.get(), u"Logo.svg"_s, {1080, 540}},
        {qtImage.get(), u"Logo.png"_s, {16, 16}},
    };
    QStringList folders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        ASSERT_EQ(drop(c.mime), Qt::CopyAction);
        waitForLoads();
        EXPECT_EQ(logo()->image().size(), c.size);
        const QFileInfo file(logo()->imageUrl().toLocalFile());
        EXPECT_EQ(file.fileName(), c.fileName);
        // Cutting the last path component gives the parent: /tmp/LogoTemp/a becomes /tmp/LogoTemp.
        // Each file therefore sits exactly one folder below the pane's destination.
        EXPECT_EQ(file.dir().absolutePath().section(u'/', 0, -2), pane.destinationFolder());
        EXPECT_TRUE(file.exists()) << "the pane keeps the files it wrote";
        folders.append(file.dir().absolutePath());
    }
    // removeDuplicates returns how many entries it removed, so zero means that no two drops shared
    // a folder, even though two of them produced a Logo.png.
    EXPECT_EQ(folders.removeDuplicates(), 0) << "each drop in a folder of its own";
    EXPECT_EQ(QFileInfo(pane.destinationFolder()).fileName(), u"LogoTemp"_s);
    // The mask covers Qt's group bits, 0x0070, and other bits, 0x0007; none may be set on the
    // destination or on the folder inside it.
    EXPECT_EQ(QFileInfo(pane.destinationFolder()).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(QFileInfo(logo()->imageUrl().toLocalFile()).absolutePath()).permissions() & 0x0077, 0);
}

TEST(LogoPaneFolder, AFolderOthersCanEnterIsNotUsed)
{
    QTemporaryDir temporary;
    const QByteArray saved = qgetenv("TMPDIR");
    // On Unix Qt takes its temporary path from this variable, so it has to be changed before the
    // pane first asks for its folder. It is put back straight after that, before any check.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QString shared = temporary.filePath(u"LogoTemp"_s);
    ASSERT_TRUE(QDir().mkdir(shared));
    // Permissions are set explicitly because those of a newly made folder depend on the process's
    // umask.
    QFile::setPermissions(shared, QFileDevice::Permissions(0x7777));
    LogoViewController pane;
    const QString folder = pane.destinationFolder();
    qputenv("TMPDIR", saved);
    EXPECT_NE(folder, shared);
    EXPECT_TRUE(folder.startsWith(shared + u"-"_s)) << folder.toStdString();
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);
    // The variable already has its old value here, so an equal answer shows that the folder is
    // remembered and not worked out again.
    EXPECT_EQ(pane.destinationFolder(), folder) << "made once";
}

// Two loads run from one drop and may end in either order. Both can also end within the same wait,
// so the state between them is checked only when exactly one has been reported.
TEST_F(LogoPane, TheSpinnerTurnsUntilTheLastLoadEnds)
{
    auto mime = filesDrag({logoUrl(u"page-4000x3000.pdf"_s), logoUrl(u"opaque.png"_s)});
    QSignalSpy finished(&pane, &LogoViewController::loadFinished);
    ASSERT_EQ(drop(mime.get()), Qt::CopyAction);
    ASSERT_TRUE(finished.wait(30000));
    if (finished.count() == 1) {
        EXPECT_TRUE(pane.isLoading()) << "one load still runs";
        EXPECT_TRUE(pane.progressIndicator()->isAnimating());
    }
    waitForLoads();
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(pane.progressIndicator()->isAnimating());
    EXPECT_FALSE(logo()->image().isNull());
}

// Two SVG drops follow each other without a wait, so the second replaces a load still under way.
// One undo step at the end proves that the first result was discarded, not merely overwritten.
TEST_F(LogoPane, ALaterSvgLoadWins)
{
    auto first = filesDrag({logoUrl(u"sized.svg"_s)});
    auto second = filesDrag({logoUrl(u"viewbox-spaces.svg"_s)});
    ASSERT_EQ(drop(first.get()), Qt::CopyAction);
    ASSERT_EQ(drop(second.get()), Qt::CopyAction);
    waitForLoads();
    // The pane may stop loading while the replaced work still occupies a pool thread. Draining the
    // pool and turning the loop twice gives a stale result every chance to arrive before the
    // checks.
    QThreadPool::globalInstance()->waitForDone();
    endEventLoopTurn();
    endEventLoopTurn();
    EXPECT_EQ(logo()->imageUrl(), logoUrl(u"viewbox-spaces.svg"_s));
    EXPECT_EQ(logo()->image().size(), QSize(1008, 1008));
    EXPECT_EQ(undo().undoCount(), 1) << "the first load never arrives";
    EXPECT_FALSE(pane.progressIndicator()->isAnimating());
}

TEST_F(LogoPane, TheSvgRasteriserFollowsTheSettingAtEachLoad)
{
    auto mime = filesDrag({logoUrl(u"sized.svg"_s)});
    // Switching back to true in the third pass shows that the setting is read anew for each load
    // and not remembered from an earlier one.
    for (bool legacy : {true, false, true}) {
        defaults::svgRenderingUseLegacy.set(legacy);
        ASSERT_EQ(drop(mime.get()), Qt::CopyAction);
        // The loader exists only between this turn of the event loop and the delivery of its
        // result, so its type has to be examined before waiting.
        endEventLoopTurn();
        ASSERT_NE(pane.svgLoader(), nullptr);
        EXPECT_EQ(qobject_cast<SVGQtSvgRenderer*>(pane.svgLoader()) != nullptr, legacy);
        EXPECT_EQ(qobject_cast<SVGRsvgRenderer*>(pane.svgLoader()) != nullptr, !legacy);
        waitForLoads();
        EXPECT_EQ(pane.svgLoader(), nullptr) << "dropped once its result is handed on";
        EXPECT_EQ(logo()->image().size(), QSize(1080, 540));
    }
}

// With no model the drop is still taken and the load still runs to its end, but the result has
// nowhere to go: the document the pane showed before keeps its empty logo and undo stack.
TEST_F(LogoPane, WithoutAModelOnlyTheSpinnerMoves)
{
    pane.setRepresentedObject(nullptr);
    EXPECT_EQ(pane.customization(), nullptr);
    auto mime = filesDrag({logoUrl(u"opaque.png"_s)});
    ASSERT_EQ(drop(mime.get()), Qt::CopyAction);
    EXPECT_TRUE(pane.isLoading());
    waitForLoads();
    EXPECT_TRUE(logo()->image().isNull());
    EXPECT_EQ(undo().undoCount(), 0);
}

TEST_F(LogoPane, TheOpenPanelLoadsTheChosenFile)
{
    QWidget window;
    pane.setParent(&window);
    window.show();

    // Double-click in the pane, Space in the well and the call itself show the same one panel.
    QTest::mouseDClick(pane.imageView(), Qt::LeftButton);
    // A guarded pointer turns null when the dialog is deleted, so it can be compared later without
    // touching a dead object.
    QPointer<QFileDialog> panel = pane.openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->nameFilters().constFirst().contains(u"*.png"_s));
    EXPECT_TRUE(panel->nameFilters().constFirst().contains(u"*.svg"_s));
    EXPECT_TRUE(panel->nameFilters().constFirst().contains(u"*.pdf"_s));
    EXPECT_TRUE(panel->nameFilters().constFirst().contains(u"*.eps"_s));
    EXPECT_TRUE(panel->nameFilters().constFirst().contains(u"*.heic"_s));
    QTest::keyClick(pane.imageView(), Qt::Key_Space);
    pane.openImageWithDialog();
    EXPECT_EQ(pane.openPanel(), panel);

    // Cancelling starts no load, and after one turn of the event loop the pane has let go of the
    // panel, which allows the next request to open a new one.
    panel->reject();
    endEventLoopTurn();
    EXPECT_FALSE(pane.isLoading());
    EXPECT_TRUE(logo()->image().isNull());
    EXPECT_EQ(pane.openPanel(), nullptr);

    QTest::keyClick(pane.imageView(), Qt::Key_Space);
    panel = pane.openPanel();
    ASSERT_NE(panel, nullptr);
    panel->selectFile(fixturePath(u"logos/page-100x50.pdf"_s));
    // QFileDialog makes accept protected, so it is called by name through the meta-object as if
    // the user had confirmed.
    QMetaObject::invokeMethod(panel, "accept");
    EXPECT_TRUE(pane.isLoading());
    waitForLoads();
    EXPECT_EQ(logo()->imageUrl(), logoUrl(u"page-100x50.pdf"_s));
    EXPECT_EQ(logo()->image().size(), QSize(4000, 2000));
    EXPECT_EQ(design()->errorCorrectionLevelType(), 3);

    pane.openImageWithDialog();
    ASSERT_NE(pane.openPanel(), nullptr);
    // The file x need not exist; only the folder part of its path is compared.
    EXPECT_EQ(QDir(pane.openPanel()->directory()).absolutePath(), QFileInfo(fixturePath(u"logos/x"_s)).absolutePath())
        << "back in the folder of the last file chosen";
    pane.openPanel()->reject();
    // The pane is a member of the fixture, while a QWidget deletes its children. It has to leave
    // the window before the window goes out of scope, or it would be destroyed twice.
    pane.setParent(nullptr);
}

// Builds the tab through the registry, as an editor would, to prove that the pane found there is
// the real one, that it receives the tab's model and that it sits inside the intended area.
TEST(LogoPaneInCustomizeTab, TheStandardPaneHoldsTheLogoPane)
{
    QTemporaryDir autosave;
    Document document;
    document.setAutosaveFolder(autosave.path());
    QWidget* made = nullptr;
    for (const auto& entry : EditorPaneRegistry::standard().entries()) {
        if (entry.identifier == u"Customize")
            made = entry.make();
    }
    // The made widget has no other owner here. Being declared after the document, it is also
    // destroyed before it.
    std::unique_ptr<QWidget> owner(made);
    auto* customize = qobject_cast<CustomizeViewController*>(made);
    ASSERT_NE(customize, nullptr);
    auto* logoPane = qobject_cast<LogoViewController*>(customize->logoPane());
    ASSERT_NE(logoPane, nullptr);
    customize->setRepresentedObject(document.model());
    EXPECT_EQ(logoPane->customization(), document.model()->customization());
    EXPECT_TRUE(customize->findChild<QWidget*>(u"logoArea"_s)->isAncestorOf(logoPane));
    // The well is reached with Tab just before "Remove Logo".
    auto* remove = customize->findChild<QPushButton*>(u"removeLogo"_s);
    QWidget* next = logoPane->imageView()->nextInFocusChain();
    // The focus chain also contains widgets that Tab skips, such as plain containers, so these are
    // passed over to find where the key really lands.
    while (!(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, remove);
    document.close();
}

// A 16 pixel tile has four squares of 8. The lower left and upper right ones are tinted, the other
// two are white and the tile is opaque. With a scale of 2 the same tile takes 32 pixels a side.
TEST(LogoImageView, CheckerboardTintsTwoOfItsQuarters)
{
    const QImage tile = LogoImageView::makeCheckerboard(16);
    ASSERT_EQ(tile.size(), QSize(16, 16));
    // Points with y upwards, as the tile is described.
    const auto at = [&tile](int x, int y) { return tile.pixelColor(x, tile.height() - 1 - y); };
    const QColor tinted(230, 230, 230);
    EXPECT_NEAR(at(2, 2).red(), tinted.red(), 1);
    EXPECT_NEAR(at(12, 12).red(), tinted.red(), 1);
    EXPECT_EQ(at(12, 2), QColor(Qt::white));
    EXPECT_EQ(at(2, 12), QColor(Qt::white));
    EXPECT_EQ(at(2, 2).alpha(), 255);
    EXPECT_EQ(LogoImageView::makeCheckerboard(16, 2).size(), QSize(32, 32));
}

TEST(LogoImageView, TheArrowIsAQuarterOfTheWellAndPointsDown)
{
    // m = 70, e = 8.75, centred on (36, 36).
    const QPolygonF arrow = LogoImageView::dropArrow(72, 72);
    const QPolygonF expected(
        {{27.25, 18.5}, {44.75, 18.5}, {44.75, 36}, {53.5, 36}, {36, 53.5}, {18.5, 36}, {27.25, 36}});
    EXPECT_EQ(arrow, expected);
    // The arrow's side is half of the shorter edge less 2: (52 - 2) / 2 = 25. Centred on (50, 26),
    // it starts at 50 - 12.5 = 37.5 and 26 - 12.5 = 13.5.
    EXPECT_EQ(LogoImageView::dropArrow(100, 52).boundingRect(), QRectF(37.5, 13.5, 25, 25));
    EXPECT_EQ(LogoImageView::checkerboardRect(QRectF(0, 0, 72, 72)), QRectF(5, 5, 62, 62));
    // The inset of 5 leaves 62 by 62. A 40 by 20 picture is enlarged to the full width, giving 62
    // by 31, and centred vertically at 5 + (62 - 31) / 2 = 20.5.
    EXPECT_EQ(LogoImageView::imageRect(QRectF(0, 0, 72, 72), QSize(40, 20)), QRectF(5, 20.5, 62, 31));
}

TEST(LogoImageView, DrawsArrowTitleOrLogoAsItsStateSays)
{
    LogoImageView view;
    view.resize(72, 72);
    const QColor base = view.palette().color(QPalette::Base);
    // Every call grabs the view again, so a count reflects the state at that moment. Colours are
    // compared exactly, which leaves out blended edge pixels.
    const auto countOf = [&view](const std::function<bool(QColor)>& test) {
        const QImage shot = view.grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += test(shot.pixelColor(x, y));
        return count;
    };
    const QColor mid = view.palette().color(QPalette::Mid);
    const QColor accent = view.palette().color(QPalette::Highlight);
    const auto isMid = [mid](QColor c) { return c.rgba() == mid.rgba(); };
    const auto isAccent = [accent](QColor c) { return c.rgba() == accent.rgba(); };

    // In a 72 pixel well the shaft spans 27.25 to 44.75 across and 18.5 to 36 down, so this point
    // lies well inside it.
    EXPECT_TRUE(isMid(view.grab().toImage().pixelColor(36, 30))) << "the arrow's shaft";
    EXPECT_EQ(countOf(isAccent), 0);

    view.setMouseOver(true);
    EXPECT_GT(countOf(isAccent), 20) << "the title";
    EXPECT_EQ(countOf(isMid), 0) << "no arrow under the title";

    view.setIsLoading(true);
    EXPECT_TRUE(countOf(isAccent) > 0) << "the change waits for the event loop";
    // Hovering shows at once, but the loading state takes effect only in the next turn of the
    // event loop; from then on neither title nor arrow is drawn.
    endEventLoopTurn();
    EXPECT_EQ(countOf(isAccent), 0);
    EXPECT_EQ(countOf(isMid), 0);
    view.setIsLoading(false);
    view.setMouseOver(false);
    endEventLoopTurn();

    // A transparent logo shows the checkerboard inside the inset, not outside it.
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    view.setImage(clear);
    const QImage shot = view.grab().toImage();
    // The inset is 5 pixels, so x = 3 still shows the well's own background and x = 7 lies in the
    // first square. Squares are 8 wide, which puts x = 15 in the next one.
    EXPECT_EQ(shot.pixelColor(3, 36), base) << "outside the inset";
    EXPECT_EQ(shot.pixelColor(7, 36), QColor(Qt::white)) << "a white square of the checkerboard";
    EXPECT_NE(shot.pixelColor(7 + 8, 36), QColor(Qt::white)) << "the next square is tinted";
    EXPECT_EQ(countOf(isMid), 0) << "no arrow over a logo";
}

// The well is a display, not an editor: cut, delete, backspace and paste must change neither its
// picture nor the clipboard. The text put there first would be lost if cut copied anything.
TEST(LogoImageView, SpaceAsksForThePanelCopyCopiesAndTheRestIsInert)
{
    LogoImageView view;
    view.show();
    view.setFocus();
    QSignalSpy asked(&view, &LogoImageView::openImageRequested);
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_EQ(asked.count(), 1);

    QImage logo(fixturePath(u"logos/wide.png"_s));
    view.setImage(logo);
    QGuiApplication::clipboard()->setText(u"before"_s);
    QTest::keySequence(&view, QKeySequence::Cut);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keySequence(&view, QKeySequence::Paste);
    EXPECT_EQ(view.image(), logo);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
    QTest::keySequence(&view, QKeySequence::Copy);
    // The clipboard may hand the picture back in another pixel format, so it is converted before
    // comparing, because QImage equality depends on format too.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(logo.format()), logo);
}

} // namespace
} // namespace wux
