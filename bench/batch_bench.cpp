// Batch export of 1,000 and 10,000 rows, in the default design and in a styled one (rounded modules,
// a gradient, both shadows), to PNG at 500 pixels and to SVG.
//
//   BM_BareRows   one thread: an encode and QRDraw::saveTo per row, the cost a row cannot go below
//   BM_BatchJob   the export job with 1 and with 8 worker threads, results told in row order
//
// Each run reports the time per row and the peak resident memory of the run (VmHWM, reset before it),
// so runs of 1,000 and 10,000 rows show whether memory stays flat.
#include "BenchSupport.h"
#include "batch/BatchExportController.h"
#include "batch/BatchRowRenderer.h"
#include "document/Customization.h"
#include "document/ExportSettings.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <vector>

namespace {

using namespace Qt::StringLiterals;

// Resets the peak resident size of the process, so the next reading is the peak of what follows.
void resetPeakMemory()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The peak resident size in MiB since the last reset.
double peakMemoryMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Processor time of every thread of the process so far, in seconds.
double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void setUpDesign(wux::Customization& design, bool styled)
{
    if (!styled)
        return;
    design.setCornerRadius(0.3f);
    design.pixelFill()->setStyleType(1);
    design.pixelFill()->setColor1(wux::Color::fromSrgb(0.1, 0.1, 0.45));
    design.pixelFill()->setColor2(wux::Color::black());
    for (wux::Shadow* shadow : {design.innerShadow(), design.outerShadow()}) {
        shadow->setColor(wux::Color::black());
        shadow->setLength(2.5f);
        shadow->setIsUsed(true);
    }
}

struct Run
{
    int rows;
    bool styled;
    bool svg;
};

Run runOf(const benchmark::State& state)
{
    return {int(state.range(0)), state.range(1) != 0, state.range(2) != 0};
}

std::vector<wux::QRBatchRequest> requestsFor(const Run& run, const QTemporaryDir& dir)
{
    std::vector<wux::QRBatchRequest> requests;
    requests.reserve(std::size_t(run.rows));
    const QString extension = run.svg ? u"svg"_s : u"png"_s;
    for (int row = 0; row < run.rows; ++row)
        requests.emplace_back(u"https://example.com/catalogue/item/%1"_s.arg(row),
                              dir.filePath(u"qr_%1.%2"_s.arg(row, 5, 10, QChar(u'0')).arg(extension)), row);
    return requests;
}

void report(benchmark::State& state, const Run& run, double peak, double cpuSeconds)
{
    // Processor time of all threads per row: what a row costs, whatever else the machine runs.
    state.counters["cpu_ms_per_row"] = 1000.0 * cpuSeconds / double(run.rows);
    state.counters["row"] = benchmark::Counter(double(run.rows) * double(state.iterations()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MiB"] = peak;
    state.SetLabel(std::string(run.styled ? "styled" : "default") + (run.svg ? ", svg" : ", png 500 px"));
}

void BM_BareRows(benchmark::State& state)
{
    const Run run = runOf(state);
    wux::Customization design;
    setUpDesign(design, run.styled);
    wux::ExportSettings settings;
    settings.setFileTypeTagType(run.svg ? 6 : 0);
    const QString type = run.svg ? u"svg"_s : u"png"_s;
    double peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const std::vector<wux::QRBatchRequest> requests = requestsFor(run, dir);
        resetPeakMemory();
        const double start = processCpuSeconds();
        wux::BatchRowRenderer renderer(&design);
        for (const wux::QRBatchRequest& request : requests) {
            if (!renderer.write(request.content(), request.saveURL(), type, settings)) {
                state.SkipWithError("a row was not written");
                return;
            }
        }
        cpu = processCpuSeconds() - start;
        peak = peakMemoryMiB();
    }
    report(state, run, peak, cpu);
}

void BM_BatchJob(benchmark::State& state)
{
    const Run run = runOf(state);
    const int workers = int(state.range(3));
    wux::Customization design;
    setUpDesign(design, run.styled);
    wux::ExportSettings settings;
    settings.setFileTypeTagType(run.svg ? 6 : 0);
    double peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        resetPeakMemory();
        const double start = processCpuSeconds();
        wux::BatchExportController job(requestsFor(run, dir), dir.path(), settings, design);
        job.setWorkerCount(workers);
        QEventLoop loop;
        QObject::connect(&job, &wux::BatchExportController::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        cpu = processCpuSeconds() - start;
        peak = peakMemoryMiB();
        if (job.report().written != run.rows) {
            state.SkipWithError("a row was not written");
            return;
        }
    }
    state.counters["workers"] = workers;
    report(state, run, peak, cpu);
}

// rows, styled, svg
BENCHMARK(BM_BareRows)
    ->ArgsProduct({{1000, 10000}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// rows, styled, svg, workers
BENCHMARK(BM_BatchJob)
    ->ArgsProduct({{1000, 10000}, {0, 1}, {0, 1}, {1, 8}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithGuiApplication(argc, argv);
}
