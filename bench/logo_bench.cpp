// Logo loading.
// BM_RasteriseSvg: the 24 × 24 SVG logo (viewBox only) drawn by each rasteriser at the zoom of a
// screen of scale 1 (1008 × 1008 pixels), from the file to the finished bitmap. Goal: under 100 ms.
// BM_RedrawPdf: a one-page PDF logo of 100 × 50 pt read and redrawn to a 2000-pixel shorter side
// (4000 × 2000 pixels), as the pane loads it. Goal: under 300 ms.
#include "BenchSupport.h"
#include "engine/LogoImageLoader.h"
#include "engine/SVGQtSvgRenderer.h"
#include "engine/SVGRsvgRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>
#include <QUrl>

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(WUX_FIXTURES_DIR "/logos/") + QString::fromLatin1(name);
}

void BM_RasteriseSvg(benchmark::State& state)
{
    const bool legacy = state.range(0) == 1;
    const QUrl url = QUrl::fromLocalFile(fixture("viewbox-spaces.svg"));
    wux::SVGRsvgRenderer normal;
    wux::SVGQtSvgRenderer older;
    wux::SVGRenderer& renderer = legacy ? static_cast<wux::SVGRenderer&>(older) : normal;
    for (auto _ : state) {
        // What render() does, without the hop to a worker thread and back.
        renderer.parseSVG(url);
        const auto pixels = wux::SVGRenderer::renderPixelSize(renderer.svgNodeWidth(), renderer.svgNodeHeight(), 1);
        const QImage image = legacy ? wux::SVGQtSvgRenderer::rasterise(renderer.svgXML(), *pixels)
                                    : wux::SVGRsvgRenderer::rasterise(renderer.svgXML(), *pixels);
        if (image.size() != QSize(1008, 1008)) {
            state.SkipWithError("the SVG was not drawn");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(legacy ? "Qt SVG" : "librsvg");
}
BENCHMARK(BM_RasteriseSvg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RedrawPdf(benchmark::State& state)
{
    const QString path = fixture("page-100x50.pdf");
    for (auto _ : state) {
        const QImage image = wux::loadLogoImage(path);
        if (image.size() != QSize(4000, 2000)) {
            state.SkipWithError("the page was not redrawn");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RedrawPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithGuiApplication(argc, argv);
}
