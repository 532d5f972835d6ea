#pragma once

#include "platform/Color.h"
#include "platform/OrderedJson.h"

#include <optional>

namespace wux {

class JsonRecord;

// A design colour is stored under "<name>AsData" (the archived colour, the only form read back)
// and "<name>AsHex" ("#rrggbbaa", written for readers outside the program).
QString archivedColorKey(const QString& name);
QString hexColorKey(const QString& name);

// The archived colour as base64 data; null when archiving fails.
json::Value archivedColorValue(const Color& color);
json::Value hexColorValue(const Color& color);

// Reads "<name>AsData": nothing when the key is missing or null (the caller keeps its initial
// colour); black when the archive holds no colour; a value that is no archive fails the record.
// A colour read from the file keeps its bytes, so it is written back unchanged.
std::optional<Color> readStoredColor(JsonRecord& record, const QString& name);

// The shadow's reading, which never fails: every problem gives black. Bytes that were read but
// could not be decoded stay with the black colour and are written back unchanged.
Color readStoredColorLeniently(const JsonRecord& record, const QString& name);

} // namespace wux
