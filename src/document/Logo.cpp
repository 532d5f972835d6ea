/*
 * Holds a logo's layout values and its image, and converts them to and from JSON. Image, source
 * URL and SVG data travel together in one `Value`, so a single undo step restores them as a set.
 * Bytes read from a document are kept beside the decoded image and written back unchanged, while a
 * new image is encoded on first request and cached until the value changes.
 */
#include "Logo.h"

#include "platform/JsonRecord.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>

namespace wux {

namespace {

const QString kSize = QStringLiteral("size");
const QString kOverlayLayoutType = QStringLiteral("overlayLayoutType");
const QString kBorder = QStringLiteral("border");
const QString kImage = QStringLiteral("image");
const QString kSvgDocument = QStringLiteral("svgDocument");

QByteArray encodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "tiff") == 0)
        writer.setCompression(1); // LZW
    if (!writer.write(image))
        return {};
    return bytes;
}

// The SVG document of a local file whose extension is exactly "svg"; none otherwise.
SvgDocument svgDocumentAt(const QUrl& url)
{
    // The suffix comparison is case-sensitive, so "logo.SVG" yields no SVG document.
    if (url.isEmpty() || !url.isLocalFile() || QFileInfo(url.path()).suffix() != QLatin1String("svg"))
        return {};
    if (auto parsed = SvgDocument::fromFile(url.toLocalFile()))
        return *parsed;
    return {};
}

QImage boundedImage(const QImage& image)
{
    // Only larger images are scaled, never smaller ones. One twice as wide as high ends at the
    // maximum width and half of it in height.
    if (image.isNull() || std::max(image.width(), image.height()) <= Logo::maximumImageSide)
        return image;
    return image.scaled(Logo::maximumImageSide, Logo::maximumImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

Logo::Logo(QObject* parent)
    : DesignObject(parent)
{
}

Logo::~Logo() = default;

void Logo::setSize(qint64 size)
{
    store(m_size, size, &Logo::setSize, &Logo::sizeChanged, tr("Change Logo Size"));
}

void Logo::setBorder(qint64 border)
{
    store(m_border, border, &Logo::setBorder, &Logo::borderChanged);
}

void Logo::setOverlayLayoutType(qint64 type)
{
    store(m_overlayLayoutType, type, &Logo::setOverlayLayoutType, &Logo::overlayLayoutTypeChanged,
          tr("Change Logo Layout"));
}

void Logo::setImage(const QImage& image)
{
    Value value = m_value;
    // The empty second member drops the stored bytes of the former image; otherwise `imageData`
    // would go on returning them. URL and SVG document stay as they were.
    value.image = {boundedImage(image), {}};
    setValue(value);
}

void Logo::setValue(const Value& value)
{
    const Value previous = m_value;
    m_value = value;
    // The cache belongs to the former image and must go with it, also when undo brings an older
    // value back through here.
    m_encodedImageCache.clear();
    registerUndo(&Logo::setValue, previous, tr("Change Logo Image"));
    Q_EMIT imageChanged();
    if (!(previous.svgDocument == m_value.svgDocument))
        Q_EMIT svgDocumentChanged();
}

void Logo::setSvgDocument(const SvgDocument& document)
{
    // Replaces the document without an undo step. Clearing the unreadable bytes keeps `encode`
    // from writing them when the new document is null.
    m_value.svgDocument = document;
    m_value.unreadableSvgData.clear();
    Q_EMIT svgDocumentChanged();
}

void Logo::setImage(const QImage& image, const QUrl& url)
{
    beginUndoGroup();
    // A URL that gives no SVG document puts a null one here, so the former logo's SVG does not
    // survive beside the new image.
    setValue({{boundedImage(image), {}}, url, svgDocumentAt(url), {}});
    // Set after `setValue`, which registers its own "Change Logo Image" name within the same
    // group.
    setUndoActionName(tr("Add Logo Image"));
    endUndoGroup();
}

void Logo::removeImage()
{
    beginUndoGroup();
    setValue({});
    setUndoActionName(tr("Remove Logo Image"));
    endUndoGroup();
}

QByteArray Logo::imageData() const
{
    const StoredImage& stored = m_value.image;
    // Original bytes come first, so a loaded image is saved again without being re-encoded, even
    // if it could not be decoded.
    if (!stored.data.isEmpty())
        return stored.data;
    if (stored.image.isNull())
        return {};
    if (m_encodedImageCache.isEmpty()) {
        m_encodedImageCache = encodeImage(stored.image, "tiff");
        // Without the TIFF writer the logo is kept as PNG rather than lost.
        if (m_encodedImageCache.isEmpty())
            m_encodedImageCache = encodeImage(stored.image, "png");
    }
    return m_encodedImageCache;
}

json::Object Logo::encode() const
{
    json::Object object {
        {kSize, json::Value(m_size)},
        {kOverlayLayoutType, json::Value(m_overlayLayoutType)},
        {kBorder, json::Value(m_border)},
    };
    const QByteArray image = imageData();
    // Without an image the key is still written, as null, whereas the SVG key below is left out
    // when there is nothing to store.
    object.emplace_back(kImage, image.isEmpty() ? json::Value() : json::Value::fromData(image));
    if (!m_value.svgDocument.isNull())
        object.emplace_back(kSvgDocument, json::Value::fromData(m_value.svgDocument.xmlData()));
    else if (!m_value.unreadableSvgData.isEmpty())
        object.emplace_back(kSvgDocument, json::Value::fromData(m_value.unreadableSvgData));
    return object;
}

std::unique_ptr<Logo> Logo::decode(JsonRecord& record)
{
    auto logo = std::make_unique<Logo>();
    logo->m_size = record.integer(kSize).value_or(60);
    logo->m_border = record.integer(kBorder).value_or(0);
    logo->m_overlayLayoutType = record.integer(kOverlayLayoutType).value_or(0);
    // SVG data that does not parse is kept raw, so that saving the document again does not lose
    // it.
    if (const auto svg = record.data(kSvgDocument)) {
        if (auto document = SvgDocument::fromData(*svg))
            logo->m_value.svgDocument = *document;
        else
            logo->m_value.unreadableSvgData = *svg;
    }
    if (const auto image = record.data(kImage))
        logo->m_value.image = {QImage::fromData(*image), *image};
    if (record.failed())
        return nullptr;
    return logo;
}

} // namespace wux
