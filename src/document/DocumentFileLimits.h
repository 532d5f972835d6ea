#pragma once

#include <QtGlobal>

namespace wux {

// The largest file read as a document or as an older project; larger ones are refused before they
// are read, and a document that would be larger is never written.
inline constexpr qint64 kMaximumDocumentFileSize = 128 * 1024 * 1024;

} // namespace wux
