// A keystroke in a bound text field, through the Binder and the item's setter, to the document's
// displayed text: a plain text and the given name of a contact (undo step and card included).
// Every keystroke ends its event-loop turn, as typing does. Goal: below 1 ms a keystroke; no
// preview is attached.
#include "document/Document.h"
#include "document/DocumentWindowController.h"
#include "document/Model.h"
#include "platform/Binder.h"

#include "WidgetBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QString>

namespace {

using namespace Qt::StringLiterals;
using wux::bench::sendKey;

void typeThrough(benchmark::State& state, const QString& keyPath)
{
    wux::Document document;
    wux::Binder binder;
    QLineEdit field;
    binder.bind(&field, "text", keyPath);
    binder.setRoot(document.model());
    field.setText(u"Ada"_s);
    const wux::DisplayedContent* displayed = document.model()->displayedContent();

    bool type = true;
    for (auto _ : state) {
        // A letter, then a backspace, so the text stays the same length.
        if (type)
            sendKey(field, Qt::Key_A, u"a"_s);
        else
            sendKey(field, Qt::Key_Backspace, QString());
        type = !type;
        benchmark::DoNotOptimize(displayed->text().size());
    }
    if (!displayed->text().contains(u"Ada"_s))
        state.SkipWithError("the displayed text does not follow the field");
    state.SetItemsProcessed(state.iterations());
}

void BM_KeystrokeToDisplayedText_Plain(benchmark::State& state)
{
    typeThrough(state, u"plain.text"_s);
}
BENCHMARK(BM_KeystrokeToDisplayedText_Plain)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeToDisplayedText_ContactGivenName(benchmark::State& state)
{
    typeThrough(state, u"contact.nameComponents.givenName"_s);
}
BENCHMARK(BM_KeystrokeToDisplayedText_ContactGivenName)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithApplication(argc, argv);
}
