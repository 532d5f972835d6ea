// Exports through QRDraw::saveTo.
// BM_SaveTo: a version 10 code (57 modules) at 500 and at 2000 pixels in every format, with a linear
// module fill and an outer shadow; each iteration re-renders, encodes and writes.
// BM_BatchLoop: what a batch run does per row: 200 codes of 60-character links, each encoded, drawn
// at 10 px a module and written to its own file (bench/qrencode-compare runs it beside the qrencode
// command-line tool). Goals: the plain PNG at least 2 times faster per code than that tool, the
// styled one at most 3 times the plain one, PNG at most 1.5 times the JPEG.
// BM_Encode: the encoders alone on the drawn images of the batch loop.
#include "BenchSupport.h"
#include "document/ExportSettings.h"
#include "engine/ImageWriters.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QImageWriter>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <vector>

namespace {

const std::array<const char*, 8> kTypes {"png", "jpg", "gif", "bmp", "tiff", "heic", "pdf", "svg"};

void BM_SaveTo(benchmark::State& state)
{
    const QString type = QString::fromLatin1(kTypes[std::size_t(state.range(0))]);
    const qint64 side = state.range(1);
    wux::QRGenerator generator;
    if (!wux::bench::encodeTextOfVersion(generator, 10)) {
        state.SkipWithError("no text of version 10");
        return;
    }
    wux::QRDraw draw;
    draw.setColorStyle(1);
    draw.setColor2(wux::Color::fromSrgb(0, 0, 0.5));
    draw.setOuterShadowColor(wux::Color::black());
    draw.setOuterShadowSize(2.5f);
    draw.setHasOuterShadow(1);
    draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    wux::ExportSettings settings;
    settings.setResolution(side);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.") + type);
    for (auto _ : state) {
        if (!draw.saveTo(path, type, settings)) {
            state.SkipWithError("export failed");
            break;
        }
    }
    state.SetLabel(type.toStdString() + ", " + std::to_string(side) + " px");
}

BENCHMARK(BM_SaveTo)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(kTypes.size()) - 1, 1), {500, 2000}})
    ->Unit(benchmark::kMillisecond);

constexpr int kBatchRows = 200;

// Row i of the batch: a link of exactly 60 characters (the same texts as bench/qrencode-compare).
QString batchText(int row)
{
    return QStringLiteral("https://example.com/catalogue/items/%1?list=batch-exports").arg(row, 5, 10, QChar(u'0'));
}

// Rounded modules, a radial module fill and both shadows.
void styled(wux::QRDraw& draw)
{
    draw.setPixelStyle(5);
    draw.setRadius(0.5f);
    draw.setColorStyle(2);
    draw.setColor1(wux::Color::fromSrgb(0.8, 0.1, 0.3));
    draw.setColor2(wux::Color::fromSrgb(0.1, 0.1, 0.5));
    draw.setInnerShadowColor(wux::Color::black());
    draw.setInnerShadowSize(2.5f);
    draw.setHasInnerShadow(1);
    draw.setOuterShadowColor(wux::Color::black());
    draw.setOuterShadowSize(2.5f);
    draw.setHasOuterShadow(1);
}

// Arguments: design (0 plain, 1 styled), type (index into kTypes), sync each file (1) or not (0).
void BM_BatchLoop(benchmark::State& state)
{
    const bool isStyled = state.range(0) == 1;
    const QString type = QString::fromLatin1(kTypes[std::size_t(state.range(1))]);
    const bool syncEach = state.range(2) == 1;
    if (batchText(0).size() != 60) {
        state.SkipWithError("the batch texts are not 60 characters long");
        return;
    }
    wux::QRGenerator generator;
    generator.setQrErrorLevel(1); // M
    wux::QRDraw draw;
    draw.setDrawToCanvas(false);
    if (isStyled)
        styled(draw);
    wux::ExportSettings settings;
    settings.setResolution(0); // the drawn size: 10 px a module
    QTemporaryDir dir;
    std::vector<QString> paths;
    for (int row = 0; row < kBatchRows; ++row)
        paths.push_back(dir.filePath(QStringLiteral("code-%1.").arg(row) + type));
    const auto sync = syncEach ? wux::FileSync::EachFile : wux::FileSync::Deferred;
    int row = 0;
    for (auto _ : state) {
        generator.setStringToEncode(batchText(row));
        draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
        if (!draw.saveTo(paths[std::size_t(row)], type, settings, nullptr, sync)) {
            state.SkipWithError("export failed");
            break;
        }
        row = (row + 1) % kBatchRows;
    }
    state.SetLabel(std::string(isStyled ? "styled " : "plain ") + type.toStdString() +
                   (syncEach ? ", sync per file" : ", no sync per file"));
}

// One iteration is one row; a run is one batch of kBatchRows files.
BENCHMARK(BM_BatchLoop)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Iterations(kBatchRows)->Unit(benchmark::kMicrosecond);

// The first row of the batch, drawn.
QImage batchImage(bool isStyled)
{
    wux::QRGenerator generator;
    generator.setQrErrorLevel(1);
    generator.setStringToEncode(batchText(0));
    wux::QRDraw draw;
    draw.setDrawToCanvas(false);
    if (isStyled)
        styled(draw);
    draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    return draw.qrFinalImage();
}

// Arguments: design (0 plain, 1 styled), type (index into kTypes).
void BM_Encode(benchmark::State& state)
{
    const bool isStyled = state.range(0) == 1;
    const QString type = QString::fromLatin1(kTypes[std::size_t(state.range(1))]);
    const QImage image = batchImage(isStyled);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const wux::EncodedImage encoded = wux::encodeImage(image, type, {});
        if (!encoded.ok()) {
            state.SkipWithError("encoding failed");
            break;
        }
        bytes = std::size_t(encoded.data.size());
    }
    state.counters["bytes"] = double(bytes);
    state.SetLabel(std::string(isStyled ? "styled " : "plain ") + type.toStdString());
}

BENCHMARK(BM_Encode)->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, 5, 1)})->Unit(benchmark::kMicrosecond);

// For comparison: Qt's own PNG writer with its defaults (8-bit RGBA or RGB, zlib level 6, every
// row filter), as the export wrote before.
void BM_QtPngWriter(benchmark::State& state)
{
    const bool isStyled = state.range(0) == 1;
    const QImage image = batchImage(isStyled);
    std::size_t bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image)) {
            state.SkipWithError("encoding failed");
            break;
        }
        bytes = std::size_t(data.size());
    }
    state.counters["bytes"] = double(bytes);
    state.SetLabel(std::string(isStyled ? "styled " : "plain ") + "png through QImageWriter");
}

BENCHMARK(BM_QtPngWriter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithGuiApplication(argc, argv);
}
