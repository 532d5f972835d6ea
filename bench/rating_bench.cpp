// Cost of one scannability rating (both checks) of a designed code at 10 px a module, for versions
// 5, 10, 25 and 40, next to one full redraw of the same design. Goal: version 10 rates within twice
// the time of its redraw ("redraws" counter below 2), so the check after each redraw stays unnoticed.
// Each check is also measured on its own.
#include "BenchSupport.h"
#include "engine/ImageDecoder.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <chrono>

namespace {

struct DesignedCode
{
    wux::QRGenerator generator;
    wux::QRDraw draw;
    int modules = 0;

    explicit DesignedCode(int version)
    {
        if (!wux::bench::encodeTextOfVersion(generator, version))
            return;
        // Rates 100 (a black outer shadow of this length already costs ZBar the read).
        wux::bench::designedLook(draw);
        draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
        modules = generator.qrCode()->width + 4;
    }
    bool isValid() const { return modules > 0 && !draw.qrFinalImage().isNull(); }
    QVariantMap params() const
    {
        return {{QStringLiteral("modulesCount"), modules},
                {QStringLiteral("pixelStyle"), 0},
                {QStringLiteral("controlPointsStyle"), 0}};
    }
    // A module size change makes every layer anew.
    void redraw()
    {
        draw.setPixelResolution(10);
        benchmark::DoNotOptimize(draw.qrFinalImage().constBits());
    }
};

double secondsOf(auto&& run, int times)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

void BM_Rating(benchmark::State& state)
{
    DesignedCode code(int(state.range(0)));
    if (!code.isValid()) {
        state.SkipWithError("no code of that version");
        return;
    }
    const QImage image = code.draw.qrFinalImage();
    const QVariantMap params = code.params();
    const double redraw = secondsOf([&] { code.redraw(); }, 5);
    unsigned rating = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rating = wux::ImageDecoder::scanningChanceOfImage(image, params);
        benchmark::DoNotOptimize(rating);
    }
    const double rate =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["rating"] = rating;
    state.counters["modules"] = code.modules - 4;
    state.counters["redraw_ms"] = redraw * 1000;
    state.counters["redraws"] = rate / redraw;
}

template <unsigned (*check)(const QImage&, int)> void BM_Check(benchmark::State& state)
{
    DesignedCode code(int(state.range(0)));
    if (!code.isValid()) {
        state.SkipWithError("no code of that version");
        return;
    }
    const QImage image = code.draw.qrFinalImage();
    unsigned rating = 0;
    for (auto _ : state) {
        rating = check(image, code.modules);
        benchmark::DoNotOptimize(rating);
    }
    state.counters["rating"] = rating;
}

void BM_FullRedraw(benchmark::State& state)
{
    DesignedCode code(int(state.range(0)));
    if (!code.isValid()) {
        state.SkipWithError("no code of that version");
        return;
    }
    for (auto _ : state)
        code.redraw();
}

void versions(benchmark::internal::Benchmark* run)
{
    run->ArgName("version")->Arg(5)->Arg(10)->Arg(25)->Arg(40)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Rating)->Apply(versions);
BENCHMARK(BM_Check<wux::ImageDecoder::sharpenedImageChance>)->Name("BM_SharpenedCheck")->Apply(versions);
BENCHMARK(BM_Check<wux::ImageDecoder::drawnImageChance>)->Name("BM_DrawnCheck")->Apply(versions);
BENCHMARK(BM_FullRedraw)->Apply(versions);

BENCHMARK_MAIN();
