// A design change made through a bound control of the customisation pane, to the renderer's finished
// image: the control's signal, the Binder, the design's setter with its undo step, the renderer's
// binding and the redraw, each change ending its event-loop turn as a user's does. Version 10 at 10
// pixels per module, the design of the draw bench. Goal: within 1 ms of the renderer's own single
// change, which BM_RendererColorChange measures here the same way as the draw bench.
#include "BenchSupport.h"
#include "app/CustomizeViewController.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/Model.h"
#include "editors/AquaColorWell.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>

namespace {

using namespace Qt::StringLiterals;

void designed(wux::Customization& design, int pixelStyle)
{
    design.pixelFill()->setStyleType(1);
    design.pixelFill()->setColor1(wux::Color::fromSrgb(0.1, 0.1, 0.5));
    design.pixelFill()->setColor2(wux::Color::black());
    design.pixelFill()->setAngle(45);
    design.backgroundFill()->setStyleType(2);
    design.backgroundFill()->setColor1(wux::Color::white());
    design.backgroundFill()->setColor2(wux::Color::fromSrgb(0.9, 0.9, 1));
    for (wux::Shadow* shadow : {design.innerShadow(), design.outerShadow()}) {
        shadow->setColor(wux::Color::black());
        shadow->setLength(2.5f);
        shadow->setIsUsed(true);
    }
    design.setCornerRadius(0.25f);
    design.setPixelStyleType(pixelStyle);
}

// A document of the given pixel style drawn by a renderer bound to its design, and the pane bound to
// the same design.
struct BoundDesign
{
    wux::Document document;
    wux::QRGenerator generator;
    wux::QRDraw draw;
    wux::CustomizeViewController pane;

    explicit BoundDesign(int pixelStyle)
    {
        designed(*document.model()->customization(), pixelStyle);
        document.undoManager()->removeAllActions();
        generator.setStringToEncode(wux::bench::textOfVersion(generator, 10));
        draw.setDrawToCanvas(false);
        draw.setCustomization(document.model()->customization());
        draw.setQRCode(generator.qrCode(), generator.controlPoints(), generator.mainControlPoints());
        pane.setRepresentedObject(document.model());
    }

    template <typename T> T* control(const QString& keyPath) const { return pane.findChild<T*>(keyPath); }
};

const QColor wellColors[] = {QColor(26, 26, 128), QColor(128, 26, 26)};

void BM_RendererColorChange(benchmark::State& state)
{
    BoundDesign bound(int(state.range(0)));
    const wux::Color colors[] = {wux::Color::fromQColor(wellColors[0]), wux::Color::fromQColor(wellColors[1])};
    std::size_t next = 0;
    for (auto _ : state) {
        bound.draw.setColor1(colors[next]);
        next = 1 - next;
        benchmark::DoNotOptimize(bound.draw.qrFinalImage().constBits());
    }
}

void BM_ColorWellChange(benchmark::State& state)
{
    BoundDesign bound(int(state.range(0)));
    auto* well = bound.control<wux::AquaColorWell>(u"pixelFill.color1"_s);
    std::size_t next = 0;
    for (auto _ : state) {
        well->setColor(wellColors[next]);
        next = 1 - next;
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(bound.draw.qrFinalImage().constBits());
    }
    if (bound.draw.color1() != wux::Color::fromQColor(well->color()))
        state.SkipWithError("the renderer does not follow the colour well");
    bound.document.undoManager()->removeAllActions();
}

void BM_AngleSliderChange(benchmark::State& state)
{
    BoundDesign bound(int(state.range(0)));
    auto* slider = bound.control<QSlider>(u"pixelFill.angle"_s);
    const int angles[] = {30, 60};
    std::size_t next = 0;
    for (auto _ : state) {
        slider->setValue(angles[next]);
        next = 1 - next;
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(bound.draw.qrFinalImage().constBits());
    }
    if (bound.draw.colorGradientOrientation() != slider->value())
        state.SkipWithError("the renderer does not follow the slider");
    bound.document.undoManager()->removeAllActions();
}

BENCHMARK(BM_RendererColorChange)->Arg(0)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorWellChange)->Arg(0)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AngleSliderChange)->Arg(0)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
