#pragma once

#include <QIcon>
#include <QString>

namespace wux {

// Images compiled into the application, looked up by name.
namespace resources {

// The resource path of an image: ":/images/<name>.svg".
QString imagePath(const QString& name);
// The image of that name; a null icon when there is none.
QIcon image(const QString& name);

} // namespace resources

} // namespace wux
