// Redraws of the renderer with a linear module fill, a radial background and both shadows, at 10
// pixels per module: a full redraw (a new symbol of the same version: every layer but the
// background is drawn anew, and nothing kept from the last symbol applies), for versions 10 and 40
// and every pixel style; a single colour change; and BM_Goals, the ratios the renderer is held to:
// a colour change at most 0.3 of a full redraw, every style's full redraw at most 1.2 times the
// basic style's, version 40 at most 8 times version 10, and the basic full redraw under 16 ms on one
// core. Times are the CPU time of the whole process, since the painter may hand work to threads of
// its own; run on one core with
//   taskset -c N ./build/bench/draw_bench --benchmark_filter=BM_Goals --benchmark_repetitions=5
// The parts of a redraw are measured on their own below: the module outline, its filling (at once
// through QPainter and through ModulePainter) and the shadows.
#include "BenchSupport.h"
#include "engine/DrawGeometry.h"
#include "engine/ModulePainter.h"
#include "engine/ModuleShapes.h"
#include "engine/QRDraw.h"
#include "engine/QRFilter.h"
#include "engine/QRGenerator.h"
#include "engine/RandomSource.h"
#include "engine/ShadowEffect.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

void designed(wux::QRDraw& draw, int pixelStyle)
{
    wux::bench::designedLook(draw);
    draw.setOuterShadowColor(wux::Color::black());
    draw.setOuterShadowSize(2.5f);
    draw.setHasOuterShadow(1);
    draw.setPixelStyle(pixelStyle);
    // The seasonal images are placed anew each second; a fixed seed keeps every drawing alike.
    draw.setSeasonalSeedSource([] { return 7u; });
}

// WUX_BENCH_ITERATIONS=N runs the redraw benchmarks exactly N times, so that two runs under
// callgrind (valgrind --tool=callgrind), with N and with 1, differ by N − 1 redraws counted in
// instructions, threads of the painter included.
void fixedIterations(benchmark::internal::Benchmark* benchmark)
{
    const QByteArray iterations = qgetenv("WUX_BENCH_ITERATIONS");
    if (!iterations.isEmpty() && iterations.toLongLong() > 0)
        benchmark->Iterations(iterations.toLongLong());
}

// CPU time of the whole process (the painter may hand work to threads of its own), in nanoseconds.
double processNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// A designed renderer and two symbols of one version (runs of 'a' and of 'b'), which it shows in
// turn.
struct DesignedDraw
{
    wux::QRGenerator first;
    wux::QRGenerator second;
    wux::QRDraw draw;
    bool showsFirst = true;

    DesignedDraw(int version, int pixelStyle)
    {
        const QString text = wux::bench::textOfVersion(first, version);
        first.setStringToEncode(text);
        second.setStringToEncode(QString(text.size(), u'b'));
        designed(draw, pixelStyle);
        show(first);
    }

    void show(const wux::QRGenerator& generator)
    {
        draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    }

    // A full redraw: the other symbol.
    void redraw()
    {
        showsFirst = !showsFirst;
        show(showsFirst ? first : second);
        benchmark::DoNotOptimize(draw.qrFinalImage().constBits());
    }

    // CPU nanoseconds of one change.
    template <typename Change> double timed(Change change)
    {
        const double start = processNanoseconds();
        change(*this);
        benchmark::DoNotOptimize(draw.qrFinalImage().constBits());
        return processNanoseconds() - start;
    }
};

void BM_FullRedraw(benchmark::State& state)
{
    const int version = int(state.range(0));
    const int pixelStyle = int(state.range(1));
    DesignedDraw designedDraw(version, pixelStyle);
    for (auto _ : state)
        designedDraw.redraw();
    state.SetLabel("version " + std::to_string(version) + ", pixel style " + std::to_string(pixelStyle));
}

BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{10, 40}, benchmark::CreateDenseRange(0, 13, 1)})
    ->MeasureProcessCPUTime()
    ->Apply(fixedIterations)
    ->Unit(benchmark::kMillisecond);

// A single design change: the module colour flips between two colours, so only the colour layer,
// the coloured code and the composition are drawn again.
void BM_ColorChange(benchmark::State& state)
{
    const int version = int(state.range(0));
    const int pixelStyle = int(state.range(1));
    DesignedDraw designedDraw(version, pixelStyle);
    const wux::Color colors[] = {wux::Color::fromSrgb(0.1, 0.1, 0.5), wux::Color::fromSrgb(0.5, 0.1, 0.1)};
    std::size_t next = 0;
    for (auto _ : state) {
        designedDraw.draw.setColor1(colors[next]);
        next = 1 - next;
        benchmark::DoNotOptimize(designedDraw.draw.qrFinalImage().constBits());
    }
    state.SetLabel("version " + std::to_string(version) + ", pixel style " + std::to_string(pixelStyle));
}

BENCHMARK(BM_ColorChange)
    ->ArgsProduct({{10, 40}, {0, 3, 7, 13}})
    ->MeasureProcessCPUTime()
    ->Apply(fixedIterations)
    ->Unit(benchmark::kMillisecond);

// The goals as ratios of one run: a colour change against a full redraw of the same style, the
// style's full redraw against the basic style's, and version 40 against version 10. The four are
// measured in turn, and each ratio is one of the shortest times: on a machine others use as well,
// the shortest is the one least disturbed. The time shown is the style's full redraw at version 10.
void BM_Goals(benchmark::State& state)
{
    const int pixelStyle = int(state.range(0));
    DesignedDraw styled(10, pixelStyle);
    DesignedDraw basic(10, 0);
    DesignedDraw large(40, pixelStyle);
    const wux::Color colors[] = {wux::Color::fromSrgb(0.1, 0.1, 0.5), wux::Color::fromSrgb(0.5, 0.1, 0.1)};
    const auto fullRedraw = [](DesignedDraw& d) { d.redraw(); };
    double full = 1e300;
    double color = 1e300;
    double basicFull = 1e300;
    double largeFull = 1e300;
    std::size_t next = 0;
    for (auto _ : state) {
        const double f = styled.timed(fullRedraw);
        color = std::min(color, styled.timed([&](DesignedDraw& d) { d.draw.setColor1(colors[next]); }));
        next = 1 - next;
        basicFull = std::min(basicFull, basic.timed(fullRedraw));
        largeFull = std::min(largeFull, large.timed(fullRedraw));
        full = std::min(full, f);
        state.SetIterationTime(f / 1e9);
    }
    state.counters["colour/full"] = color / full;
    state.counters["full/basic"] = full / basicFull;
    state.counters["v40/v10"] = largeFull / full;
    state.counters["full_ms"] = full / 1e6;
    state.SetLabel("pixel style " + std::to_string(pixelStyle));
}

BENCHMARK(BM_Goals)->DenseRange(0, 13, 1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The module outline of a symbol of the given version at pr 10, corner radius 0.25.
struct Outline
{
    wux::DrawGeometry geometry;
    QPainterPath path;

    Outline(int version, int pixelStyle)
    {
        wux::QRGenerator generator;
        generator.setStringToEncode(wux::bench::textOfVersion(generator, version));
        const std::unique_ptr<wux::QRFilter> filter = wux::QRFilter::filterWithQRCode(generator.qrCode());
        geometry = wux::DrawGeometry::make(filter->width(), 10, 0.25f, pixelStyle, 1);
        wux::DefaultRandomSource random(7);
        path = wux::moduleShapesPath(geometry, filter->filter(), random);
        path.setFillRule(Qt::WindingFill);
    }

    QImage layer() const
    {
        QImage image(geometry.imageResolution, geometry.imageResolution, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }
};

void BM_ModuleOutline(benchmark::State& state)
{
    wux::QRGenerator generator;
    generator.setStringToEncode(wux::bench::textOfVersion(generator, int(state.range(0))));
    const std::unique_ptr<wux::QRFilter> filter = wux::QRFilter::filterWithQRCode(generator.qrCode());
    const wux::DrawGeometry g = wux::DrawGeometry::make(filter->width(), 10, 0.25f, int(state.range(1)), 1);
    wux::DefaultRandomSource random(7);
    for (auto _ : state) {
        const QPainterPath path = wux::moduleShapesPath(g, filter->filter(), random);
        benchmark::DoNotOptimize(path.elementCount());
    }
}

void BM_ModulePainter(benchmark::State& state)
{
    const Outline outline(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QImage layer = outline.layer();
        wux::ModulePainter painter(layer);
        painter.fill(outline.path);
        benchmark::DoNotOptimize(layer.constBits());
        state.counters["sprites"] = double(painter.spriteCount());
    }
}

// The old way, for comparison: one antialiased fill of the whole outline.
void BM_QPainterFillPath(benchmark::State& state)
{
    const Outline outline(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QImage layer = outline.layer();
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(wux::yUpTransform(layer.height()));
        painter.fillPath(outline.path, Qt::black);
        painter.end();
        benchmark::DoNotOptimize(layer.constBits());
    }
}

BENCHMARK(BM_ModuleOutline)->ArgsProduct({{10, 40}, {0, 2, 7, 10}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModulePainter)
    ->ArgsProduct({{10, 40}, benchmark::CreateDenseRange(0, 13, 1)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterFillPath)->ArgsProduct({{10}, {0, 2, 6}})->Unit(benchmark::kMillisecond);

// A shadow of the module layer of a version-10 or version-40 symbol: blur radius pr / 3 (outer) or
// 2 × pr / 3 (inner), offset 2.5 pixels upward, drawn onto a white image of the same size.
void BM_DrawImageWithShadow(benchmark::State& state)
{
    const Outline outline(int(state.range(0)), 0);
    QImage layer = outline.layer();
    wux::ModulePainter(layer).fill(outline.path);
    const wux::ShadowParameters shadow =
        wux::designShadow(Qt::black, 2.5f, 0, 10, state.range(1) ? 20.0 / 3.0 : 10.0 / 3.0);
    const QRectF rect(0, 0, layer.width(), layer.height());
    for (auto _ : state) {
        QImage canvas(layer.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(wux::yUpTransform(canvas.height()));
        wux::drawImageWithShadow(painter, rect, layer, shadow);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

void BM_ShadowImage(benchmark::State& state)
{
    const Outline outline(int(state.range(0)), 0);
    QImage layer = outline.layer();
    wux::ModulePainter(layer).fill(outline.path);
    const double blur = state.range(1) ? 20.0 / 3.0 : 10.0 / 3.0;
    for (auto _ : state) {
        int margin = 0;
        const QImage shade = wux::shadowImage(layer, Qt::black, blur, &margin);
        benchmark::DoNotOptimize(shade.constBits());
    }
}

// A shadow kept between drawings, blurred anew each time (key 0) into the memory of the last blur:
// the blur and tint a full redraw does per shadow, without the allocations of shadowImage.
void BM_ShadowLayerBlur(benchmark::State& state)
{
    const Outline outline(int(state.range(0)), 0);
    QImage layer = outline.layer();
    wux::ModulePainter(layer).fill(outline.path);
    const bool inner = state.range(1) != 0;
    const wux::ShadowParameters shadow = wux::designShadow(
        Qt::black, 2.5f, 0, 10, inner ? wux::innerShadowBlurRadius(10) : wux::outerShadowBlurRadius(10));
    const QRectF rect(0, 0, layer.width(), layer.height());
    wux::ShadowLayer kept;
    for (auto _ : state)
        benchmark::DoNotOptimize(kept.layer(layer.width(), rect, layer, inner, 0, shadow).constBits());
}

BENCHMARK(BM_DrawImageWithShadow)->ArgsProduct({{10, 40}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowImage)->ArgsProduct({{10, 40}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowLayerBlur)->ArgsProduct({{10, 40}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Seasonal images are loaded from the compiled-in resources; fonts and platform are not needed.
    return wux::bench::runWithGuiApplication(argc, argv);
}
