#pragma once

#include <QByteArray>
#include <QString>
#include <QAnyStringView>

#include <span>

namespace wux::fuzz {

// What one input did to a reader.
struct Outcome
{
    // The reader took the input, so the checks after reading ran.
    bool accepted = false;
    // A broken promise of the reader: a round trip that gives something else, output that is not
    // well-formed. Empty when all is well.
    QString failure;
};

// A reader of outside bytes, run the way the application runs it, with the checks that follow.
// The fuzz targets and the corpus replay of the tests call the same functions.
struct EntryPoint
{
    const char* name; // the fuzz target and its folders under fuzz/corpus and fuzz/crashes
    Outcome (*read)(const QByteArray& data);
};

std::span<const EntryPoint> entryPoints();
const EntryPoint* findEntryPoint(QAnyStringView name);

// Reads one input, then delivers the events and deletions it left queued, as the event loop of
// the application would after an open.
Outcome runInput(const EntryPoint& entry, const QByteArray& data);

} // namespace wux::fuzz
