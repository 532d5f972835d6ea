#pragma once

#include "support/LoopbackHttpServer.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QRegularExpression>

namespace wux::test {

// The colour of a generated map tile: its level in red, its column in green, its row in blue.
inline QColor tileColor(int z, int x, int y)
{
    return QColor(20 + 10 * z, (x * 37) % 256, (y * 53) % 256);
}

inline QByteArray tilePng(int z, int x, int y)
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(tileColor(z, x, y));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

// Serves generated tiles under /<any name>/z/x/y.png, which caches may keep for a day;
// /broken/... answers with bytes that are no image, everything else with 404.
inline LoopbackHttpServer::Response serveTiles(const LoopbackHttpServer::Request& request)
{
    static const QRegularExpression path(QStringLiteral("^/(\\w+)/(\\d+)/(\\d+)/(\\d+)\\.png$"));
    const QRegularExpressionMatch match = path.match(QString::fromLatin1(request.target));
    if (!match.hasMatch())
        return LoopbackHttpServer::reply(404, "text/plain", "no such tile");
    if (match.captured(1) == QStringLiteral("broken"))
        return LoopbackHttpServer::reply(200, "image/png", "not a png");
    LoopbackHttpServer::Response tile = LoopbackHttpServer::reply(
        200, "image/png", tilePng(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt()));
    tile.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "max-age=86400"));
    return tile;
}

} // namespace wux::test
