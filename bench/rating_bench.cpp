// Cost of one scannability rating of a plain black-on-white code at 10 px per module.
#include "BenchSupport.h"
#include "engine/ImageDecoder.h"
#include "engine/QRGenerator.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace {

// The renderer's layout: a quiet zone of two modules, row 0 at the top.
QImage drawnCode(const QRcode& code, int pixelSize)
{
    const int side = (code.width + 4) * pixelSize;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int r = 0; r < code.width; ++r) {
        for (int c = 0; c < code.width; ++c) {
            if (code.data[r * code.width + c] & 1)
                painter.fillRect((c + 2) * pixelSize, (r + 2) * pixelSize, pixelSize, pixelSize, Qt::black);
        }
    }
    return image;
}

// The decoder's lines go to standard output, as does the report: they are sent away while measuring.
class SilencedStdout
{
public:
    SilencedStdout()
    {
        std::cout.flush();
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
    }
    ~SilencedStdout()
    {
        std::fflush(stdout);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

private:
    int m_saved = -1;
};

void BM_RateCode(benchmark::State& state)
{
    wux::QRGenerator generator;
    if (!wux::bench::encodeTextOfVersion(generator, int(state.range(0)))) {
        state.SkipWithError("no text of that version");
        return;
    }
    const QRcode& code = *generator.qrCode();
    const QImage image = drawnCode(code, 10);
    const QVariantMap params {{QStringLiteral("modulesCount"), code.width + 4},
                              {QStringLiteral("pixelStyle"), 0},
                              {QStringLiteral("controlPointsStyle"), 0}};
    unsigned rating = 0;
    {
        const SilencedStdout silenced;
        for (auto _ : state) {
            rating = wux::ImageDecoder::scanningChanceOfImage(image, params);
            benchmark::DoNotOptimize(rating);
        }
    }
    state.counters["rating"] = rating;
    state.counters["modules"] = code.width;
}

} // namespace

BENCHMARK(BM_RateCode)->ArgName("version")->Arg(5)->Arg(10)->Arg(25)->Arg(40)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
