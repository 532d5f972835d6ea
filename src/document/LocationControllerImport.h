#pragma once

#include "Importer.h"

#include <QString>

#include <memory>

namespace wux {

class Map;

// The latitude and longitude texts of the older format's map editor.
class LocationControllerImport : public Importer
{
public:
    using Importer::Importer;

    const QString& latitude() const { return m_latitude; }
    const QString& longitude() const { return m_longitude; }

    void readValues() override;
    // A new map at the point of both texts, each read as a 32-bit number.
    std::unique_ptr<Map> makeItem() const;

    // The text as a 32-bit number with "." as the decimal separator, widened; 0 for an empty text,
    // one that begins with white space, or one that is not a number as a whole.
    static double coordinateValue(const QString& text);

private:
    QString m_latitude;
    QString m_longitude;
};

} // namespace wux
