/*
 * Carries a code from the document's text and design to the preview, and serves export, copy,
 * print and drag from there. A new symbol starts a settle timer, whose end hands the symbol to the
 * renderer; the picture drawn goes to the image view, and that starts the verify timer, whose end
 * scans the picture and sets the badge. Export, copy, print and drag first call
 * handOverPendingSymbol, so they do not wait for the settle timer. Raster exports and drag files
 * are written on worker threads from copied data, and their results come back through queued calls
 * to the main thread.
 */
#include "ImageViewController.h"

#include "DraggedFileMimeData.h"
#include "InterfaceResources.h"
#include "SaveAccessoryView.h"
#include "document/AllignmentPatterns.h"
#include "document/Customization.h"
#include "document/ExportSettings.h"
#include "engine/ImageDecoder.h"
#include "platform/Diagnostics.h"

#include <QClipboard>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

constexpr int badgeSide = 24;
const QString dragFileName = u"QRCode.png"_s;

} // namespace

// The result is in seconds and at most 1. For 100 characters at level 1 and 20 pixels a module: 50
// * 1.0 * 2 = 100, so 0.1 seconds. The halving rounds down, so a single character gives no delay.
double previewSettleDelay(qsizetype characterCount, std::int32_t level, float pixelResolution)
{
    const qsizetype half = characterCount / 2;
    const float modules = pixelResolution / 10.0f;
    const double delay = static_cast<double>(half) * ((level + 1) * 0.5) * static_cast<double>(modules);
    return delay > 1000 ? 1.0 : delay / 1000;
}

// A letter followed by a combining accent counts once although it takes two QChars. The finder
// returns -1 past the end, so an empty text gives 0.
qsizetype perceivedCharacterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Scores from 1 to 69 warn, 70 and more are valid. The names serve both as the names of the badge
// images and as what setBadge compares to choose its tooltip.
QString validityBadgeName(unsigned score)
{
    if (score == 0)
        return u"qr-code-invalid"_s;
    if (score < 70)
        return u"qr-code-warning"_s;
    return u"qr-code-valid"_s;
}

bool writePngFile(const QImage& image, const QString& path, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (image.isNull())
        return fail(QCoreApplication::translate("ImageViewController", "There is no image to write."));
    // Writes to a temporary file that replaces the target at commit, so a failure leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

// Gives a centred square, or an empty rectangle when there is nothing to place. 720 pixels at 72
// dpi are 10 inches, or 6000 units on a 600 dpi printer; on a printable area 4800 wide the side is
// cut to 4800.
QRectF printTargetRect(const QRectF& printable, double deviceDpi, int pixels, double dpi)
{
    if (pixels < 1 || printable.isEmpty() || !(deviceDpi > 0))
        return {};
    // Written as a negation so that a NaN gets the default as well.
    if (!(dpi >= 1))
        dpi = QRDraw::defaultDpi;
    double side = double(pixels) / dpi * deviceDpi;
    side = std::min({side, printable.width(), printable.height()});
    return {printable.center().x() - side / 2, printable.center().y() - side / 2, side, side};
}

int printDrawingSide(double targetSide, double deviceDpi, int pixels)
{
    // Every pixel of the export the page can show, and at least 300 a printed inch.
    const double wanted = std::max(std::min(double(pixels), targetSide), targetSide / deviceDpi * 300.0);
    // For 720 pixels on a target of 6000 units at 600 dpi, 300 per inch ask for 3000, which wins
    // over 720. At 200 dpi a target of 400 would ask for 600 and is cut to 400, as the page shows
    // no more. The renderer's largest side limits both.
    const double shown = std::min({wanted, targetSide, double(QRDraw::maximumImageSide)});
    return std::max(1, int(std::ceil(shown)));
}

bool printCodeOn(QPrinter& printer, int pixels, double dpi, const std::function<QImage(int side)>& draw)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Without full page the painter's coordinates are the printable area inside the margins.
    const QRectF printable = QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const QRectF target = printTargetRect(printable, printer.resolution(), pixels, dpi);
    // An empty target still asks for a drawing, of side 1, and is refused below together with a
    // null image.
    const QImage image = draw ? draw(printDrawingSide(target.width(), printer.resolution(), pixels)) : QImage();
    if (target.isEmpty() || image.isNull()) {
        painter.end();
        return false;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    return painter.end();
}

ImageViewController::ImageViewController(QWidget* parent)
    : QWidget(parent)
    , m_imageView(new FileProviderImageView(this))
    , m_validityImageView(new QLabel(this))
    , m_imageResolutionTextField(new QLabel(this))
    , m_updateQRTimer(new QTimer(this))
    , m_verifyQRTimer(new QTimer(this))
{
    setObjectName(u"ImageViewController"_s);
    // Read before applyDisplayScale changes the renderer's value: this is the module size of the
    // design while no customization is set.
    m_defaultPixelSize = m_qrDraw.pixelResolution();
    m_displayScale = devicePixelRatioF();
    applyDisplayScale();
    m_imageView->setObjectName(u"imageView"_s);
    m_validityImageView->setObjectName(u"validityImageView"_s);
    m_validityImageView->setFixedSize(badgeSide, badgeSide);
    m_imageResolutionTextField->setObjectName(u"imageResolutionTextField"_s);
    m_imageResolutionTextField->setAlignment(Qt::AlignCenter);

    auto* progress = new QProgressBar(this);
    progress->setObjectName(u"loadingIndicator"_s);
    // An empty range makes the bar a busy indicator without a value.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(80);
    auto* opacity = new QGraphicsOpacityEffect(progress);
    opacity->setOpacity(0.8);
    progress->setGraphicsEffect(opacity);
    m_loadingIndicator = progress;

    // Equal side columns keep the size centred under the image, and the indicator keeps its room
    // while hidden, so the size does not move when it shows.
    QSizePolicy keepRoom = progress->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keepRoom);
    auto* status = new QGridLayout;
    status->addWidget(m_validityImageView, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    status->addWidget(m_imageResolutionTextField, 0, 1);
    status->addWidget(m_loadingIndicator, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    status->setColumnStretch(0, 1);
    status->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_imageView, 1);
    layout->addLayout(status);

    m_updateQRTimer->setSingleShot(true);
    m_verifyQRTimer->setSingleShot(true);
    connect(m_updateQRTimer, &QTimer::timeout, this, &ImageViewController::updateQRCode);
    connect(m_verifyQRTimer, &QTimer::timeout, this, [this] {
        // Without a symbol the badge and reason set by showNoSymbol stay.
        if (m_qrGenerator.qrCode())
            verifyQRCode();
    });

    // The renderer draws into the image view.
    m_exportWriter = writeExport;
    m_dragFileWriter = writePngFile;

    // Connected before the first symbol is handed over, so a drawing made during that call reaches
    // the view.
    connect(&m_qrDraw, &QRDraw::imageReady, this, &ImageViewController::rendererDrewImage);
    if (m_qrGenerator.qrCode())
        m_qrDraw.setQRCode(m_qrGenerator.qrCode(), m_qrGenerator.controlPoints(), m_qrGenerator.mainControlPoints());
    connect(&m_qrGenerator, &QRGenerator::didChangeQRCode, this, &ImageViewController::didChangeQRCode);
    m_imageView->setDelegate(this);
    m_loadingIndicator->hide();
}

ImageViewController::~ImageViewController()
{
    m_verifyQRTimer->stop();
    m_updateQRTimer->stop();
    removeObservers();
    // The view is a child widget and is deleted after this body has run, when its delegate no
    // longer exists.
    m_imageView->setDelegate(nullptr);
    // The drag folder is removed with this controller: no write may still be filling it.
    for (QFuture<QString>& write : m_dragWrites)
        write.waitForFinished();
}

void ImageViewController::setModelObjects(DisplayedContent* displayedContent, Customization* customization,
                                          ExportSettings* exportSettings)
{
    // Comes first, so that no signal of the previous document's objects arrives while the new ones
    // are being set.
    removeObservers();
    m_displayedContent = displayedContent;
    m_customization = customization;
    m_exportSettings = exportSettings;
    // The symbol of the previous text is no code of this document: the renderer draws nothing until
    // the document's own symbol is handed over, which a new window does at once rather than after
    // the settle delay of typing.
    m_qrDraw.setQRCode(nullptr, nullptr, nullptr);
    m_qrDraw.setCustomization(customization);
    applyDisplayScale();
    // The first drawing shows the document's code at the size its settings were stored with; only
    // later changes of the drawn size reach the stored resolution.
    m_followsResolution = false;
    if (displayedContent || customization || exportSettings)
        addObservers();
    // The observers may just have given the generator a new text and so started the settle timer;
    // this hands the symbol over now and stops that timer.
    updateQRCode();
    // The base that later drawings are compared with. Without a symbol it is 0, so the first real
    // size counts as a change.
    m_lastDrawnSide = m_qrDraw.hasQRCode() ? drawnSide() : 0;
    m_followsResolution = true;
}

// Each connection is followed by a direct call of its slot, so the present state is taken over as
// well as later changes. The connections are collected so that removeObservers ends just these;
// those made in the constructor last as long as the controller.
void ImageViewController::addObservers()
{
    m_observations << connect(m_imageView, &FileProviderImageView::imageChanged, this,
                              &ImageViewController::imageDidChange);
    imageDidChange();
    m_observations << connect(&m_qrDraw, &QRDraw::isDrawActiveChanged, this, &ImageViewController::drawActivityChanged);
    drawActivityChanged();
    m_observations << connect(&m_qrDraw, &QRDraw::imageResolutionChanged, this,
                              &ImageViewController::updateImageResolution);
    updateImageResolution();
    if (m_customization) {
        m_observations << connect(m_customization, &Customization::errorCorrectionLevelTypeChanged, this,
                                  &ImageViewController::updateErrorCorrectionLevel);
        updateErrorCorrectionLevel();
        // After the renderer's own binding has set the design's module size.
        m_observations << connect(m_customization, &Customization::pixelSizeChanged, this,
                                  &ImageViewController::applyDisplayScale);
    }
    if (m_displayedContent) {
        m_observations << connect(m_displayedContent, &DisplayedContent::textChanged, this,
                                  &ImageViewController::displayedTextChanged);
        displayedTextChanged();
    }
}

void ImageViewController::removeObservers()
{
    for (const QMetaObject::Connection& observation : std::as_const(m_observations))
        disconnect(observation);
    m_observations.clear();
}

void ImageViewController::imageDidChange()
{
    // The old badge says nothing about the new picture. Starting a running timer restarts it, so a
    // quick series of drawings is scanned once, after the last.
    setBadge(QString());
    m_verifyQRTimer->start(verifyDelayMilliseconds);
}

void ImageViewController::drawActivityChanged()
{
    // Only the end of drawing matters here, as didChangeQRCode has already shown the indicator.
    if (m_qrDraw.isDrawActive())
        return;
    m_symbolPending = false;
    updateLoadingIndicator();
}

void ImageViewController::updateLoadingIndicator()
{
    // A pending symbol and running exports keep the indicator up independently; one ending must
    // not hide it while the other lasts.
    m_loadingIndicator->setVisible(m_symbolPending || m_exportsRunning > 0);
    m_loadingIndicator->setToolTip(m_exportsRunning > 0 ? tr("Exporting…") : QString());
}

void ImageViewController::updateImageResolution()
{
    // When the design's module size changes, the renderer first gets the unscaled size and then
    // applyDisplayScale corrects it. A size read in between would be shown and stored divided by
    // the display scale.
    if (!m_qrDraw.drawToCanvas() || !m_qrDraw.hasQRCode() || !isAtDisplayScale())
        return;
    const qint32 side = drawnSide();
    m_imageResolutionTextField->setText(u"%1 x %1"_s.arg(side));
    // The export resolution follows a change of the drawn size, not every drawing: a resolution the
    // user chose stays until the code's size changes.
    if (!m_followsResolution || side == m_lastDrawnSide)
        return;
    m_lastDrawnSide = side;
    if (m_exportSettings)
        m_exportSettings->followDrawnSize(side);
}

void ImageViewController::updateErrorCorrectionLevel()
{
    qint64 level = m_customization ? m_customization->errorCorrectionLevelType() : 0;
    // A stored level outside 0 to 3 is treated as 0.
    if (level < 0 || level > 3)
        level = 0;
    m_qrGenerator.setQrErrorLevel(static_cast<std::int32_t>(level));
}

void ImageViewController::displayedTextChanged()
{
    m_qrGenerator.setStringToEncode(displayedText());
}

QString ImageViewController::displayedText() const
{
    if (!m_displayedContent)
        return defaultText;
    return m_displayedContent->text();
}

bool ImageViewController::isUpdatePending() const
{
    return m_updateQRTimer->isActive();
}

bool ImageViewController::isVerifyPending() const
{
    return m_verifyQRTimer->isActive();
}

double ImageViewController::updateDelay() const
{
    return previewSettleDelay(textLength(), m_qrGenerator.qrErrorLevel(), designPixelSize());
}

float ImageViewController::designPixelSize() const
{
    return m_customization ? float(m_customization->pixelSize()) : m_defaultPixelSize;
}

void ImageViewController::setDisplayScale(qreal scale)
{
    // The negation also turns away a NaN. An unchanged scale ends here, since event() calls this
    // on each show.
    if (!(scale > 0) || scale == m_displayScale)
        return;
    m_displayScale = scale;
    applyDisplayScale();
}

void ImageViewController::applyDisplayScale()
{
    // The preview is drawn at device pixels, so a high-density screen shows sharp edges; sizes
    // shown and exported stay those of the design.
    const float scaled = designPixelSize() * float(m_displayScale);
    if (m_qrDraw.pixelResolution() != scaled)
        m_qrDraw.setPixelResolution(scaled);
}

bool ImageViewController::isAtDisplayScale() const
{
    // Floats are compared exactly, so this has to stay the same expression as in
    // applyDisplayScale, conversions included.
    return m_qrDraw.pixelResolution() == designPixelSize() * float(m_displayScale);
}

qint32 ImageViewController::drawnSide() const
{
    // The size in design pixels: a drawing of 660 at a scale of 2 gives 330. Rounding takes care
    // of fractional scales.
    return qint32(std::lround(m_qrDraw.imageResolution() / m_displayScale));
}

void ImageViewController::rendererDrewImage(const QImage& image)
{
    // A drawing at the design's own module size, just before the display scale is applied again,
    // is not shown.
    if (!isAtDisplayScale())
        return;
    QImage shown = image;
    // Lets the view place 660 pixels as 330 logical ones at a scale of 2. Set on a copy, so the
    // renderer's image keeps its own ratio.
    shown.setDevicePixelRatio(m_displayScale);
    m_imageView->setImage(shown);
}

// The picture at the design's size. At scale 1 the one on screen already has it; otherwise the
// code is drawn again from a snapshot, and the picture on screen serves when no snapshot can be
// had.
QImage ImageViewController::designImage() const
{
    const QImage shown = m_imageView->image();
    if (m_displayScale == 1 || shown.isNull())
        return shown;
    const std::optional<RenderSnapshot> snapshot = RenderSnapshot::of(m_qrDraw);
    const double dpi = m_exportSettings && m_exportSettings->dpi() >= 1 ? double(m_exportSettings->dpi()) : 72.0;
    return snapshot ? snapshot->image(drawnSide(), dpi, false) : shown;
}

bool ImageViewController::event(QEvent* event)
{
    // The scale read in the constructor may belong to another screen than the one the window opens
    // on or is moved to later.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        setDisplayScale(devicePixelRatioF());
    return QWidget::event(event);
}

void ImageViewController::didChangeQRCode()
{
    // Both timers belong to the previous symbol. As each change starts the wait afresh, drawing
    // begins once the typing pauses.
    m_updateQRTimer->stop();
    m_verifyQRTimer->stop();
    setBadge(QString());
    m_symbolPending = true;
    updateLoadingIndicator();
    // One term is in seconds, the other in milliseconds: a delay of 0.1 adds 100 ms to the base.
    const double seconds = updateDelay() + settleBaseMilliseconds / 1000.0;
    m_updateQRTimer->start(static_cast<int>(std::lround(seconds * 1000)));
}

void ImageViewController::updateQRCode()
{
    // This is also called directly, and a timer left running would hand over the same symbol
    // twice.
    m_updateQRTimer->stop();
    if (m_qrGenerator.qrCode()) {
        m_imageView->setPlaceholderText(QString());
        m_qrDraw.setQRCode(m_qrGenerator.qrCode(), m_qrGenerator.controlPoints(), m_qrGenerator.mainControlPoints());
        return;
    }
    // The text itself may hold a password: only its length and the level are printed.
    const QByteArray line = "QR code for text of length " + QByteArray::number(static_cast<qlonglong>(textLength())) +
        " at error correction level " + QByteArray::number(m_qrGenerator.qrErrorLevel()) +
        " is nil. Please report this";
    writeDiagnosticLine(line);
    showNoSymbol();
}

void ImageViewController::showNoSymbol()
{
    // No code at all rather than the previous one: a design change must not draw it again either.
    m_qrDraw.setQRCode(nullptr, nullptr, nullptr);
    const QString reason = QRGenerator::failureReason(m_qrGenerator.failure());
    m_imageView->setPlaceholderText(reason);
    m_imageView->setImage(QImage());
    // Clearing the image above may have run imageDidChange, which empties the badge and starts
    // this timer. Stopping it and setting the badge therefore have to come after setImage.
    m_verifyQRTimer->stop();
    m_symbolPending = false;
    updateLoadingIndicator();
    m_imageResolutionTextField->clear();
    setBadge(validityBadgeName(0));
    // After setBadge, which puts a general text there.
    m_validityImageView->setToolTip(reason);
}

qsizetype ImageViewController::textLength() const
{
    const QString text = displayedText();
    // Beyond what any symbol holds the exact count matters to nobody, and counting a huge text
    // character by character is slow.
    if (text.size() > QRGenerator::maximumTextBytes)
        return text.size();
    return perceivedCharacterCount(text);
}

void ImageViewController::verifyQRCode()
{
    // The symbol exists but nothing is drawn: observers still get a result, with the score 0.
    if (m_imageView->image().isNull()) {
        setBadge(validityBadgeName(0));
        Q_EMIT verified(0);
        return;
    }
    const qint64 pixelStyle = m_customization ? m_customization->pixelStyleType() : 0;
    const qint64 controlPointsStyle = m_customization ? m_customization->allignmentPatterns()->colorOverrideType() : 0;
    const QVariantMap params {
        {u"modulesCount"_s, m_qrGenerator.numberOfModules() + 4},
        {u"pixelStyle"_s, pixelStyle},
        {u"controlPointsStyle"_s, controlPointsStyle},
    };
    // Scans the picture as shown, at the display's scale, and blocks the main thread meanwhile;
    // that is why it hangs on the verify timer and not on each drawing.
    const unsigned score = ImageDecoder::scanningChanceOfImage(m_imageView->image(), params);
    setBadge(validityBadgeName(score));
    Q_EMIT verified(score);
}

void ImageViewController::setBadge(const QString& name)
{
    // An empty name means not yet judged and clears both picture and tooltip. A name other than
    // the valid and warning ones gets the text for a code that does not scan.
    m_badgeName = name;
    if (name.isEmpty()) {
        m_validityImageView->clear();
        m_validityImageView->setToolTip(QString());
        return;
    }
    m_validityImageView->setPixmap(resources::image(name).pixmap(badgeSide, badgeSide));
    if (name == u"qr-code-valid"_s)
        m_validityImageView->setToolTip(tr("The code scans well."));
    else if (name == u"qr-code-warning"_s)
        m_validityImageView->setToolTip(tr("The code may be hard to scan."));
    else
        m_validityImageView->setToolTip(tr("The code does not scan."));
}

bool ImageViewController::handOverPendingSymbol(QString* error)
{
    // A running settle timer means that the renderer still has the previous symbol, or none.
    if (m_updateQRTimer->isActive())
        updateQRCode();
    // Both are needed: a symbol from the generator and a picture in the view.
    if (m_qrGenerator.qrCode() && !m_imageView->image().isNull())
        return true;
    if (error)
        *error = tr("The current text cannot be encoded as a QR code. Shorten the text or choose a lower error "
                    "correction level.");
    return false;
}

void ImageViewController::showAlert(const QString& message, const QString& details)
{
    // A handler that has been set takes the place of the message box.
    if (m_alert) {
        m_alert(message, details);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, window());
    box->setInformativeText(details);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Returns at once, so callers go on while the box is open; it deletes itself when closed.
    box->open();
}

namespace {

// One export at a time, so two large ones never hold their memory at once; its thread ends when it
// has nothing to do, and the renderer's scratch memory with it.
QThreadPool* exportThreadPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        // As a child of the application object the pool is destroyed with it, and its destructor
        // waits for exports still running.
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(0);
    }
    return pool;
}

QString fileNotWritten()
{
    return QCoreApplication::translate("ImageViewController", "The file could not be written.");
}

} // namespace

// Works from the request alone, since raster exports call it on a worker thread. A snapshot marks
// a raster export; without one the vector renderer is used.
bool ImageViewController::writeExport(const ExportRequest& request, QString* error)
{
    if (request.snapshot)
        return writeRasterExport(*request.snapshot, request.path, request.fileType, request.side, request.dpi,
                                 request.transparent, error);
    if (!request.vectorRenderer) {
        if (error)
            *error = tr("There is no code to write.");
        return false;
    }
    // A fresh object that carries the transparency and leaves the other settings at their
    // defaults.
    ExportSettings settings;
    settings.setTransparentBackground(request.transparent);
    return request.vectorRenderer->saveTo(request.path, request.fileType, settings, error);
}

// Gathers on the main thread what a writer needs, so the document may change afterwards. Without a
// result, the reason is in the error text.
std::optional<ImageViewController::ExportRequest> ImageViewController::exportRequest(const QString& path,
                                                                                     QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!m_exportSettings)
        return fail(tr("The window has no document to export."));
    // Has to precede the snapshot below, which is taken from the renderer and would otherwise hold
    // the previous symbol.
    if (!handOverPendingSymbol(error))
        return std::nullopt;
    const ExportSettings::Values settings = m_exportSettings->values();
    ExportRequest request;
    request.path = path;
    request.fileType = exportFileExtension(settings.fileTypeTagType);
    // The check box is hidden for the types without transparency: what it held for another type
    // changes nothing here.
    request.transparent = settings.transparentBackground && exportTypeShowsTransparency(settings.fileTypeTagType);
    // Returns without a snapshot, which sends exportImage down the vector path. The limits on
    // resolution and dpi do not apply to these types.
    if (request.fileType == u"svg"_s || request.fileType == u"pdf"_s)
        return request;
    if (settings.resolution > SaveAccessoryView::largestResolution)
        return fail(tr("The resolution is too large; at most %1 pixels are possible.")
                        .arg(SaveAccessoryView::largestResolution));
    if (settings.dpi > SaveAccessoryView::largestDpi)
        return fail(tr("The dots per inch are too many; at most %1 are possible.").arg(SaveAccessoryView::largestDpi));
    // 0 stands for the drawn size; a negative size for the default one.
    if (settings.resolution == 0)
        request.side = drawnSide();
    else
        request.side = settings.resolution > 0 ? int(settings.resolution) : int(QRDraw::defaultResolution);
    request.dpi = settings.dpi >= 1 ? double(settings.dpi) : QRDraw::defaultDpi;
    std::optional<RenderSnapshot> snapshot = RenderSnapshot::of(m_qrDraw);
    if (!snapshot)
        return fail(tr("There is no code to write."));
    // Copies of the request share this one snapshot, and none of them can change it.
    request.snapshot = std::make_shared<const RenderSnapshot>(std::move(*snapshot));
    return request;
}

// The callback gets an empty text on success and a reason otherwise. For a refused or a vector
// export it runs before this method returns, for a raster export later, from the main event loop.
void ImageViewController::exportImage(const QString& path, ExportDone done)
{
    QString reason;
    std::optional<ExportRequest> request = exportRequest(path, &reason);
    if (!request) {
        done(reason);
        return;
    }
    if (!request->snapshot) {
        // Vector files are written at the drawn size, at once, by a renderer of the design, which
        // also holds the logo's own vector drawing.
        QRDraw renderer;
        renderer.setDrawToCanvas(false);
        renderer.setCustomization(m_customization);
        renderer.setQRCode(m_qrGenerator.qrCode(), m_qrGenerator.controlPoints(), m_qrGenerator.mainControlPoints());
        // Points to a local object, so this request must be used up before the block ends and
        // cannot go to the pool.
        request->vectorRenderer = &renderer;
        QString error;
        const bool written = m_exportWriter && m_exportWriter(*request, &error);
        // An empty text would mean success to the caller, so a failure without a reason gets the
        // general message.
        done(written ? QString() : (error.isEmpty() ? fileNotWritten() : error));
        return;
    }

    // A count rather than a flag, as several exports can wait in the pool. exportEnded takes it
    // down again on the main thread.
    ++m_exportsRunning;
    updateLoadingIndicator();
    Q_EMIT exportingChanged();
    QPointer<ImageViewController> guarded(this);
    // Captures copies and a guarded pointer instead of this: the window may close while the file
    // is being written.
    exportThreadPool()->start([writer = m_exportWriter, request = std::move(*request), done, guarded] {
        QString error;
        const bool written = writer && writer(request, &error);
        if (!written && error.isEmpty())
            error = fileNotWritten();
        // The outcome is taken on the main thread, whether or not the window is still there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guarded, done, error = written ? QString() : error] {
                // Runs on the main thread, where widgets are destroyed, so the controller cannot
                // vanish between the test and the call. The export is counted out before the
                // callback runs.
                if (guarded)
                    guarded->exportEnded();
                done(error);
            },
            Qt::QueuedConnection);
    });
}

void ImageViewController::exportEnded()
{
    --m_exportsRunning;
    updateLoadingIndicator();
    Q_EMIT exportingChanged();
}

void ImageViewController::copyImage()
{
    QString reason;
    if (!handOverPendingSymbol(&reason)) {
        showAlert(tr("The code could not be copied."), reason);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The design's size, not the display's: 330 pixels a side, where a screen with a scale of 2
    // shows 660.
    clipboard->setImage(designImage());
}

namespace {

// The process-wide printer, gone with the application object rather than after it.
class SharedPrinter : public QObject
{
public:
    using QObject::QObject;
    QPrinter printer {QPrinter::HighResolution};
};

} // namespace

QPrinter& ImageViewController::sharedPrinter()
{
    static QPointer<SharedPrinter> shared;
    // One printer serves each print, so the choices made in the dialog are still there the next
    // time.
    if (!shared)
        shared = new SharedPrinter(QCoreApplication::instance());
    return shared->printer;
}

void ImageViewController::printImage()
{
    QString reason;
    if (!handOverPendingSymbol(&reason)) {
        showAlert(tr("The code could not be printed."), reason);
        return;
    }
    QPrinter& printer = sharedPrinter();
    // printCodeOn relies on this: its coordinates start at the margins, not at the paper's edge.
    printer.setFullPage(false);
    auto* dialog = new QPrintDialog(&printer, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this] {
        // The size an export with the current settings has: its pixels at its dpi.
        const std::optional<RenderSnapshot> snapshot = RenderSnapshot::of(m_qrDraw);
        const ExportSettings::Values settings =
            m_exportSettings ? m_exportSettings->values() : ExportSettings::Values {};
        const qint64 resolution = settings.resolution > 0 ? settings.resolution : drawnSide();
        // Out-of-range values are cut to the limit here, where an export would be refused. With no
        // resolution set and a drawn side of 330, 330 pixels at 72 dpi print about 4.6 inches
        // wide.
        const int pixels = int(std::clamp<qint64>(resolution, 1, SaveAccessoryView::largestResolution));
        const double dpi = settings.dpi >= 1 ? double(std::min<qint64>(settings.dpi, SaveAccessoryView::largestDpi))
                                             : QRDraw::defaultDpi;
        // The snapshot is captured by reference, which holds because printCodeOn calls the
        // function before it returns.
        const auto draw = [&snapshot, dpi](int side) {
            return snapshot ? snapshot->image(side, dpi, false) : QImage();
        };
        if (!printCodeOn(sharedPrinter(), pixels, dpi, draw))
            showAlert(tr("The code could not be printed."), tr("The printer could not be started."));
    });
    dialog->open();
}

// Runs as the drag starts. A null result, given when there is no code to drag, makes the view drop
// the drag.
std::unique_ptr<QMimeData> ImageViewController::mimeDataForImageView(FileProviderImageView* view)
{
    QString reason;
    if (!handOverPendingSymbol(&reason)) {
        showAlert(tr("The code could not be dragged."), reason);
        return nullptr;
    }
    Q_UNUSED(view);
    const QImage image = designImage();
    // Finished writes are forgotten so the list does not grow; those under way stay for the
    // destructor to wait for.
    m_dragWrites.removeIf([](const QFuture<QString>& write) { return write.isFinished(); });
    if (!m_dragFolder)
        m_dragFolder = std::make_unique<QTemporaryDir>();
    // Each drag has its own folder, so a drop still copying an earlier file is not disturbed.
    const QString folder = m_dragFolder->filePath(QString::number(++m_dragCount));
    std::unique_ptr<QMimeData> payload;
    if (m_dragFolder->isValid() && QDir().mkpath(folder)) {
        const QString path = QDir(folder).filePath(dragFileName);
        QPointer<ImageViewController> guarded(this);
        // The file is written while the drag is already under way. The payload gets the future
        // beside the path, since the file may not be complete yet.
        QFuture<QString> write =
            QtConcurrent::run(QThreadPool::globalInstance(), [writer = m_dragFileWriter, image, path, guarded] {
                QString error;
                if (writer && writer(image, path, &error))
                    return QString();
                // An empty result stands for success, so a failure needs some text.
                if (error.isEmpty())
                    error = QCoreApplication::translate("ImageViewController", "The file could not be written.");
                // The controller is looked at only on the main thread.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [guarded, error] {
                        if (guarded)
                            guarded->dragFileWriteFailed(error);
                    },
                    Qt::QueuedConnection);
                return error;
            });
        m_dragWrites << write;
        payload = std::make_unique<DraggedFileMimeData>(path, write);
    } else {
        // Without a folder the drag still goes ahead, carrying the picture but no file.
        dragFileWriteFailed(tr("The temporary folder could not be made."));
        payload = std::make_unique<QMimeData>();
    }
    // Set in both cases, so a target that takes pictures does not depend on the file.
    payload->setImageData(image);
    return payload;
}

void ImageViewController::dragFileWriteFailed(const QString& reason)
{
    writeDiagnosticLine("The dragged code could not be written as a file: " + reason.toUtf8());
}

} // namespace wux
