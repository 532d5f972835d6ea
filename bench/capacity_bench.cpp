// The capacity check of the text editor on a 7,089-character text, alone and as part of a
// keystroke in the text pane, beside the same keystroke in a bare text view. Goal: the check
// below 1 ms a keystroke.
#include "content/Plain.h"
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/Model.h"
#include "editors/TextCapacity.h"
#include "editors/TextViewController.h"

#include "WidgetBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QString>

namespace {

using namespace Qt::StringLiterals;
using wux::bench::sendKey;

constexpr int kLength = 7089;

void checkText(benchmark::State& state, const QString& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(wux::exceededCapacityLimit(text));
    state.SetItemsProcessed(state.iterations());
}

void BM_CapacityCheck_Digits(benchmark::State& state)
{
    checkText(state, u"7"_s.repeated(kLength));
}
BENCHMARK(BM_CapacityCheck_Digits)->Unit(benchmark::kMicrosecond);

void BM_CapacityCheck_Capitals(benchmark::State& state)
{
    checkText(state, u"HELLO WORLD "_s.repeated(kLength / 12 + 1).left(kLength));
}
BENCHMARK(BM_CapacityCheck_Capitals)->Unit(benchmark::kMicrosecond);

void BM_CapacityCheck_Words(benchmark::State& state)
{
    checkText(state, u"Grüße aus Köln. "_s.repeated(kLength / 16 + 1).left(kLength));
}
BENCHMARK(BM_CapacityCheck_Words)->Unit(benchmark::kMicrosecond);

// A digit over the limit, then a backspace back to it, at the end of the text.
void typeAtTheEnd(benchmark::State& state, QPlainTextEdit& view)
{
    view.setPlainText(u"7"_s.repeated(kLength));
    view.moveCursor(QTextCursor::End);
    bool type = true;
    for (auto _ : state) {
        if (type)
            sendKey(view, Qt::Key_7, u"7"_s);
        else
            sendKey(view, Qt::Key_Backspace, QString());
        type = !type;
    }
    state.SetItemsProcessed(state.iterations());
}

// The text pane: the check, the binding, the item's setter and the displayed text, and the text
// view's own layout of the long line.
void BM_KeystrokeInTheTextPane(benchmark::State& state)
{
    wux::Document document;
    wux::TextViewController pane;
    pane.setRepresentedObject(document.model());
    typeAtTheEnd(state, *pane.textView());
    if (document.model()->plain()->text().size() < kLength)
        state.SkipWithError("the item does not follow the text view");
}
BENCHMARK(BM_KeystrokeInTheTextPane)->Unit(benchmark::kMicrosecond);

// The same keystrokes in a bare text view, for what the text view alone costs.
void BM_KeystrokeInABareTextView(benchmark::State& state)
{
    QPlainTextEdit view;
    typeAtTheEnd(state, view);
}
BENCHMARK(BM_KeystrokeInABareTextView)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithApplication(argc, argv);
}
