#pragma once

#include "DrawGeometry.h"
#include "RandomSource.h"

#include <QByteArray>
#include <QPainterPath>
#include <QTransform>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace wux {

// One argument of an SVG text template: a number, an integer or a piece of text.
struct SvgArg
{
    enum class Kind { Number, Integer, Text };

    SvgArg(double value)
        : kind(Kind::Number)
        , number(value)
    {
    }
    SvgArg(float value)
        : SvgArg(double(value))
    {
    }
    SvgArg(int value)
        : kind(Kind::Integer)
        , integer(value)
    {
    }
    SvgArg(long long value)
        : kind(Kind::Integer)
        , integer(value)
    {
    }
    SvgArg(const QByteArray& value)
        : kind(Kind::Text)
        , text(value)
    {
    }

    Kind kind;
    double number = 0;
    long long integer = 0;
    QByteArray text;
};

// Appends the number as printf's "%f" writes it in the "C" locale: six decimals, a negative zero
// keeps its sign.
void appendSvgNumber(QByteArray& out, double value);

// Appends a printf-style template: "%f" a number, "%i" and "%li" an integer, "%@" a text, "%%" a
// percent sign. Arguments are taken in order; a number given for "%i" is truncated.
void appendSvg(QByteArray& out, const char* pattern, std::initializer_list<SvgArg> args = {});
QByteArray svgText(const char* pattern, std::initializer_list<SvgArg> args = {});

// Path data ("M x,y L x,y C x,y x,y x,y Z M ...") of the path with every point mapped through
// place; each subpath is closed. Empty for an empty path.
QByteArray svgPathData(const QPainterPath& path, const QTransform& place);

// Every module shape of the pixel style as one path element, the raster's shapes turned into the
// y-down frame: subpaths that touch or overlap fill as one under the non-zero rule, so their shared
// edges are never antialiased twice. Finder areas are left out when g.controlPointsStyle is not 0;
// rotations of pixel style 7 are drawn from random. Empty without a mask or a dark module.
QByteArray svgModuleShape(const DrawGeometry& g, const std::uint8_t* mask, RandomSource& random);

// One shape element with its clip id.
struct SvgClipShape
{
    int id = 0;
    QByteArray shape;
};

// The finder shape elements for g.controlPointsStyle in the order they are written, with the ids 1
// to their count; colorType is the eye colour type. The module clip ids start after them.
std::vector<SvgClipShape> drawControlPointsStyleSVG(const DrawGeometry& g, std::int32_t colorType);

// "<clipPath id="qr_code_part_<id>">", the shape, "</clipPath>".
QByteArray svgClipPath(int id, const QByteArray& shape);

} // namespace wux
