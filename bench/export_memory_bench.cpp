// Peak memory of a raster export as the window runs it: a snapshot of the renderer drawn again on a
// thread of its own and written as PNG. Reported as bytes and as a multiple of the output image held
// as 4 bytes a pixel; the time is the machine's and says little.
//
//   ./build/bench/export_memory_bench --benchmark_filter=16384
#include "PeakAllocation.h"

#include "BenchSupport.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"
#include "engine/RenderSnapshot.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <string>

namespace {

enum Design { Plain, ShadowAndGradient, Transparent, InnerShadow };

const char* designName(int design)
{
    switch (design) {
    case ShadowAndGradient:
        return "linear fill and outer shadow";
    case Transparent:
        return "transparent background";
    case InnerShadow:
        return "inner shadow";
    default:
        return "plain";
    }
}

void BM_RasterExportPeak(benchmark::State& state)
{
    const int design = int(state.range(0));
    const int side = int(state.range(1));
    wux::QRGenerator generator;
    if (!wux::bench::encodeTextOfVersion(generator, 10)) {
        state.SkipWithError("no text of version 10");
        return;
    }
    wux::QRDraw preview;
    if (design == ShadowAndGradient) {
        preview.setColorStyle(1);
        preview.setColor2(wux::Color::fromSrgb(0, 0, 0.5));
        preview.setOuterShadowColor(wux::Color::black());
        preview.setOuterShadowSize(2.5f);
        preview.setHasOuterShadow(1);
    }
    if (design == InnerShadow) {
        preview.setInnerShadowColor(wux::Color::black());
        preview.setInnerShadowSize(2.5f);
        preview.setHasInnerShadow(1);
    }
    preview.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    const std::optional<wux::RenderSnapshot> snapshot = wux::RenderSnapshot::of(preview);
    if (!snapshot) {
        state.SkipWithError("no snapshot");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    long long peak = 0;
    for (auto _ : state) {
        wux::bench::resetPeak();
        const long long before = wux::bench::heldBytes();
        bool written = false;
        // As the window does it: a thread that ends with the export, its scratch memory with it.
        QThread* worker = QThread::create([&] {
            written = wux::writeRasterExport(*snapshot, path, QStringLiteral("png"), side, 300, design == Transparent);
        });
        worker->start();
        worker->wait();
        delete worker;
        if (!written) {
            state.SkipWithError("export failed");
            break;
        }
        peak = wux::bench::peakBytes() - before;
        state.counters["held after"] = double(wux::bench::heldBytes() - before);
    }
    const double output = 4.0 * double(side) * double(side);
    state.counters["peak"] = double(peak);
    state.counters["peak / output"] = double(peak) / output;
    state.SetLabel(std::string(designName(design)) + ", " + std::to_string(side) + " px");
}

BENCHMARK(BM_RasterExportPeak)
    ->ArgsProduct({{Plain, ShadowAndGradient, Transparent, InnerShadow}, {2048, 16384}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithGuiApplication(argc, argv);
}
