#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace wux::test {

// The image on white, as on paper.
inline QImage flattenedOnWhite(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

// The document rendered by librsvg (rsvg-convert) into a side × side image, or at its own size for a
// side of 0, flattened on white; a null image when rsvg-convert fails.
inline QImage renderWithLibrsvg(const QByteArray& svg, int side = 0)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return {};
    file.close();
    QStringList arguments {QStringLiteral("--format=png")};
    if (side > 0)
        arguments << QStringLiteral("--width") << QString::number(side) << QStringLiteral("--height")
                  << QString::number(side);
    arguments << path;
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), arguments);
    if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0)
        return {};
    const QImage image = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
    return image.isNull() ? QImage() : flattenedOnWhite(image);
}

// Reads back the absolute path data the writer produces ("M1,2 L3,4 C5,6 7,8 9,10 Z M ..."); other
// commands are not read.
inline QPainterPath pathFromSvgData(const QByteArray& data)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    char command = 0;
    QList<QPointF> points;
    const auto flush = [&]() {
        if (command == 'M' && points.size() == 1)
            path.moveTo(points[0]);
        else if (command == 'L' && points.size() == 1)
            path.lineTo(points[0]);
        else if (command == 'C' && points.size() == 3)
            path.cubicTo(points[0], points[1], points[2]);
        else if (command == 'Z')
            path.closeSubpath();
        points.clear();
    };
    for (const QByteArray& token : data.split(' ')) {
        if (token.isEmpty())
            continue;
        QByteArray rest = token;
        if (QChar::isLetter(uchar(token[0]))) {
            flush();
            command = token[0];
            rest = token.mid(1);
            if (command == 'Z') {
                flush();
                command = 0;
            }
        }
        if (const int comma = int(rest.indexOf(',')); comma > 0)
            points.append(QPointF(rest.left(comma).toDouble(), rest.mid(comma + 1).toDouble()));
    }
    flush();
    return path;
}

} // namespace wux::test
