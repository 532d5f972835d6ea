/*
 * Loads an SVG logo, rewrites its text without scripts and outside links, and rasterises it on a
 * pool thread. render() parses the file and works out the pixel size on the calling thread, then
 * gives copies of the text and size to the worker, whose image comes back through a queued call to
 * finish(). A generation number, raised by each render(), ties a result to its request, so a late
 * image from a replaced call is dropped. Failures found before the worker starts go through
 * finish() too, with a null image.
 */
#include "SVGRenderer.h"

#include "document/SvgDocument.h"
#include "platform/Diagnostics.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "LogoImageLoader.h"

#include <charconv>
#include <cmath>

namespace wux {

using namespace Qt::StringLiterals;

namespace {

// The readers here run without namespace processing, so prefixes are still part of the names:
// "xlink:href" gives "href".
QStringView localName(QStringView qualifiedName)
{
    const qsizetype colon = qualifiedName.lastIndexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

// The number a text begins with, read as a single-precision number: leading white space skipped,
// trailing text (a unit, a per-cent sign) ignored; 0 when the text does not begin with a number.
double leadingNumber(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    QByteArray latin = text.mid(start).toLatin1();
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    // std::from_chars accepts a minus sign but no plus, so a plus is skipped by hand. "+-5" is
    // refused here, since the rest alone would be read as -5.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && *begin == '-')
            return 0;
    }
    float value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    (void)stop;
    // from_chars also reads "inf" and "nan" as numbers, and the finite test turns those into 0. A
    // value out of float range arrives as an error.
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    return double(value);
}

// A reference that stays inside the document: a fragment of it, or data carried in the link.
bool isInnerReference(QStringView value)
{
    const QStringView trimmed = value.trimmed();
    return trimmed.startsWith(u'#') || trimmed.startsWith(u"data:", Qt::CaseInsensitive);
}

// The numbers serve the pixel size, the texts the rewritten XML. A null text is distinct from an
// empty one: it means the file's own attribute is kept.
struct RootSize
{
    double width = 0;
    double height = 0;
    // Texts the root's "width" and "height" attributes are given; null: left as they are.
    QString widthText;
    QString heightText;
};

// The width and height of the root element, and the attributes to set.
RootSize rootSize(const QXmlStreamAttributes& attributes)
{
    // A missing attribute reads as "0", so it takes the same path as one without a usable number.
    const auto text = [&attributes](const QString& name) {
        return attributes.hasAttribute(name) ? attributes.value(name).toString() : u"0"_s;
    };
    RootSize size {leadingNumber(text(u"width"_s)), leadingNumber(text(u"height"_s)), {}, {}};
    // Negative values pass here and are refused later by renderPixelSize().
    if (size.width != 0 && size.height != 0)
        return size;
    // Numbers in a viewBox may be parted by spaces, commas or both: "0 0 24,12" gives four pieces,
    // and the last two make the size 24 by 12.
    QStringList pieces;
    for (const QString& spaced : text(u"viewBox"_s).split(u' ', Qt::SkipEmptyParts))
        pieces += spaced.split(u',', Qt::SkipEmptyParts);
    if (pieces.size() == 4) {
        size = {leadingNumber(pieces[2]), leadingNumber(pieces[3]), pieces[2], pieces[3]};
    }
    // Both sides are replaced even if one was usable: width="100" with neither height nor viewBox
    // ends as 300 by 300.
    if (size.width == 0 || size.height == 0)
        size = {300, 300, u"300"_s, u"300"_s};
    return size;
}

// The root element's attributes with the width and height set, and without outside references.
void writeRootAttributes(QXmlStreamWriter& out, const QXmlStreamAttributes& attributes, const RootSize& size)
{
    bool wroteWidth = false;
    bool wroteHeight = false;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QString name = attribute.qualifiedName().toString();
        if (name == u"width" && !size.widthText.isNull()) {
            out.writeAttribute(name, size.widthText);
            wroteWidth = true;
        } else if (name == u"height" && !size.heightText.isNull()) {
            out.writeAttribute(name, size.heightText);
            wroteHeight = true;
        } else if (localName(name) != u"href" || isInnerReference(attribute.value())) {
            out.writeAttribute(name, attribute.value().toString());
        }
    }
    // The loop could only replace attributes that were present; a side taken from the viewBox or
    // the default is added here.
    if (!size.widthText.isNull() && !wroteWidth)
        out.writeAttribute(u"width"_s, size.widthText);
    if (!size.heightText.isNull() && !wroteHeight)
        out.writeAttribute(u"height"_s, size.heightText);
}

struct ParsedSvg
{
    QByteArray xml;
    RootSize size;
};

// Namespaces are kept as written (prefixes and declarations are plain names and attributes), so
// the text written is the text read, less what is left out. The reader loads no external entity.
std::optional<ParsedSvg> parseSvgData(const QByteArray& data)
{
    // The first pass reads to the end, so malformed text is refused before anything is written,
    // and the root's size is known when the second pass writes the root's start tag.
    QXmlStreamReader first(data);
    first.setNamespaceProcessing(false);
    std::optional<RootSize> size;
    while (!first.atEnd()) {
        if (first.readNext() == QXmlStreamReader::StartElement && !size) {
            if (localName(first.qualifiedName()) != u"svg")
                return std::nullopt;
            size = rootSize(first.attributes());
        }
    }
    if (first.hasError() || !size)
        return std::nullopt;

    ParsedSvg parsed {{}, *size};
    QXmlStreamReader in(data);
    in.setNamespaceProcessing(false);
    QXmlStreamWriter out(&parsed.xml);
    int depth = 0;
    // Depth of a script element being left out, with all it holds; 0 when none.
    int skippedDepth = 0;
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (skippedDepth)
                break;
            if (localName(in.qualifiedName()) == u"script") {
                // Depth tells the script's own end tag from those inside it. In svg > script > a,
                // the script sets this to 2; the end of "a" at depth 3 changes nothing, and the
                // end at depth 2 resumes the copying.
                skippedDepth = depth;
                break;
            }
            out.writeStartElement(in.qualifiedName().toString());
            if (depth == 1) {
                writeRootAttributes(out, in.attributes(), parsed.size);
                break;
            }
            for (const QXmlStreamAttribute& attribute : in.attributes()) {
                if (localName(attribute.qualifiedName()) != u"href" || isInnerReference(attribute.value()))
                    out.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            }
            break;
        case QXmlStreamReader::EndElement:
            // The depth is compared before it is lowered, so an end tag is seen at the same depth
            // as its start tag. The script's own end tag is not written, as its start tag was not.
            if (!skippedDepth)
                out.writeEndElement();
            else if (skippedDepth == depth)
                skippedDepth = 0;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (skippedDepth || depth == 0)
                break;
            // Kept as CDATA so that the section is written back in the form it was read.
            if (in.isCDATA())
                out.writeCDATA(in.text().toString());
            else
                out.writeCharacters(in.text().toString());
            break;
        case QXmlStreamReader::Comment:
            if (!skippedDepth && depth > 0)
                out.writeComment(in.text().toString());
            break;
        default:
            // The declaration, the document type, processing instructions (style sheets from
            // outside among them) and unresolved entities are left out.
            break;
        }
    }
    if (in.hasError())
        return std::nullopt;
    return parsed;
}

} // namespace

SVGRenderable::~SVGRenderable() = default;

SVGRenderer::SVGRenderer(Rasteriser rasteriser, const char* name, QObject* parent)
    : QObject(parent)
    , m_rasteriser(rasteriser)
    , m_name(name)
{
}

SVGRenderer::~SVGRenderer() = default;

int SVGRenderer::zoom(double longerSide, double scale)
{
    // A whole factor that brings the longer side up to at least minimumDimension pixels, and never
    // below 1, so large drawings are not shrunk. If the minimum is 4.2 times the longer side, the
    // inner rounding gives 5, and at a scale of 2 the result is ceil(2.5) = 3.
    return std::max(1, int(std::ceil(std::ceil(minimumDimension / longerSide) / scale)));
}

std::optional<QSize> SVGRenderer::renderPixelSize(double width, double height, double scale)
{
    // The negated comparisons are true for NaN too, which a plain "<= 0" would let through.
    if (!(width > 0) || !(height > 0) || !(scale > 0) || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    const int z = zoom(std::max(width, height), scale);
    // Rounded up so that no fraction of a pixel is cut off: 24 by 12 at zoom 3 and scale 1.5 gives
    // 108 by 54. The limit is tested on the doubles, before the conversion to int could overflow.
    const double w = std::ceil(width * z * scale);
    const double h = std::ceil(height * z * scale);
    if (w > largestLogoSide || h > largestLogoSide)
        return std::nullopt;
    return QSize(int(w), int(h));
}

double SVGRenderer::backingScaleFactor()
{
    // Screens exist only under a QGuiApplication; with a plain QCoreApplication the cast gives
    // null and the scale is 1.
    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 1.0;
}

void SVGRenderer::parseSVG(const QUrl& url)
{
    // Cleared first, so that each early return leaves nothing of the previous logo behind.
    m_svgXML.clear();
    m_svgNodeWidth = 0;
    m_svgNodeHeight = 0;
    QFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly) || file.size() > SvgDocument::kMaxFileBytes)
        return;
    // The read has its own cap, so a file that grows after the size test still cannot exceed the
    // limit.
    const std::optional<ParsedSvg> parsed = parseSvgData(file.read(SvgDocument::kMaxFileBytes));
    if (!parsed)
        return;
    m_svgXML = parsed->xml;
    m_svgNodeWidth = parsed->size.width;
    m_svgNodeHeight = parsed->size.height;
}

void SVGRenderer::render(const QUrl& url, Completion completion)
{
    // Raising the number makes results still on their way stale, and the next line drops the
    // earlier completion without calling it.
    const quint64 generation = ++m_generation;
    m_completion = std::move(completion);
    parseSVG(url);
    if (!hasSVGNode()) {
        writeDiagnosticLine(u"SVG logo: %1 is no readable SVG file"_s.arg(url.fileName()));
        // This runs the completion before render() returns, unlike the normal path, so callers
        // must be ready for both.
        finish(generation, {});
        return;
    }
    const std::optional<QSize> pixels = renderPixelSize(m_svgNodeWidth, m_svgNodeHeight, backingScaleFactor());
    if (!pixels) {
        writeDiagnosticLine(u"SVG logo: %1 has an empty side or is larger than the largest logo"_s.arg(url.fileName()));
        finish(generation, {});
        return;
    }
    // The worker gets copies and touches no member of the renderer, which may be destroyed
    // meanwhile. It only passes the guard along.
    QThreadPool::globalInstance()->start([guard = QPointer<SVGRenderer>(this), rasterise = m_rasteriser, svg = m_svgXML,
                                          size = *pixels, generation, name = QString::fromLatin1(m_name),
                                          file = url.fileName()]() mutable {
        QImage image = rasterise(svg, size);
        if (image.isNull())
            writeDiagnosticLine(u"SVG logo: %1 drew nothing with %2"_s.arg(file, name));
        // Handed over through the application object, which outlives the renderer.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = std::move(guard), image = std::move(image), generation] {
                // This runs on the application object's thread, so testing the guard and using it
                // happen there in one go, not on the worker.
                if (guard)
                    guard->finish(generation, image);
            },
            Qt::QueuedConnection);
    });
}

void SVGRenderer::finish(quint64 generation, const QImage& image)
{
    if (generation != m_generation || !m_completion)
        return;
    // Taken out of the member before the call, so it cannot run twice, and a completion that calls
    // render() again does not have its new request overwritten.
    Completion completion = std::exchange(m_completion, {});
    completion(image);
}

} // namespace wux
