#pragma once

#include "batch/BatchExportController.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <functional>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <ZXing/ReadBarcode.h>

#include <memory>
#include <string>
#include <vector>

namespace wux::test {

// What ZXing reads from an image: the text and the error-correction level; empty when nothing.
struct ReadCode
{
    std::string text;
    std::string ecLevel;
};

inline ReadCode readCode(const QImage& image)
{
    if (image.isNull())
        return {};
    // Transparent pixels read as white, as over a page.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return {result.text(), result.ecLevel()};
}

// The image of a written code file: raster files through Qt, SVG through librsvg at its own size.
inline QImage codeFileImage(const QString& path)
{
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QProcess rsvg;
        rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("--format=png"), path});
        if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0)
            return {};
        return QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
    }
    return QImage(path);
}

inline ReadCode readCodeFile(const QString& path)
{
    return readCode(codeFileImage(path));
}

inline QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A settings store of its own in a temporary folder.
struct TemporarySettings
{
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("s.json")));
};

// Records what a job tells its delegate, and may cancel it after some rows.
class RecordingDelegate : public BatchExportControllerDelegate
{
public:
    void didStartExportWithNumberOfRequests(qsizetype count) override
    {
        calls.push_back(QStringLiteral("start %1").arg(count));
    }
    void didUpdateProgressWithExportedRequests(qsizetype exported) override
    {
        calls.push_back(QStringLiteral("progress %1").arg(exported));
        if (onProgress)
            onProgress(exported);
    }
    void didFinishExport() override
    {
        calls.push_back(QStringLiteral("finish"));
        finished = true;
    }

    std::vector<QString> calls;
    std::function<void(qsizetype)> onProgress;
    bool finished = false;
};

// Runs the event loop until the job finishes; false after the timeout.
inline bool waitForJob(const BatchExportController& job, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&job] { return job.isFinished(); }, timeoutMs);
}

} // namespace wux::test
