#pragma once

#include "FileProviderImageView.h"
#include "document/DisplayedContent.h"
#include "document/DocumentWindowController.h"
#include "document/ExportSettings.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"
#include "engine/RenderSnapshot.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QTimer;

namespace wux {

class Customization;
class DisplayedContent;
class ExportSettings;

// Seconds to wait before a new symbol is drawn: half the character count, times (level + 1) / 2,
// times the module size / 10, in thousandths, at most 1 second. Without the fixed 0.2 seconds.
double previewSettleDelay(qsizetype characterCount, std::int32_t level, float pixelResolution);
// User-perceived characters.
qsizetype perceivedCharacterCount(const QString& text);
// "qr-code-invalid" for 0, "qr-code-warning" for 1 to 69, "qr-code-valid" from 70.
QString validityBadgeName(unsigned score);
// Writes the image as a PNG file through a save file; false with the reason when it cannot.
bool writePngFile(const QImage& image, const QString& path, QString* error);
// Where a printed code goes, in the device units of a printable area of `deviceDpi`: `pixels`
// square at `dpi`, the size an export of those settings has, only ever scaled down to fit, and
// centred within the area (the printer's margins).
QRectF printTargetRect(const QRectF& printable, double deviceDpi, int pixels, double dpi);
// The side the code is drawn at for a print target of `targetSide` device pixels at `deviceDpi`:
// never fewer pixels than the export has on that area, at least 300 a printed inch, never more than
// the printer shows (nor than the largest image).
int printDrawingSide(double targetSide, double deviceDpi, int pixels);
// Prints the code on one page within the printer's margins at printTargetRect; `draw` gives the
// code drawn at a side. False when nothing was printed.
bool printCodeOn(QPrinter& printer, int pixels, double dpi, const std::function<QImage(int side)>& draw);

// The preview of a document window. It owns the window's generator and renderer, feeds the
// generator with the displayed text and the error-correction level, hands each new symbol to the
// renderer after a settle delay, rates the drawn image and shows a badge, shows the rendered size,
// and serves export, copy, print and the drag-out of the code.
class ImageViewController : public QWidget, public PreviewCommands, public ImageDragViewDelegate
{
    Q_OBJECT

public:
    // Shown while nothing is observed.
    static inline const QString defaultText = QStringLiteral("Think Different");
    // Fixed part of the settle delay and the scannability delay.
    static constexpr int settleBaseMilliseconds = 200;
    static constexpr int verifyDelayMilliseconds = 1500;

    using AlertHandler = std::function<void(const QString& message, const QString& details)>;

    // One export as its writer gets it.
    struct ExportRequest
    {
        QString path;
        // "png", "jpg", "gif", "bmp", "tiff", "heic", "svg" or "pdf".
        QString fileType;
        // Raster files: pixels per side and the dpi they record.
        int side = 0;
        double dpi = 72;
        // Only where the type shows the choice (not JPEG, GIF, BMP).
        bool transparent = false;
        // Raster files: the code and design to draw again, on the export thread.
        std::shared_ptr<const RenderSnapshot> snapshot;
        // SVG and PDF: a renderer of the current design at its module size, on the main thread.
        QRDraw* vectorRenderer = nullptr;
    };
    // Writes one export; false with the reason when nothing was written. Raster exports run it on
    // the export thread, vector ones on the main thread.
    using ExportWriter = std::function<bool(const ExportRequest& request, QString* error)>;
    // The writer of every export unless a test replaces it.
    static bool writeExport(const ExportRequest& request, QString* error);

    explicit ImageViewController(QWidget* parent = nullptr);
    ~ImageViewController() override;

    // The document's displayed content, design and export settings; ends the observations of the previous ones, starts
    // them on these (each runs once at once) and gives the renderer the design. Any may be null.
    void setModelObjects(DisplayedContent* displayedContent, Customization* customization,
                         ExportSettings* exportSettings);
    DisplayedContent* displayedContent() const { return m_displayedContent; }
    Customization* customization() const { return m_customization; }
    ExportSettings* exportSettings() const { return m_exportSettings; }

    QRDraw& qrDraw() { return m_qrDraw; }
    QRGenerator& qrGenerator() { return m_qrGenerator; }
    FileProviderImageView* imageView() const { return m_imageView; }
    QLabel* validityImageView() const { return m_validityImageView; }
    QLabel* imageResolutionTextField() const { return m_imageResolutionTextField; }
    QWidget* loadingIndicator() const { return m_loadingIndicator; }
    // The badge shown; empty while there is none.
    const QString& badgeName() const { return m_badgeName; }
    bool isUpdatePending() const;
    bool isVerifyPending() const;
    // Raster exports still being drawn or written; the indicator shows meanwhile.
    bool isExporting() const { return m_exportsRunning > 0; }

    // Seconds added to the fixed 0.2 of the settle delay for the current text, level and module size.
    double updateDelay() const;

    // Device pixels per logical pixel of the screen the preview is on; the renderer draws at the
    // design's module size times it. Followed when the window moves to another screen; set here
    // for tests.
    qreal displayScale() const { return m_displayScale; }
    void setDisplayScale(qreal scale);
    // The side of the drawn code in the design's own pixels, whatever the display scale.
    qint32 drawnSide() const;

    // PreviewCommands. Each first draws a pending symbol at once and refuses, with an alert for
    // copy and print, when the current text has no symbol. A raster export is drawn again at its
    // size by a renderer of its own on the export thread (one export at a time) while the window
    // goes on; `done` is called on the main thread when the file is written or has failed.
    void exportImage(const QString& path, ExportDone done) override;
    void copyImage() override;
    void printImage() override;

    // Writes a dragged-out file; called off the main thread, so it must not touch shared state.
    using DragFileWriter = std::function<bool(const QImage& image, const QString& path, QString* error)>;

    // ImageDragViewDelegate: image data and a "QRCode.png" file, a DraggedFileMimeData. The file
    // is encoded and written on the global thread pool; its URL is handed out once it is written.
    std::unique_ptr<QMimeData> mimeDataForImageView(FileProviderImageView* view) override;

    // Test seams.
    void setAlertHandler(AlertHandler handler) { m_alert = std::move(handler); }
    void setExportWriter(ExportWriter writer) { m_exportWriter = std::move(writer); }
    void setDragFileWriter(DragFileWriter writer) { m_dragFileWriter = std::move(writer); }
    // The process-wide printer every print uses.
    static QPrinter& sharedPrinter();

protected:
    bool event(QEvent* event) override;

Q_SIGNALS:
    // After every scannability check, with its score.
    void verified(unsigned score);
    // An export began or ended.
    void exportingChanged();

private:
    void displayedTextChanged();
    void addObservers();
    void removeObservers();
    void imageDidChange();
    void drawActivityChanged();
    void updateImageResolution();
    void updateErrorCorrectionLevel();
    QString displayedText() const;
    float designPixelSize() const;
    void applyDisplayScale();
    bool isAtDisplayScale() const;
    void rendererDrewImage(const QImage& image);
    // The shown code at the design's own size: the image itself unless the screen scales it.
    QImage designImage() const;

    void didChangeQRCode();
    void updateQRCode();
    // An empty preview with the invalid badge and the reason.
    void showNoSymbol();
    // The displayed text's user-perceived characters; its UTF-16 length beyond any symbol's capacity.
    qsizetype textLength() const;
    void verifyQRCode();
    void setBadge(const QString& name);
    // Draws a pending symbol now; false, with the user-visible reason, when the text has none.
    bool handOverPendingSymbol(QString* error);
    void showAlert(const QString& message, const QString& details);
    // The request for an export to path with the current settings; nothing, with the reason, when
    // there is nothing to export or the settings are out of bounds.
    std::optional<ExportRequest> exportRequest(const QString& path, QString* error);
    void exportEnded();
    // Shown while a symbol is pending or an export runs.
    void updateLoadingIndicator();
    void dragFileWriteFailed(const QString& reason);

    QRDraw m_qrDraw;
    QRGenerator m_qrGenerator;
    FileProviderImageView* m_imageView = nullptr;
    QLabel* m_validityImageView = nullptr;
    QLabel* m_imageResolutionTextField = nullptr;
    QWidget* m_loadingIndicator = nullptr;
    QTimer* m_updateQRTimer = nullptr;
    QTimer* m_verifyQRTimer = nullptr;
    QString m_badgeName;
    qreal m_displayScale = 1;
    // The renderer's own module size, used while there is no design.
    float m_defaultPixelSize = 0;
    bool m_symbolPending = false;
    int m_exportsRunning = 0;
    // The drawn side the export resolution last followed, and whether it follows at all yet.
    qint32 m_lastDrawnSide = 0;
    bool m_followsResolution = false;

    QPointer<DisplayedContent> m_displayedContent;
    QPointer<Customization> m_customization;
    QPointer<ExportSettings> m_exportSettings;
    QList<QMetaObject::Connection> m_observations;

    AlertHandler m_alert;
    ExportWriter m_exportWriter;
    DragFileWriter m_dragFileWriter;
    std::unique_ptr<QTemporaryDir> m_dragFolder;
    // Writes still running into m_dragFolder; waited for before the folder goes.
    QList<QFuture<QString>> m_dragWrites;
    int m_dragCount = 0;
};

} // namespace wux
