/*
 * Loads compiled-in SVG icons by name, checking first that the file exists, since QIcon opens it
 * only on demand.
 */
#include "ResourceImages.h"

#include <QFile>

namespace wux::resources {

using namespace Qt::StringLiterals;

QString imagePath(const QString& name)
{
    return u":/images/"_s + name + u".svg"_s;
}

QIcon image(const QString& name)
{
    const QString path = imagePath(name);
    if (!QFile::exists(path))
        return {};
    return QIcon(path);
}

} // namespace wux::resources
