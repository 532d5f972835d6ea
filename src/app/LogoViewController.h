#pragma once

#include "ImageDropView.h"
#include "LogoImageView.h"
#include "shortening/ProgressIndicator.h"
#include "editors/BaseViewController.h"

#include <QByteArray>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QMimeData;

namespace wux {

class Customization;
class SVGRenderer;

// The pane of the customisation tab through which the code gets its logo: a file chosen in the
// open panel (double-click the pane, Space in the well) or dropped on the well, or image data
// dropped there. Each file is read off the main thread (SVG through the rasteriser the setting
// "SVGRenderingUseLegacy" names at each load); a logo read becomes the design's logo, with the
// error correction raised to H, as one undo step. A spinner turns while any load runs. Failures
// only write a diagnostic line: the logo and the level stay as they were.
class LogoViewController : public BaseViewController, public ImageDropViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(wux::Customization* customization READ customization)

public:
    // One thing a drag brings: a local file, or image data of a type.
    struct DraggingItem
    {
        QUrl fileUrl;
        QByteArray data;
        QString mimeType;
    };
    using ItemHandler = std::function<void(const DraggingItem& item, bool& stop)>;

    explicit LogoViewController(QWidget* parent = nullptr);
    ~LogoViewController() override;

    // The design of the represented model, looked up on every call; null without a model.
    Customization* customization() const;

    // Whether any load is under way.
    bool isLoading() const { return m_loads > 0; }

    // Shows the open panel (window-modal; one at a time) and loads the file chosen.
    void openImageWithDialog();
    // The panel while it is open.
    QFileDialog* openPanel() const { return m_openPanel; }

    // Loads one file: "svg" (exactly) through the SVG rasteriser, anything else read on a worker
    // thread; ends in finishLoading. The caller has counted the load.
    void loadImage(const QUrl& url);

    // The image data types and the types of files the pane reads.
    static const QStringList& readableImageMimeTypes();
    // The open panel's file-name patterns of those types.
    static QStringList readableImageNamePatterns();
    // Whether a local file is one the pane reads, by its content or its name.
    static bool isReadableImageFile(const QString& path);
    // Calls `handler` for every local image file the drag carries, in its order, or, when it
    // carries none, for the first image data it holds. Remote addresses are never taken.
    static void enumerateImageItems(const QMimeData* mimeData, const ItemHandler& handler);

    // The folder "LogoTemp" of the temporary folder, made on first use, into which dropped image
    // data is written, each drop in a fresh folder of its own. A folder of that name that is not
    // the user's own private folder is not used: a private folder of its own takes its place.
    QString destinationFolder();

    Qt::DropAction draggingEnteredForImageDropView(ImageDropView* view, const QDropEvent* sender) override;
    bool performDragOperationForImageDropView(ImageDropView* view, const QDropEvent* sender) override;

    ImageDropView* imageDropView() const { return m_imageDropView; }
    LogoImageView* imageView() const { return m_imageView; }
    ProgressIndicator* progressIndicator() const { return m_progressIndicator; }
    // The rasteriser of the SVG load under way; null when none runs.
    SVGRenderer* svgLoader() const { return m_svgLoader.get(); }

Q_SIGNALS:
    void isLoadingChanged();
    // A load ended, whatever its outcome; for observers of the pane.
    void loadFinished();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void loadSVG(const QUrl& url);
    // Hands the result to the document; always after the current event-loop turn.
    void finishLoading(const QImage& image, const QUrl& url);
    void handleDraggingItem(const DraggingItem& item);
    void imageHasChanged(LogoImageView* sender);

    void beginLoad();
    void endLoad();

    QPointer<ImageDropView> m_imageDropView;
    QPointer<LogoImageView> m_imageView;
    QPointer<ProgressIndicator> m_progressIndicator;
    QPointer<QFileDialog> m_openPanel;
    // Loads under way: dropped items, chosen files.
    int m_loads = 0;
    QString m_destinationFolder;
    // The rasteriser of the SVG load under way, and the count of SVG loads started; a result of
    // an earlier one is dropped.
    std::unique_ptr<SVGRenderer> m_svgLoader;
    quint64 m_svgGeneration = 0;
    // Where the open panel starts: the folder of the file last chosen.
    QString m_lastFolder;
};

} // namespace wux
