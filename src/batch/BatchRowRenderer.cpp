#include "BatchRowRenderer.h"

#include "document/Customization.h"
#include "document/ExportSettings.h"
#include "platform/JsonRecord.h"
#include "platform/OrderedJson.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

namespace wux {

namespace {

QString trRenderer(const char* text)
{
    return QCoreApplication::translate("BatchRowRenderer", text);
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

QByteArray designSnapshot(const Customization& customization)
{
    QByteArray bytes;
    if (!json::writePretty(json::Value(customization.encode()), bytes))
        return {};
    return bytes;
}

std::unique_ptr<Customization> designFromSnapshot(const QByteArray& snapshot, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(snapshot, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
        fail(error, trRenderer("The design could not be copied."));
        return nullptr;
    }
    JsonRecord record(json.object());
    std::unique_ptr<Customization> design = Customization::decode(record);
    if (!design || record.failed()) {
        fail(error, trRenderer("The design could not be copied."));
        return nullptr;
    }
    return design;
}

BatchRowRenderer::BatchRowRenderer(const QByteArray& snapshot)
    : m_ownDesign(designFromSnapshot(snapshot, &m_designError))
    , m_design(m_ownDesign.get())
{
    m_draw.setDrawToCanvas(false);
    m_draw.setCustomization(m_design);
}

BatchRowRenderer::BatchRowRenderer(Customization* customization)
    : m_design(customization)
{
    if (!m_design)
        m_designError = trRenderer("There is no design to draw the code with.");
    m_draw.setDrawToCanvas(false);
    m_draw.setCustomization(m_design);
}

BatchRowRenderer::~BatchRowRenderer()
{
    // The renderer lets go of the design before the design goes.
    m_draw.setCustomization(nullptr);
}

bool BatchRowRenderer::drawText(const QString& text, QString* error)
{
    if (!m_design)
        return fail(error, m_designError);
    m_generator.setQrErrorLevel(std::int32_t(m_design->errorCorrectionLevelType()));
    m_generator.setStringToEncode(text);
    // A text without a symbol is never drawn with the code of the text before it.
    if (!m_generator.qrCode())
        return fail(error, QRGenerator::failureReason(m_generator.failure()));
    m_draw.setQRCode(m_generator.qrCode(), m_generator.controlPoints(), m_generator.mainControlPoints());
    return true;
}

bool BatchRowRenderer::write(const QString& text, const QString& path, const QString& fileType,
                             const ExportSettings& settings, QString* error)
{
    if (!drawText(text, error))
        return false;
    // Replaced atomically but not flushed one by one: the job flushes the folder once at the end.
    return m_draw.saveTo(path, fileType, settings, error, FileSync::Deferred);
}

QImage BatchRowRenderer::image(const QString& text, QString* error)
{
    if (!drawText(text, error))
        return {};
    // Drawn again rather than read, so a design that cannot be drawn never shows an earlier code.
    const QImage image = m_draw.draw();
    if (image.isNull())
        fail(error, trRenderer("The code could not be drawn with this design."));
    return image;
}

} // namespace wux
