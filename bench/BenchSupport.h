#pragma once

#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>

namespace wux::bench {

// The shortest run of 'a' that needs the given version at the generator's level (byte mode capacity
// grows with every version; a text that fits no symbol counts as too long). Leaves the generator
// encoding some text of the search.
inline QString textOfVersion(QRGenerator& generator, int version)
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

// Sets the generator's text to textOfVersion; false when that text gives no symbol of the version.
inline bool encodeTextOfVersion(QRGenerator& generator, int version)
{
    generator.setStringToEncode(textOfVersion(generator, version));
    return generator.qrCode() && generator.qrCode()->version == version;
}

// A dark linear module fill on a light radial background with an inner shadow and rounded corners,
// drawn for export only.
inline void designedLook(QRDraw& draw)
{
    draw.setColorStyle(1);
    draw.setColor1(Color::fromSrgb(0.1, 0.1, 0.5));
    draw.setColor2(Color::black());
    draw.setColorGradientOrientation(45);
    draw.setBgStyle(2);
    draw.setBgColor1(Color::white());
    draw.setBgColor2(Color::fromSrgb(0.9, 0.9, 1));
    draw.setInnerShadowColor(Color::black());
    draw.setInnerShadowSize(2.5f);
    draw.setHasInnerShadow(1);
    draw.setRadius(0.25f);
    draw.setDrawToCanvas(false);
}

// The main function of a benchmark that draws: a GUI application on the offscreen platform (images,
// fonts and the compiled-in resources; no windows).
inline int runWithGuiApplication(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace wux::bench
