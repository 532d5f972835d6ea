// Encoding cost of QRGenerator for short, medium and long texts at levels L and H.
#include "engine/QRGenerator.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// A readable text of the given length; the last character alternates so that every iteration
// re-encodes instead of hitting the equal-text short-cut.
QString textOfLength(int length, bool digitsOnly, bool variant)
{
    static const QString words = QStringLiteral("Wux makes QR codes: https://example.com/q?id=42&lang=en ");
    static const QString digits = QStringLiteral("0123456789");
    const QString& source = digitsOnly ? digits : words;
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += source;
    text.truncate(length);
    text[length - 1] = digitsOnly ? (variant ? u'1' : u'2') : (variant ? u'x' : u'y');
    return text;
}

void runEncoding(benchmark::State& state, bool digitsOnly)
{
    const int length = int(state.range(0));
    const auto level = std::int32_t(state.range(1));
    const QString texts[2] = {textOfLength(length, digitsOnly, false), textOfLength(length, digitsOnly, true)};

    wux::QRGenerator generator;
    generator.setQrErrorLevel(level);
    generator.setStringToEncode(texts[1]);

    int next = 0;
    for (auto _ : state) {
        generator.setStringToEncode(texts[next]);
        benchmark::DoNotOptimize(generator.qrCode());
        next ^= 1;
    }
    // Version 0 means the text does not fit any symbol at this level (the failure path is measured).
    state.counters["version"] = generator.qrCode() ? generator.qrCode()->version : 0;
    state.SetLabel(digitsOnly ? "digits" : "text");
}

void BM_EncodeText(benchmark::State& state)
{
    runEncoding(state, false);
}

void BM_EncodeDigits(benchmark::State& state)
{
    runEncoding(state, true);
}

void encodingCases(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"chars", "level"});
    for (const int length : {20, 300, 2000}) {
        bench->Args({length, QR_ECLEVEL_L});
        bench->Args({length, QR_ECLEVEL_H});
    }
}

} // namespace

BENCHMARK(BM_EncodeText)->Apply(encodingCases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeDigits)->Apply(encodingCases)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
