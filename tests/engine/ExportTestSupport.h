#pragma once

#include "QRDrawTestSupport.h"
#include "document/ExportSettings.h"
#include "engine/QRDraw.h"
#include "engine/QRGenerator.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace wux::test {

// A generator set to a text, a renderer, export settings and a temporary folder to write into.
struct ExportRig
{
    explicit ExportRig(const std::string& text) { generator.setStringToEncode(QString::fromStdString(text)); }
    // Hands the generator's symbol to the renderer.
    void drawSymbol() { setSymbol(draw, generator); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QRGenerator generator;
    QRDraw draw;
    ExportSettings settings;
};

// The bytes of a file; empty when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The image over white, as a viewer shows it.
inline QImage onWhite(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return flat;
}

} // namespace wux::test
