/*
 * Reads a logo file and turns it into a bitmap. The first bytes of the file, not its name, choose
 * between Poppler, libspectre, libheif and Qt's readers. A decoder returns pixels, a page that can
 * still be drawn at a chosen size, or an error. loadLogoImage takes the size of that result,
 * enlarges or shrinks it for some extensions, reduces it to whole pixels and then draws the page
 * or resamples the image. Loading and drawing PostScript share one process-wide lock.
 */
#include "LogoImageLoader.h"

#include "platform/Diagnostics.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <libheif/heif.h>
#include <libspectre/spectre.h>
#include <poppler-qt6.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// Reads the text as Latin-1 and does not translate it, unlike writerText.
QString loaderText(const char* text)
{
    return QString::fromLatin1(text);
}

// Each side is tested alone, which bounds a bitmap to the square of largestLogoSide.
bool isAllowedSide(int side)
{
    return side > 0 && side <= largestLogoSide;
}

// --- PDF ------------------------------------------------------------------------------------------

class PdfPage final : public LogoPage
{
public:
    // Takes over both objects; the document has to stay alive for as long as the page is drawn.
    PdfPage(std::unique_ptr<Poppler::Document> document, std::unique_ptr<Poppler::Page> page)
        : m_document(std::move(document))
        , m_page(std::move(page))
    {
    }

    // In points, 72 to the inch, which is why the resolution in render is built on 72.
    QSizeF size() const override { return m_page->pageSizeF(); }

    // Each axis gets its own resolution: a page of 612 by 792 points drawn at 306 by 396 pixels
    // uses 36 dpi both ways. Neither page side may be zero, as both are divisors; loadLogoImage
    // obtains its pixel size from redrawPixelSize first, which refuses such a page.
    QImage render(const QSize& pixels) const override
    {
        const QSizeF points = size();
        // The resolution that maps the page onto exactly the bitmap; the crop keeps poppler's own
        // rounding of the page's pixel size out of the result.
        return m_page->renderToImage(72.0 * pixels.width() / points.width(), 72.0 * pixels.height() / points.height(),
                                     0, 0, pixels.width(), pixels.height());
    }

private:
    // Members are destroyed in reverse order, so the page goes before the document it came from.
    // Keep this order.
    std::unique_ptr<Poppler::Document> m_document;
    std::unique_ptr<Poppler::Page> m_page;
};

DecodedLogo decodePdf(const QString& path)
{
    // Poppler's complaints about a damaged file are diagnostics like ours.
    static const bool routed = [] {
        // The handler is global to Poppler, so it is installed once, before the first document is
        // loaded.
        Poppler::setDebugErrorFunction(
            [](const QString& message, const QVariant&) { writeDiagnosticLine(u"PDF logo: "_s + message); }, {});
        return true;
    }();
    (void)routed;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // A file that needs a password loads but stays locked, and is reported like a damaged one.
    if (!document || document->isLocked())
        return {{}, {}, loaderText("not a readable PDF file")};
    if (document->numPages() < 1)
        return {{}, {}, loaderText("the PDF file has no page")};
    std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return {{}, {}, loaderText("the first page of the PDF file cannot be read")};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // A transparent page, as a logo over the code wants it.
    document->setRenderHint(Poppler::Document::IgnorePaperColor);
    // No pixels yet: the page is kept so that it can be drawn sharply at its final size.
    return {{}, std::make_shared<PdfPage>(std::move(document), std::move(page)), {}};
}

// --- PostScript -----------------------------------------------------------------------------------

// Ghostscript runs one interpreter at a time in a process.
std::mutex& ghostscriptMutex()
{
    // Not recursive. decodePostScript and PostScriptPage::render both take it, so neither may be
    // called while it is held.
    static std::mutex mutex;
    return mutex;
}

// These deleters free libspectre's C objects on every early return; unique_ptr skips them for
// null.
struct SpectreDocumentFree
{
    void operator()(SpectreDocument* document) const { spectre_document_free(document); }
};
struct SpectrePageFree
{
    void operator()(SpectrePage* page) const { spectre_page_free(page); }
};
struct SpectreRenderContextFree
{
    void operator()(SpectreRenderContext* context) const { spectre_render_context_free(context); }
};

// libspectre starts Ghostscript with -dSAFER, so a file cannot open, write or delete other files,
// nor run commands.
class PostScriptPage final : public LogoPage
{
public:
    // The size was measured by decodePostScript, so size() needs neither the lock nor Ghostscript.
    PostScriptPage(std::unique_ptr<SpectreDocument, SpectreDocumentFree> document, QSize size)
        : m_document(std::move(document))
        , m_size(size)
    {
    }

    QSizeF size() const override { return m_size; }

    // A page of 200 by 100 points asked for at 400 by 200 pixels is scaled by 2.00125 and 2.0025,
    // which makes 400.25 by 200.25 pixels before libspectre rounds.
    QImage render(const QSize& pixels) const override
    {
        // Declared first, so the lock is released only after the page and the context below are
        // freed.
        std::lock_guard lock(ghostscriptMutex());
        std::unique_ptr<SpectrePage, SpectrePageFree> page(spectre_document_get_page(m_document.get(), 0));
        std::unique_ptr<SpectreRenderContext, SpectreRenderContextFree> context(spectre_render_context_new());
        if (!page || !context)
            return {};
        // libspectre rounds the scaled page to whole pixels itself; a quarter pixel more makes its
        // bitmap at least `pixels` large whichever way it rounds, and the rows are cut to size.
        spectre_render_context_set_scale(context.get(), (pixels.width() + 0.25) / m_size.width(),
                                         (pixels.height() + 0.25) / m_size.height());
        // Four bits smooth the graphics and two the text.
        spectre_render_context_set_antialias_bits(context.get(), 4, 2);
        unsigned char* data = nullptr;
        int rowLength = 0;
        spectre_page_render(page.get(), context.get(), &data, &rowLength);
        // The buffer comes from malloc and belongs to the caller. It is owned before the status
        // check, so a failed render frees it too.
        std::unique_ptr<unsigned char, decltype(&std::free)> owned(data, &std::free);
        // rowLength is in bytes. A row shorter than the requested width would make the copy below
        // read past its end.
        if (spectre_page_status(page.get()) != SPECTRE_STATUS_SUCCESS || !data || rowLength < pixels.width() * 4)
            return {};
        // Rows of 32-bit pixels, blue first: Qt's RGB32 on this byte order.
        QImage rendered(pixels, QImage::Format_RGB32);
        if (rendered.isNull())
            return {};
        // For 400 pixels, 1600 bytes of each row are copied, however long the source row is. Extra
        // columns on the right and extra rows at the bottom are left out.
        for (int y = 0; y < pixels.height(); ++y)
            std::memcpy(rendered.scanLine(y), data + std::size_t(y) * std::size_t(rowLength),
                        std::size_t(pixels.width()) * 4);
        // RGB32 has no alpha, so a PostScript logo is opaque, while a PDF page is drawn without
        // its paper.
        return rendered;
    }

private:
    std::unique_ptr<SpectreDocument, SpectreDocumentFree> m_document;
    QSize m_size;
};

DecodedLogo decodePostScript(const QString& path)
{
    // Held until return, so loading and measuring cannot overlap with another page being drawn.
    std::lock_guard lock(ghostscriptMutex());
    std::unique_ptr<SpectreDocument, SpectreDocumentFree> document(spectre_document_new());
    if (!document)
        return {{}, {}, loaderText("Ghostscript cannot be started")};
    spectre_document_load(document.get(), QFile::encodeName(path).constData());
    if (spectre_document_status(document.get()) != SPECTRE_STATUS_SUCCESS ||
        spectre_document_get_n_pages(document.get()) < 1)
        return {{}, {}, loaderText("not a readable PostScript file")};
    int width = 0;
    int height = 0;
    {
        // The inner block frees the page before the document is handed to PostScriptPage.
        std::unique_ptr<SpectrePage, SpectrePageFree> page(spectre_document_get_page(document.get(), 0));
        if (!page)
            return {{}, {}, loaderText("the first page of the PostScript file cannot be read")};
        spectre_page_get_size(page.get(), &width, &height);
    }
    if (width < 0 || height < 0)
        return {{}, {}, loaderText("the PostScript page has no size")};
    return {{}, std::make_shared<PostScriptPage>(std::move(document), QSize(width, height)), {}};
}

// --- HEIF -----------------------------------------------------------------------------------------

struct HeifContextFree
{
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleFree
{
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageFree
{
    void operator()(heif_image* image) const { heif_image_release(image); }
};

DecodedLogo decodeHeif(const QString& path)
{
    static const bool initialised = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
    // Copies libheif's message into a QString, so the result does not depend on the context, which
    // is freed on return.
    const auto failure = [](const heif_error& error) {
        return DecodedLogo {{}, {}, loaderText("not a readable HEIF file: ") + QString::fromUtf8(error.message)};
    };
    std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    heif_error error = heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr);
    if (error.code != heif_error_Ok)
        return failure(error);
    heif_image_handle* rawHandle = nullptr;
    if (error = heif_context_get_primary_image_handle(context.get(), &rawHandle); error.code != heif_error_Ok)
        return failure(error);
    std::unique_ptr<heif_image_handle, HeifHandleFree> handle(rawHandle);
    // The size is known from the file's header, so an oversized image is turned away before any
    // pixels are decoded.
    if (!isAllowedSide(heif_image_handle_get_width(handle.get())) ||
        !isAllowedSide(heif_image_handle_get_height(handle.get())))
        return {{}, {}, loaderText("the image is empty or larger than the largest logo")};
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    if (error.code != heif_error_Ok)
        return failure(error);
    std::unique_ptr<heif_image, HeifImageFree> image(rawImage);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // Checked again on the decoded plane, because these are the numbers that size the copy below.
    if (!plane || !isAllowedSide(width) || !isAllowedSide(height))
        return {{}, {}, loaderText("the HEIF image has no pixels")};
    QImage decoded(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (decoded.isNull())
        return {{}, {}, loaderText("no memory for the image")};
    // Only the pixel bytes of a row are copied, since libheif's stride and QImage's row length may
    // differ. The QImage owns its copy, so the libheif objects can go on return.
    const std::size_t rowBytes = std::size_t(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        std::memcpy(decoded.scanLine(y), plane + std::size_t(y) * std::size_t(stride), rowBytes);
    return {decoded, {}, {}};
}

// --- Qt's readers ---------------------------------------------------------------------------------

DecodedLogo decodeWithQt(const QString& path)
{
    QImageReader reader(path);
    // A JPEG named logo.png is read as the JPEG it is.
    reader.setDecideFormatFromContent(true);
    // A photo stands as its camera meant it to.
    reader.setAutoTransform(true);
    // Refuses an oversized image before it is decoded. Some formats give no size in advance, which
    // is why the sides are tested again after reading. A camera rotation may swap the sides, but
    // both have the same limit.
    if (const QSize size = reader.size();
        size.isValid() && (!isAllowedSide(size.width()) || !isAllowedSide(size.height())))
        return {{}, {}, loaderText("the image is empty or larger than the largest logo")};
    // Room for the largest logo bitmap at four bytes a pixel.
    reader.setAllocationLimit(int((qint64(largestLogoSide) * largestLogoSide * 4) >> 20));
    // The limit set above is in megabytes, hence the shift by 20; an image that needs more comes
    // back null.
    QImage image = reader.read();
    if (image.isNull())
        return {{}, {}, reader.errorString()};
    if (!isAllowedSide(image.width()) || !isAllowedSide(image.height()))
        return {{}, {}, loaderText("the image is larger than the largest logo")};
    return {image, {}, {}};
}

// Other is not an error: it leaves the file to Qt's readers.
enum class Content { Pdf, PostScript, Heif, Other };

// A file that cannot be opened counts as Other, so that Qt's reader supplies the error text.
Content contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Content::Other;
    // A shorter file simply gives fewer bytes. The PDF mark is looked for anywhere in them and
    // before the other tests, so it wins over a PostScript start.
    const QByteArray head = file.read(1024);
    // Readers accept a PDF header a little way into the file.
    if (head.contains("%PDF-"))
        return Content::Pdf;
    // PostScript text, or an EPS with the binary header of DOS files.
    if (head.startsWith("%!PS") || head.startsWith("\xC5\xD0\xD3\xC6"))
        return Content::PostScript;
    // Only a type libheif says it supports is taken; an unsupported or uncertain one goes on to
    // Qt's readers.
    if (heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size())) ==
        heif_filetype_yes_supported)
        return Content::Heif;
    return Content::Other;
}

} // namespace

LogoPage::~LogoPage() = default;

// Points for a page, pixels for an image. loadLogoImage treats both as pixels, so one point
// becomes one pixel unless the size is scaled.
QSizeF DecodedLogo::size() const
{
    if (page)
        return page->size();
    return image.size();
}

// Fractions are cut, not rounded: 100.9 gives 100, while 0.99 is refused. A side may exceed
// largestLogoSide by a fraction, since cutting brings it back to the limit. The range is tested
// first because converting an out-of-range double to int is undefined.
std::optional<QSize> redrawPixelSize(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1 || width >= largestLogoSide + 1 ||
        height >= largestLogoSide + 1)
        return std::nullopt;
    return QSize(int(std::trunc(width)), int(std::trunc(height)));
}

QImage redrawImage(const QImage& source, double width, double height)
{
    const std::optional<QSize> pixels = redrawPixelSize(width, height);
    if (!pixels || source.isNull())
        return {};
    QImage bitmap(*pixels, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    // A new QImage holds undefined pixels until it is filled.
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    // Source mode copies colour and alpha as they are instead of blending them with what is
    // already there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(*pixels)), source);
    // The painter must let go of the bitmap before it is returned.
    painter.end();
    return bitmap;
}

DecodedLogo decodeLogoFile(const QString& path)
{
    // A folder is refused here as well, and a link is followed to its file.
    if (!QFileInfo(path).isFile())
        return {{}, {}, loaderText("no such file")};
    switch (contentOf(path)) {
    case Content::Pdf:
        return decodePdf(path);
    case Content::PostScript:
        return decodePostScript(path);
    case Content::Heif:
        return decodeHeif(path);
    case Content::Other:
        break;
    }
    return decodeWithQt(path);
}

// A null image means failure, with the reason in *error if one was given; on success *error is
// left alone.
QImage loadLogoImage(const QString& path, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    const DecodedLogo decoded = decodeLogoFile(path);
    if (!decoded.ok())
        return fail(decoded.error);

    // The extension decides only about scaling, the content about decoding. A PDF page of 200 by
    // 100 points named logo.ai is therefore drawn at 200 by 100 pixels.
    const QString extension = QFileInfo(path).suffix();
    const QSizeF size = decoded.size();
    double width = size.width();
    double height = size.height();
    if (extension == u"eps" || extension == u"pdf") {
        // The shorter side is set exactly, so that no rounding of the factor costs it a pixel.
        if (width > 0 && height > 0 && width <= height) {
            // The longer side comes first, since it needs the old width: a page of 100 by 200 ends
            // with a height of twice redrawnLogoShorterSide. Swapping the two lines would make the
            // factor 1.
            height *= redrawnLogoShorterSide / width;
            width = redrawnLogoShorterSide;
        } else if (width > 0 && height > 0) {
            // Again the longer side first, while height still holds the page's own value.
            width *= redrawnLogoShorterSide / height;
            height = redrawnLogoShorterSide;
        }
    }
    // Tested after scaling, so a very long, narrow page whose longer side outgrows the limit is
    // refused, not shrunk.
    const std::optional<QSize> pixels = redrawPixelSize(width, height);
    if (!pixels)
        return fail(loaderText("the image has an empty side or is larger than the largest logo"));
    // A page is drawn at its final size and never resampled. An image that already has the right
    // size is passed on with its format unchanged, and only the rest are redrawn.
    QImage image;
    if (decoded.page)
        image = decoded.page->render(*pixels);
    else if (*pixels == decoded.image.size())
        image = decoded.image;
    else
        image = redrawImage(decoded.image, width, height);
    // Reached when a page fails to render or there is no memory for the bitmap.
    if (image.isNull())
        return fail(loaderText("the image cannot be drawn"));
    return image;
}

} // namespace wux
