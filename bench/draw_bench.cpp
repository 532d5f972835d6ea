// Full redraws of the renderer: versions 10 and 40 at 10 pixels per module, a linear module fill, a
// radial background and both shadows, for every pixel style. Goal: version 10 below 10 ms per style.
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

#include <memory>

namespace {

void designed(wux::QRDraw& draw, int pixelStyle)
{
    draw.setColorStyle(1);
    draw.setColor1(wux::Color::fromSrgb(0.1, 0.1, 0.5));
    draw.setColor2(wux::Color::black());
    draw.setColorGradientOrientation(45);
    draw.setBgStyle(2);
    draw.setBgColor1(wux::Color::white());
    draw.setBgColor2(wux::Color::fromSrgb(0.9, 0.9, 1));
    draw.setInnerShadowColor(wux::Color::black());
    draw.setInnerShadowSize(2.5f);
    draw.setHasInnerShadow(1);
    draw.setOuterShadowColor(wux::Color::black());
    draw.setOuterShadowSize(2.5f);
    draw.setHasOuterShadow(1);
    draw.setRadius(0.25f);
    draw.setPixelStyle(pixelStyle);
    draw.setDrawToCanvas(false);
}

void BM_FullRedraw(benchmark::State& state)
{
    const int version = int(state.range(0));
    const int pixelStyle = int(state.range(1));
    wux::QRGenerator generator;
    generator.setStringToEncode(wux::bench::textOfVersion(generator, version));
    wux::QRDraw draw;
    designed(draw, pixelStyle);
    draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    for (auto _ : state) {
        // A module size change makes every layer anew.
        draw.setPixelResolution(10);
        benchmark::DoNotOptimize(draw.qrFinalImage().constBits());
    }
    state.SetLabel("version " + std::to_string(version) + ", pixel style " + std::to_string(pixelStyle));
}

BENCHMARK(BM_FullRedraw)->ArgsProduct({{10, 40}, benchmark::CreateDenseRange(0, 13, 1)})->Unit(benchmark::kMillisecond);

// A single design change: the module colour flips between two colours, so only the colour layer,
// the coloured code and the composition are drawn again.
void BM_ColorChange(benchmark::State& state)
{
    const int version = int(state.range(0));
    const int pixelStyle = int(state.range(1));
    wux::QRGenerator generator;
    generator.setStringToEncode(wux::bench::textOfVersion(generator, version));
    wux::QRDraw draw;
    designed(draw, pixelStyle);
    draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
    const wux::Color colors[] = {wux::Color::fromSrgb(0.1, 0.1, 0.5), wux::Color::fromSrgb(0.5, 0.1, 0.1)};
    std::size_t next = 0;
    for (auto _ : state) {
        draw.setColor1(colors[next]);
        next = 1 - next;
        benchmark::DoNotOptimize(draw.qrFinalImage().constBits());
    }
    state.SetLabel("version " + std::to_string(version) + ", pixel style " + std::to_string(pixelStyle));
}

BENCHMARK(BM_ColorChange)->ArgsProduct({{10, 40}, {0, 7, 13}})->Unit(benchmark::kMillisecond);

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

BENCHMARK(BM_DrawImageWithShadow)->ArgsProduct({{10, 40}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowImage)->ArgsProduct({{10, 40}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Seasonal images are loaded from the compiled-in resources; fonts and platform are not needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
