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
    const QImage& image() const { return m_image.image; }
    const SvgDocument& svgDocument() const { return m_svgDocument; }
    qint64 overlayLayoutType() const { return m_overlayLayoutType; }
    const QUrl& imageUrl() const { return m_imageUrl; }

    void setSize(qint64 size);
    void setBorder(qint64 border);
    void setImage(const QImage& image);
    void setOverlayLayoutType(qint64 type);
    // A plain store: no undo step.
    void setSvgDocument(const SvgDocument& document);

    // Adds a logo loaded from `url` as one undo step named "Add Logo Image"; a URL whose extension
    // is exactly "svg" also loads its SVG document.
    void setImage(const QImage& image, const QUrl& url);
    // Removes the image, its URL and its SVG document as one undo step named "Remove Logo Image".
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

    void setStoredImage(const StoredImage& stored);
    void setImageUrl(const QUrl& url);
    QByteArray imageData() const;

    qint64 m_size = 60;
    qint64 m_border = 0;
    StoredImage m_image;
    mutable QByteArray m_encodedImageCache;
    QUrl m_imageUrl;
    SvgDocument m_svgDocument;
    // Stored SVG bytes that are no well-formed XML; written back while no document replaces them.
    QByteArray m_unreadableSvgData;
    qint64 m_overlayLayoutType = 0;
};

} // namespace wux
