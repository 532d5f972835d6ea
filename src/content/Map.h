#pragma once

#include "ContentItem.h"

#include "platform/OrderedJson.h"

#include <QPointF>
#include <QString>

#include <memory>

namespace wux {

class JsonRecord;

// A place on the map, written as a "geo:" link.
class Map : public ContentItem, public QRStringConvertible
{
    Q_OBJECT
    Q_PROPERTY(QPointF coordinate READ coordinate WRITE setCoordinate NOTIFY coordinateChanged)

public:
    explicit Map(QObject* parent = nullptr);

    // x: latitude, y: longitude, in degrees.
    QPointF coordinate() const { return m_coordinate; }
    // Any finite point is stored as given; a point with a non-finite number is ignored.
    void setCoordinate(const QPointF& coordinate);

    // "geo:", the latitude, ",", the longitude; at most six fraction digits, POSIX digits and
    // separator.
    QString qrString() const override;

    // A number of degrees as the link writes it: at most six fraction digits, POSIX digits and
    // separator, "0" for a number that is not finite.
    static QString degreesText(double value);

    // Both numbers rounded to whole degrees: "48, 17".
    QString description() const;

    json::Object encode() const;
    static std::unique_ptr<Map> decode(JsonRecord& record);

Q_SIGNALS:
    void coordinateChanged();

private:
    QPointF m_coordinate;
};

} // namespace wux
