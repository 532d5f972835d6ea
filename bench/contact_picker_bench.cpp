// The contact picker over an address book of 5,000 card files: listing them (read, parsed,
// ordered and shown), and one keystroke in the search field (filter and repaint of the list).
// Goals: listing under 1 s, a keystroke under 30 ms.
#include "editors/ContactListModel.h"
#include "editors/PeoplePickerViewController.h"
#include "platform/SettingsStore.h"

#include "WidgetBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace {

using namespace Qt::StringLiterals;

constexpr int kCards = 5000;

// A folder of card files with varied names, made once.
class AddressBook
{
public:
    // The folder and its cards are written first, and the store becomes the standard one last, so
    // whoever reads the setting finds the complete book.
    AddressBook()
        : m_store(m_dir.filePath(u"settings.json"_s))
    {
        const QString folder = m_dir.filePath(u"contacts/default"_s);
        // QFile creates no missing folders, so without this each open below would fail and the
        // book would stay empty.
        QDir().mkpath(folder);
        static constexpr std::array given {"Anna",  "Ben",  "Clara", "David", "Emma", "Felix",  "Greta", "Hannah",
                                           "Jonas", "Lena", "Max",   "Nora",  "Paul", "Sophie", "Tim"};
        static constexpr std::array family {"Müller", "Schmidt", "Schneider", "Fischer",  "Weber", "Meyer",
                                            "Wagner", "Becker",  "Schulz",    "Hoffmann", "Koch",  "Richter"};
        for (int i = 0; i < kCards; ++i) {
            const QByteArray given_ = given[std::size_t(i) % given.size()];
            // The family name moves on after each round of the 15 given names, and the pairs
            // repeat after 15 × 12 = 180 cards; the appended number keeps each name distinct. Card
            // 16 is Ben Schmidt16, card 180 is Anna Müller180.
            const QByteArray family_ = QByteArray(family[std::size_t(i / 15) % family.size()]) + QByteArray::number(i);
            const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + family_ + ";" + given_ +
                ";;;\r\nFN:" + given_ + " " + family_ + "\r\nORG:Firma " + QByteArray::number(i % 97) +
                "\r\nTEL;TYPE=CELL:+49 170 " + QByteArray::number(1000000 + i) + "\r\nEMAIL:" + given_.toLower() + "." +
                QByteArray::number(i) + "@example.com\r\nADR;TYPE=HOME:;;Hauptstraße " + QByteArray::number(i % 200) +
                ";Berlin;;10115;Germany\r\nEND:VCARD\r\n";
            QFile file(folder + u"/%1.vcf"_s.arg(i, 5, 10, QLatin1Char('0')));
            if (file.open(QIODevice::WriteOnly))
                file.write(card);
        }
        m_store.setValue(u"ContactsFolder"_s, m_dir.filePath(u"contacts"_s));
        wux::SettingsStore::setStandard(&m_store);
    }
    // Runs before the members are destroyed, so the standard store never points to a dead m_store.
    ~AddressBook() { wux::SettingsStore::setStandard(nullptr); }

private:
    // Must stay declared before m_store, whose path is built from it; destruction in reverse order
    // also ends the store before the folder is removed.
    QTemporaryDir m_dir;
    wux::SettingsStore m_store;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops
// so that writing the cards is not measured.
AddressBook& addressBook()
{
    static AddressBook book;
    return book;
}

// Runs the event loop until the picker stops loading; false when that takes more than 30 seconds.
bool load(wux::PeoplePickerViewController& picker)
{
    picker.reload();
    return QTest::qWaitFor([&picker] { return !picker.isLoading(); }, 30000);
}

void BM_ListFiveThousandCards(benchmark::State& state)
{
    addressBook();
    wux::PeoplePickerViewController picker;
    picker.resize(340, 460);
    picker.show();
    for (auto _ : state) {
        if (!load(picker)) {
            state.SkipWithError("the listing did not finish");
            return;
        }
        // Handles events still pending after the load, such as repaints, within the measured
        // iteration.
        QCoreApplication::processEvents();
    }
    // Also catches a card whose file could not be opened, which the constructor passes over
    // silently.
    if (picker.people()->rowCount() != kCards)
        state.SkipWithError("not every card is listed");
}
// Wall-clock time, since the main thread's CPU time would omit time spent waiting for the listing.
BENCHMARK(BM_ListFiveThousandCards)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FilterKeystroke(benchmark::State& state)
{
    addressBook();
    wux::PeoplePickerViewController picker;
    picker.resize(340, 460);
    picker.show();
    if (!load(picker)) {
        state.SkipWithError("the listing did not finish");
        return;
    }
    // Typing "n" after "an" and taking it back, one keystroke per iteration.
    picker.searchField()->setText(u"an"_s);
    // Settles the filtering for "an" before timing starts.
    QCoreApplication::processEvents();
    bool type = true;
    for (auto _ : state) {
        if (type)
            wux::bench::sendKey(*picker.searchField(), Qt::Key_N, u"n"_s);
        else
            wux::bench::sendKey(*picker.searchField(), Qt::Key_Backspace, QString());
        type = !type;
    }
    // The field holds "an" or "ann" here, depending on whether the iteration count was even or
    // odd.
    const int rows = picker.filter()->rowCount();
    if (rows == 0 || rows == kCards)
        state.SkipWithError("the search does not filter");
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return wux::bench::runWithApplication(argc, argv);
}
