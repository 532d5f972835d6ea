#pragma once

#include "QRBatchRequest.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace wux {

// The requests of a grid and the rows whose name cannot be a file of the folder.
struct BatchRequestList
{
    std::vector<QRBatchRequest> requests;
    std::vector<BatchRowFailure> refused;
};

// The name as one file inside the folder: "/" and NUL become "_"; nothing for "." and "..", which
// name no file of the folder.
std::optional<QString> batchFileName(const QString& name);

// One request per row, in row order, whose text and name are both filled (not trimmed: a space
// counts). Column 0 holds the texts, column 1 the names; a grid of other than two columns gives
// nothing. The name gets the extension of the file type unless it ends in it already (in any case);
// two rows that would write one file (names compared without case) get "-2", "-3" before the
// extension.
BatchRequestList batchRequests(const QList<QStringList>& columns, const QString& folder, qint64 fileTypeTag);

// The extension and the file type text of a file type: "png", "jpg", "gif", "bmp", "tiff", "heic",
// "svg", "pdf"; "png" for any other value.
QString batchFileType(qint64 fileTypeTag);

} // namespace wux
