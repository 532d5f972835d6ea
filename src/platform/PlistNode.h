#pragma once

#include <QByteArray>
#include <QString>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace wux {

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};

struct PlistMallocDeleter
{
    void operator()(void* memory) const { std::free(memory); }
};

struct PlistBinaryDeleter
{
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

// An owned property-list tree.
using PlistNode = std::unique_ptr<void, PlistDeleter>;
// A string or iterator that libplist allocated with malloc (keys, string values, dictionary iterators).
using PlistMallocPtr = std::unique_ptr<char, PlistMallocDeleter>;
using PlistIterator = std::unique_ptr<void, PlistMallocDeleter>;
// The buffer of plist_to_bin.
using PlistBinary = std::unique_ptr<char, PlistBinaryDeleter>;

// Deepest container nesting accepted in a property list. libplist parses and frees trees recursively,
// so deeper input is refused before it reaches the library.
inline constexpr int kMaxPlistNesting = 32;

// Parses a binary ("bplist00") or XML property list. Binary input is first checked for sound offsets,
// reference cycles, nesting and shared containers that would expand into a huge tree; XML input is
// checked for well-formedness and nesting. Returns null with a message in *error on refusal.
PlistNode readPropertyList(const QByteArray& data, QString* error);

// The binary form of a property list; empty when libplist gives nothing.
QByteArray writeBinaryPropertyList(plist_t root);

} // namespace wux
