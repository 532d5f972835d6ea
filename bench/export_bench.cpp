// Exports through QRDraw::saveTo: a version 10 code (57 modules) at 500 and at 2000 pixels in every
// format, with a linear module fill and an outer shadow; each iteration re-renders, encodes and writes.
#include "BenchSupport.h"
#include "document/ExportSettings.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <array>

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
