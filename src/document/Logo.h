#pragma once

#include "DesignObject.h"
#include "SvgDocument.h"
#include "platform/OrderedJson.h"

#include <QImage>
#include <QUrl>

#include <memory>

namespace wux {

class JsonRecord;

// The logo placed in the code: the image, its size in percent, its layout over, into or under the
// modules, and the SVG document of a logo that came from an SVG file.
class Logo : public DesignObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(qint64 border READ border WRITE setBorder NOTIFY borderChanged)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(wux::SvgDocument svgDocument READ svgDocument WRITE setSvgDocument NOTIFY svgDocumentChanged)
    Q_PROPERTY(
        qint64 overlayLayoutType READ overlayLayoutType WRITE setOverlayLayoutType NOTIFY overlayLayoutTypeChanged)

public:
    explicit Logo(QObject* parent = nullptr);
    ~Logo() override;

    qint64 size() const { return m_size; }
    qint64 border() const { return m_border; }
    const QImage& image() const { return m_value.image.image; }
    const SvgDocument& svgDocument() const { return m_value.svgDocument; }
    qint64 overlayLayoutType() const { return m_overlayLayoutType; }
    const QUrl& imageUrl() const { return m_value.url; }

    // A logo image is kept at most this many pixels on its longer side: far beyond any drawn size,
    // and small enough that the document holding it can always be read again.
    static constexpr int maximumImageSide = 4096;

    void setSize(qint64 size);
    void setBorder(qint64 border);
    // Replaces the image only; a larger one is scaled down to `maximumImageSide`. Its undo step
    // brings back the whole previous logo value.
    void setImage(const QImage& image);
    void setOverlayLayoutType(qint64 type);
    // A plain store: no undo step.
    void setSvgDocument(const SvgDocument& document);

    // Adds a logo loaded from `url` as one undo step named "Add Logo Image"; a URL whose extension
    // is exactly "svg" also loads its SVG document. Undo brings back the previous image, URL and SVG
    // document together.
    void setImage(const QImage& image, const QUrl& url);
    // Removes the image, its URL and its SVG document as one undo step named "Remove Logo Image",
    // whose undo brings all three back.
    void removeImage();

    json::Object encode() const;
    // Nothing when a key holds a value of the wrong type; data that is no image or no XML gives
    // no image or no document, and its bytes are kept and written back unchanged.
    static std::unique_ptr<Logo> decode(JsonRecord& record);

Q_SIGNALS:
    void sizeChanged();
    void borderChanged();
    void imageChanged();
    void svgDocumentChanged();
    void overlayLayoutTypeChanged();

private:
    // The image with the bytes it is stored as: the bytes it was read from, or its encoding once
    // made. Bytes without an image are data that no image format reads.
    struct StoredImage
    {
        QImage image;
        QByteArray data;
    };

    // The image, the address it came from and its SVG document are one value: undo restores them
    // together, so the SVG export never pairs one logo's source with another's picture.
    struct Value
    {
        StoredImage image;
        QUrl url;
        SvgDocument svgDocument;
        // Stored SVG bytes that are no well-formed XML; written back while no document replaces them.
        QByteArray unreadableSvgData;
    };

    void setValue(const Value& value);
    QByteArray imageData() const;

    qint64 m_size = 60;
    qint64 m_border = 0;
    Value m_value;
    mutable QByteArray m_encodedImageCache;
    qint64 m_overlayLayoutType = 0;
};

} // namespace wux
