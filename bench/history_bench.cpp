// The history window over a store of 10,000 shortened links: opening it, and exporting every line.
#include "WidgetBenchSupport.h"
#include "shortening/CoreDataStack.h"
#include "shortening/ShorteningHistoryViewController.h"
#include "shortening/ShorteningHistoryWindowController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEntries = 10000;

// A store of kEntries entries, written once per process.
const QTemporaryDir& filledStore()
{
    // Static, so both benchmarks and repeated calls of them share one folder, which is removed
    // when the process exits.
    static QTemporaryDir dir;
    static bool filled = false;
    if (!filled) {
        // Lives only inside this block, so it is gone before a benchmark opens its own stack on
        // the same folder.
        wux::CoreDataStack stack(dir.path());
        wux::HistoryContext* context = stack.viewContext();
        const QDateTime start = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < kEntries; ++i) {
            wux::ShortenedURL entry = wux::ShortenedURL::inserted();
            // One minute apart going back: the last entry, 9999, lies almost seven days before the
            // first.
            entry.date = start.addSecs(-60 * i);
            entry.originalURL = u"https://example.com/articles/%1?utm_source=newsletter"_s.arg(i);
            // Base 36 padded to six characters keeps each link distinct: 35 gives 00000z, 36 gives
            // 000010 and 9999 gives 0007pr.
            entry.shortenedURL = u"https://is.gd/%1"_s.arg(i, 6, 36, QLatin1Char('0'));
            entry.note = i % 7 == 0 ? u"campaign"_s : QString();
            context->insert(entry);
        }
        context->save();
        filled = true;
    }
    return dir;
}

void BM_OpenHistoryWindow(benchmark::State& state)
{
    // Filling happens ahead of the loop, so its cost stays out of the timing.
    const QString folder = filledStore().path();
    for (auto _ : state) {
        wux::CoreDataStack stack(folder);
        stack.setRemoteChangeInterval(0);
        // Declared after the stack so that it is destroyed first, while the context it was given
        // still exists; both teardowns count towards the iteration.
        wux::ShorteningHistoryWindowController controller(stack.viewContext());
        controller.showWindow();
        // Handles the events queued by showing the window, so that work is timed too.
        QApplication::processEvents();
        benchmark::DoNotOptimize(controller.window());
    }
}
BENCHMARK(BM_OpenHistoryWindow)->Unit(benchmark::kMillisecond);

void BM_ExportHistory(benchmark::State& state)
{
    const QString folder = filledStore().path();
    wux::CoreDataStack stack(folder);
    stack.setRemoteChangeInterval(0);
    // Built once outside the loop, which leaves only the export itself in the measurement; each
    // pass writes to the same path.
    wux::ShorteningHistoryViewController list(stack.viewContext());
    QTemporaryDir out;
    const QString path = out.filePath(u"history.txt"_s);
    for (auto _ : state) {
        if (!list.exportTo(path))
            state.SkipWithError("the export failed");
    }
}
BENCHMARK(BM_ExportHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithApplication(argc, argv);
}
