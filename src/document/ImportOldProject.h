#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

namespace wux {

class Model;

// Turns the bytes of a project of the older format into a new model without a document; null when
// the bytes are no such project.
std::unique_ptr<Model> importOldProject(const QByteArray& data);

using OldProjectImporter = std::function<std::unique_ptr<Model>(const QByteArray& data)>;

} // namespace wux
