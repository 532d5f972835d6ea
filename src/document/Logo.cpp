#include "Logo.h"

#include "platform/JsonRecord.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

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
    setStoredImage({image, {}});
}

void Logo::setStoredImage(const StoredImage& stored)
{
    const StoredImage previous = m_image;
    m_image = stored;
    m_encodedImageCache.clear();
    registerUndo(&Logo::setStoredImage, previous, tr("Change Logo Image"));
    Q_EMIT imageChanged();
}

void Logo::setSvgDocument(const SvgDocument& document)
{
    m_svgDocument = document;
    m_unreadableSvgData.clear();
    Q_EMIT svgDocumentChanged();
}

void Logo::setImageUrl(const QUrl& url)
{
    m_imageUrl = url;
    SvgDocument document;
    if (!url.isEmpty() && QFileInfo(url.path()).suffix() == QLatin1String("svg") && url.isLocalFile()) {
        if (auto parsed = SvgDocument::fromFile(url.toLocalFile()))
            document = *parsed;
    }
    setSvgDocument(document);
}

void Logo::setImage(const QImage& image, const QUrl& url)
{
    beginUndoGroup();
    setImage(image);
    setImageUrl(url);
    setUndoActionName(tr("Add Logo Image"));
    endUndoGroup();
}

void Logo::removeImage()
{
    beginUndoGroup();
    setImage(QImage());
    setImageUrl(QUrl());
    setUndoActionName(tr("Remove Logo Image"));
    endUndoGroup();
}

QByteArray Logo::imageData() const
{
    if (!m_image.data.isEmpty())
        return m_image.data;
    if (m_image.image.isNull())
        return {};
    if (m_encodedImageCache.isEmpty()) {
        m_encodedImageCache = encodeImage(m_image.image, "tiff");
        // Without the TIFF writer the logo is kept as PNG rather than lost.
        if (m_encodedImageCache.isEmpty())
            m_encodedImageCache = encodeImage(m_image.image, "png");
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
    object.emplace_back(kImage, image.isEmpty() ? json::Value() : json::Value::fromData(image));
    if (!m_svgDocument.isNull())
        object.emplace_back(kSvgDocument, json::Value::fromData(m_svgDocument.xmlData()));
    else if (!m_unreadableSvgData.isEmpty())
        object.emplace_back(kSvgDocument, json::Value::fromData(m_unreadableSvgData));
    return object;
}

std::unique_ptr<Logo> Logo::decode(JsonRecord& record)
{
    auto logo = std::make_unique<Logo>();
    logo->m_size = record.integer(kSize).value_or(60);
    logo->m_border = record.integer(kBorder).value_or(0);
    logo->m_overlayLayoutType = record.integer(kOverlayLayoutType).value_or(0);
    if (const auto svg = record.data(kSvgDocument)) {
        if (auto document = SvgDocument::fromData(*svg))
            logo->m_svgDocument = *document;
        else
            logo->m_unreadableSvgData = *svg;
    }
    if (const auto image = record.data(kImage))
        logo->m_image = {QImage::fromData(*image), *image};
    if (record.failed())
        return nullptr;
    return logo;
}

} // namespace wux
