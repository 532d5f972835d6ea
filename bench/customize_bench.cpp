// A design change made through a bound control of the customisation pane, to the renderer's finished
// image: the control's signal, the Binder, the design's setter with its undo step, the renderer's
// binding and the redraw, each change ending its event-loop turn as a user's does. Version 10 at 10
// pixels per module, the design of the draw bench. Goal: within 1 ms of the renderer's own single
// change, which BM_RendererColorChange measures here the same way as the draw bench;
// BM_ColorWellToDesignOnly is the pane's own part, without a renderer.
#include "WidgetBenchSupport.h"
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

#include <functional>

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

    // Without a renderer when `drawn` is false: the pane's own part of a change.
    explicit BoundDesign(int pixelStyle, bool drawn = true)
    {
        designed(*document.model()->customization(), pixelStyle);
        document.undoManager()->removeAllActions();
        generator.setStringToEncode(wux::bench::textOfVersion(generator, 10));
        draw.setDrawToCanvas(false);
        if (drawn)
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

// Alternates a bound control between two values (change with 0, then 1), each change ending its
// event-loop turn.
template <typename Control>
void changeThroughControl(benchmark::State& state, const QString& keyPath,
                          const std::function<void(Control&, std::size_t)>& change,
                          const std::function<bool(const BoundDesign&, const Control&)>& followed)
{
    BoundDesign bound(int(state.range(0)));
    Control* control = bound.control<Control>(keyPath);
    std::size_t next = 0;
    for (auto _ : state) {
        change(*control, next);
        next = 1 - next;
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(bound.draw.qrFinalImage().constBits());
    }
    if (!followed(bound, *control))
        state.SkipWithError("the renderer does not follow the control");
    bound.document.undoManager()->removeAllActions();
}

void BM_ColorWellChange(benchmark::State& state)
{
    changeThroughControl<wux::AquaColorWell>(
        state, u"pixelFill.color1"_s, [](wux::AquaColorWell& well, std::size_t i) { well.setColor(wellColors[i]); },
        [](const BoundDesign& bound, const wux::AquaColorWell& well) {
            return bound.draw.color1() == wux::Color::fromQColor(well.color());
        });
}

void BM_AngleSliderChange(benchmark::State& state)
{
    changeThroughControl<QSlider>(
        state, u"pixelFill.angle"_s, [](QSlider& slider, std::size_t i) { slider.setValue(i ? 60 : 30); },
        [](const BoundDesign& bound, const QSlider& slider) {
            return bound.draw.colorGradientOrientation() == slider.value();
        });
}

void BM_ColorWellToDesignOnly(benchmark::State& state)
{
    BoundDesign bound(0, false);
    auto* well = bound.control<wux::AquaColorWell>(u"pixelFill.color1"_s);
    std::size_t next = 0;
    for (auto _ : state) {
        well->setColor(wellColors[next]);
        next = 1 - next;
        QCoreApplication::processEvents();
    }
    if (bound.document.model()->customization()->pixelFill()->color1() != wux::Color::fromQColor(well->color()))
        state.SkipWithError("the design does not follow the colour well");
    bound.document.undoManager()->removeAllActions();
}

BENCHMARK(BM_RendererColorChange)->Arg(0)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorWellChange)->Arg(0)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AngleSliderChange)->Arg(0)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorWellToDesignOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithApplication(argc, argv);
}
