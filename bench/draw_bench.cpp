// Full redraws of the renderer: versions 10 and 40 at 10 pixels per module, a linear module fill, a
// radial background and both shadows, for every pixel style. Goal: version 10 below 10 ms per style.
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>

namespace {

// The shortest run of 'a' that needs the given version at level L.
QString textOfVersion(wux::QRGenerator& generator, int version)
{
    int low = 1;
    int high = 3000;
    while (low < high) {
        const int mid = (low + high) / 2;
        generator.setStringToEncode(QString(mid, u'a'));
        if (!generator.qrCode() || generator.qrCode()->version >= version)
            high = mid;
        else
            low = mid + 1;
    }
    return QString(low, u'a');
}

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
    generator.setStringToEncode(textOfVersion(generator, version));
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
