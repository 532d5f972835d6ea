/*
 * Brings a picture into the design's logo, from a drop or the open panel, and keeps a spinner
 * turning meanwhile. Dropped image data is first written to a file, so both ways meet in
 * loadImage, which reads on a pool thread or, for "svg", through a renderer. The result passes
 * through finishLoading into the document. Background work comes back to the main thread through
 * post, which drops the step when the pane is gone. Each load is counted by beginLoad before
 * loadImage runs, and one endLoad has to answer it, or the spinner would not stop.
 */
#include "LogoViewController.h"

#include "LogoImageView.h"
#include "shortening/ProgressIndicator.h"
#include "document/Customization.h"
#include "document/Logo.h"
#include "document/Model.h"
#include "engine/LogoImageLoader.h"
#include "engine/SVGQtSvgRenderer.h"
#include "engine/SVGRsvgRenderer.h"
#include "platform/DefaultsSettings.h"
#include "platform/Diagnostics.h"
#include "platform/UndoManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <unistd.h>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// Qt's own type of an image in a drag; its data is taken as a PNG file.
const QString kQtImageType = u"application/x-qt-image"_s;

// Runs `step` on the main thread after the current event-loop turn, when the pane still exists.
// Any thread may call it.
void post(QPointer<LogoViewController> pane, std::function<void(LogoViewController&)> step)
{
    // The application object is the context, so the step runs in its thread, and the queued
    // connection defers it even when the caller is already there. The pane is tested inside the
    // lambda, since it may be destroyed between queueing and running.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pane = std::move(pane), step = std::move(step)] {
            if (pane)
                step(*pane);
        },
        Qt::QueuedConnection);
}

// A type counts when it is a listed one or descends from one, so a specialised format passes
// through its parent type. A name the database does not know gives an invalid type and is refused.
bool isReadableType(const QMimeType& type)
{
    if (!type.isValid())
        return false;
    const QStringList& readable = LogoViewController::readableImageMimeTypes();
    return std::any_of(readable.begin(), readable.end(), [&type](const QString& name) { return type.inherits(name); });
}

// A folder only this user can enter: no link, the user's own, closed to everyone else.
bool isPrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    // One bit for group or others is enough to refuse the folder: 0700 passes, 0750 does not.
    // isDir follows links, so isSymLink has to be asked separately.
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid() && !(info.permissions() & others);
}

// The bytes of one image data item of the drag; a Qt image is written as PNG.
QByteArray imageDataOf(const QMimeData* mimeData, const QString& mimeType)
{
    if (mimeType != kQtImageType)
        return mimeData->data(mimeType);
    const QImage image = qvariant_cast<QImage>(mimeData->imageData());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A null image or a failed encoding yields an empty array, not part of a PNG.
    if (image.isNull() || !QImageWriter(&buffer, "png").write(image))
        return {};
    return png;
}

// Writes dropped image data into a new folder inside `folder`; the file's path, or the reason why
// there is none.
QString writeDroppedData(const QString& folder, const QByteArray& data, const QString& mimeType, QString* error)
{
    // A fresh folder for each call lets the file keep the fixed name "Logo" without overwriting
    // the one from an earlier drop.
    QTemporaryDir own(folder + u"/XXXXXX"_s);
    if (!own.isValid()) {
        *error = own.errorString();
        return {};
    }
    // The folder must outlive this function, because the logo goes on referring to the file in it.
    own.setAutoRemove(false);
    // The suffix decides how loadImage reads the file: image/svg+xml gives "Logo.svg", which goes
    // to the SVG renderer. A Qt image is PNG bytes by now, so it gets "png", as does a type
    // without a suffix of its own.
    QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    if (mimeType == kQtImageType || suffix.isEmpty())
        suffix = u"png"_s;
    QSaveFile file(own.filePath(u"Logo."_s + suffix));
    // QSaveFile puts the file under its final name only at commit, so a short or failed write
    // leaves no partial picture there.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = file.errorString();
        return {};
    }
    return file.fileName();
}

} // namespace

LogoViewController::LogoViewController(QWidget* parent)
    : BaseViewController(parent)
{
    setObjectName(u"LogoViewController"_s);
    m_imageDropView = new ImageDropView;
    m_imageView = new LogoImageView;
    m_imageDropView->setImageView(m_imageView);
    m_imageDropView->setDelegate(this);
    m_imageDropView->setFixedSize(m_imageView->sizeHint());
    m_progressIndicator = new ProgressIndicator;

    // Both widgets share cell (0, 0), which lays the spinner over the middle of the well. The
    // layout also makes them children of the pane; they were created without a parent.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageDropView, 0, 0);
    layout->addWidget(m_progressIndicator, 0, 0, Qt::AlignCenter);

    connect(m_imageView, &LogoImageView::openImageRequested, this, &LogoViewController::openImageWithDialog);
    connect(m_imageView, &LogoImageView::imageChanged, this, [this] { imageHasChanged(m_imageView); });
    // The well shows the logo through this binding, which is why finishLoading changes only the
    // design and does not touch the view.
    binder().bind(m_imageView, "image", u"customization.logo.image"_s);
}

LogoViewController::~LogoViewController() = default;

Customization* LogoViewController::customization() const
{
    const Model* model = this->model();
    return model ? model->customization() : nullptr;
}

const QStringList& LogoViewController::readableImageMimeTypes()
{
    // Built on the first call and shared by reference afterwards. The types named below are added
    // only where Qt's image plugins have not listed them already.
    static const QStringList types = [] {
        QStringList names;
        for (const QByteArray& type : QImageReader::supportedMimeTypes())
            names.append(QString::fromLatin1(type));
        // Read by poppler, Ghostscript and libheif; SVG is drawn by the rasterisers.
        for (const QString& type : {u"application/pdf"_s, u"application/postscript"_s, u"image/x-eps"_s,
                                    u"image/heif"_s, u"image/avif"_s, u"image/svg+xml"_s}) {
            if (!names.contains(type))
                names.append(type);
        }
        return names;
    }();
    return types;
}

QStringList LogoViewController::readableImageNamePatterns()
{
    const QMimeDatabase types;
    QStringList patterns;
    // Types can share patterns, so each pattern is added once; a type unknown to the database
    // contributes none.
    for (const QString& name : readableImageMimeTypes()) {
        for (const QString& pattern : types.mimeTypeForName(name).globPatterns()) {
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    return patterns;
}

bool LogoViewController::isReadableImageFile(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    const QMimeDatabase types;
    // Either match is enough: a PNG named "photo" passes by content, while a file whose content is
    // not recognised can still pass by extension. A folder named "a.png" has already failed at
    // isFile.
    return isReadableType(types.mimeTypeForFile(file, QMimeDatabase::MatchContent)) ||
        isReadableType(types.mimeTypeForFile(file, QMimeDatabase::MatchExtension));
}

void LogoViewController::enumerateImageItems(const QMimeData* mimeData, const ItemHandler& handler)
{
    if (!mimeData)
        return;
    bool stop = false;
    bool anyFile = false;
    for (const QUrl& url : mimeData->urls()) {
        // Remote addresses are never fetched.
        if (!url.isLocalFile() || !isReadableImageFile(url.toLocalFile()))
            continue;
        anyFile = true;
        handler({url, {}, {}}, stop);
        if (stop)
            return;
    }
    // Image data beside files is most often the same picture again.
    if (anyFile)
        return;
    // Qt's image type is compared by name, apart from the database lookup. The loop ends at the
    // first match, so one picture offered in several formats is loaded once. Only the type's name
    // is handed on, and the handler fetches the bytes if it wants them.
    const QMimeDatabase types;
    for (const QString& format : mimeData->formats()) {
        if ((format == kQtImageType && mimeData->hasImage()) || isReadableType(types.mimeTypeForName(format))) {
            handler({{}, {}, format}, stop);
            return;
        }
    }
}

QString LogoViewController::destinationFolder()
{
    // The choice is made once and kept for the life of the pane. handleDraggingItem calls this
    // before its worker starts, so the member stays on the main thread.
    if (!m_destinationFolder.isEmpty())
        return m_destinationFolder;
    const QString shared = QDir(QDir::tempPath()).filePath(u"LogoTemp"_s);
    // A failed mkdir needs no branch of its own, because isPrivateFolder is also false for a
    // folder that does not exist.
    if (!QFileInfo::exists(shared))
        QDir().mkdir(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_destinationFolder = shared;
    // Another user's folder of that name would see, or swap, what is written into it.
    if (!isPrivateFolder(shared)) {
        QTemporaryDir own(shared + u"-XXXXXX"_s);
        own.setAutoRemove(false);
        if (own.isValid())
            m_destinationFolder = own.path();
    }
    return m_destinationFolder;
}

Qt::DropAction LogoViewController::draggingEnteredForImageDropView(ImageDropView*, const QDropEvent* sender)
{
    bool matched = false;
    enumerateImageItems(sender->mimeData(), [&matched](const DraggingItem&, bool& stop) {
        matched = true;
        stop = true;
    });
    // A drag that allows only moving is refused even when it carries a picture.
    return matched && (sender->possibleActions() & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool LogoViewController::performDragOperationForImageDropView(ImageDropView*, const QDropEvent* sender)
{
    const QMimeData* mimeData = sender->mimeData();
    enumerateImageItems(mimeData, [this, mimeData](const DraggingItem& found, bool&) {
        // The bytes are copied out here, during the drop, because the mime data belongs to the
        // drag and a worker could not rely on it later.
        DraggingItem item = found;
        if (item.fileUrl.isEmpty())
            item.data = imageDataOf(mimeData, item.mimeType);
        handleDraggingItem(item);
    });
    return true;
}

void LogoViewController::handleDraggingItem(const DraggingItem& item)
{
    // Counted before anything else, so the spinner also covers the writing of the file. Three
    // dropped files raise the count to 3, and the spinner stops with the third endLoad.
    beginLoad();
    if (!item.fileUrl.isEmpty()) {
        loadImage(item.fileUrl);
        return;
    }
    // Image data is written to a file first, as a file the logo keeps the address of.
    QThreadPool::globalInstance()->start([pane = QPointer(this), folder = destinationFolder(), item] {
        QString error;
        const QString path = writeDroppedData(folder, item.data, item.mimeType, &error);
        // Without a file loadImage never runs, so the count is taken back here.
        if (path.isEmpty()) {
            writeDiagnosticLine(u"Hey we have an error: "_s + error);
            post(pane, [](LogoViewController& p) { p.endLoad(); });
            return;
        }
        post(pane, [path](LogoViewController& p) { p.loadImage(QUrl::fromLocalFile(path)); });
    });
}

void LogoViewController::openImageWithDialog()
{
    // The guarded pointer becomes null when the closed panel deletes itself, and the next call
    // then builds a new one.
    if (m_openPanel) {
        m_openPanel->raise();
        m_openPanel->activateWindow();
        return;
    }
    auto* panel = new QFileDialog(window(), tr("Choose a Logo"));
    panel->setObjectName(u"logoOpenPanel"_s);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    // The patterns are joined by spaces, as Qt's filters expect: "Images (*.png *.bmp)".
    panel->setNameFilter(tr("Images (%1)").arg(readableImageNamePatterns().join(u' ')));
    panel->setDirectory(m_lastFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                               : m_lastFolder);
    panel->setWindowModality(Qt::WindowModal);
    // The load is counted only once a file is chosen, so a cancelled panel leaves the spinner
    // alone.
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (path.isEmpty())
            return;
        m_lastFolder = QFileInfo(path).absolutePath();
        beginLoad();
        loadImage(QUrl::fromLocalFile(path));
    });
    m_openPanel = panel;
    panel->open();
}

void LogoViewController::loadImage(const QUrl& url)
{
    // The extension is compared exactly: "SVG" goes to the image readers.
    if (QFileInfo(url.toLocalFile()).suffix() == u"svg") {
        loadSVG(url);
        return;
    }
    // The worker holds a guarded pointer and a copy of the address, never the pane itself, which
    // may be destroyed while the file is read.
    QThreadPool::globalInstance()->start([pane = QPointer(this), url] {
        QString error;
        const QImage image = loadLogoImage(url.toLocalFile(), &error);
        if (image.isNull())
            writeDiagnosticLine(u"Logo not loaded: %1: %2"_s.arg(url.fileName(), error));
        // A null image is posted too, because finishLoading is what ends the count.
        post(pane, [image, url](LogoViewController& p) { p.finishLoading(image, url); });
    });
}

void LogoViewController::loadSVG(const QUrl& url)
{
    // The setting is read at the call, so a change made before the posted step runs affects only
    // later loads.
    const bool legacy = defaults::svgRenderingUseLegacy.boolValue();
    post(this, [url, legacy](LogoViewController& p) {
        // The load before, when it has not ended yet, is abandoned: its result is never used.
        if (p.m_svgLoader)
            p.endLoad();
        // With SVG loads A and B both counted, m_loads is 2. A runs as generation 1; B's step
        // takes A's count back, leaving 1, and becomes generation 2. A late result of A finds 1
        // unequal to 2 and returns without a second endLoad.
        const quint64 generation = ++p.m_svgGeneration;
        if (legacy)
            p.m_svgLoader = std::make_unique<SVGQtSvgRenderer>();
        else
            p.m_svgLoader = std::make_unique<SVGRsvgRenderer>();
        // The result is posted because taking it destroys the renderer, which must not happen
        // while its own callback is still running.
        p.m_svgLoader->render(url, [pane = QPointer(&p), url, generation](const QImage& image) {
            post(pane, [image, url, generation](LogoViewController& owner) {
                if (generation != owner.m_svgGeneration)
                    return;
                // Cleared before finishLoading, whose endLoad comes a turn later. An SVG load
                // starting in between then finds no loader and does not end this one a second
                // time.
                owner.m_svgLoader.reset();
                owner.finishLoading(image, url);
            });
        });
    });
}

void LogoViewController::finishLoading(const QImage& image, const QUrl& url)
{
    // The design is looked up in this step, not when the load began, so the logo goes to the model
    // the pane represents now.
    post(this, [image, url](LogoViewController& p) {
        p.endLoad();
        if (!image.isNull()) {
            if (Customization* design = p.customization()) {
                // The logo and the level it needs are undone together.
                UndoManager* undo = design->document() ? design->document()->undoManager() : nullptr;
                if (undo)
                    undo->beginUndoGrouping();
                // Both changes stay between the begin and end of the group; a design without a
                // document or undo manager gets them ungrouped.
                design->logo()->setImage(image, url);
                design->setErrorCorrectionLevelType(3);
                if (undo) {
                    undo->setActionName(tr("Add Logo Image"));
                    undo->endUndoGrouping();
                }
            }
        }
        // Sent after endLoad and after the design has changed, so an observer already sees the new
        // count and logo.
        Q_EMIT p.loadFinished();
    });
}

void LogoViewController::imageHasChanged(LogoImageView* sender)
{
    // Tested first, so that the image is not described for nothing on each announcement.
    if (!diagnosticsEnabled())
        return;
    QString description;
    QDebug(&description) << (sender ? sender->image() : QImage());
    writeDiagnosticLine(u"imageHasChanged"_s);
    writeDiagnosticLine(description);
}

void LogoViewController::beginLoad()
{
    // Only the step from 0 to 1 starts the spinner and reports a change; a second load just raises
    // the count.
    if (m_loads++ > 0)
        return;
    m_progressIndicator->startAnimation();
    m_imageView->setIsLoading(true);
    Q_EMIT isLoadingChanged();
}

void LogoViewController::endLoad()
{
    // At zero the test stops before the decrement, so the count cannot go negative. From 2 it
    // drops to 1 and returns; from 1 it reaches 0 and the spinner stops.
    if (m_loads == 0 || --m_loads > 0)
        return;
    m_progressIndicator->stopAnimation();
    m_imageView->setIsLoading(false);
    Q_EMIT isLoadingChanged();
}

void LogoViewController::mouseDoubleClickEvent(QMouseEvent* event)
{
    BaseViewController::mouseDoubleClickEvent(event);
    openImageWithDialog();
}

} // namespace wux
