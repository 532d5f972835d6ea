#pragma once

#include "platform/Color.h"
#include "platform/KeyedArchive.h"

#include <QByteArray>
#include <QString>

namespace wux {

enum class ColorUnarchiveStatus {
    Color,   // an archived colour
    NoColor, // a keyed archive without a colour we can represent: nil, another class, an unknown form
    Failure, // no property list, no keyed archive, a damaged one, or one over a limit
};

struct ColorUnarchiveResult
{
    ColorUnarchiveStatus status = ColorUnarchiveStatus::Failure;
    // The decoded colour, or opaque black; either way it carries the input bytes as its archived data,
    // so a colour that is not understood is written back unchanged.
    wux::Color color;
    QString error; // why, for Failure
};

// The colour archived as the platform's keyed archiver does: an sRGB colour as device RGB with its
// components and the sRGB colour space, a white-level colour as calibrated white. A colour that carries
// archived data gives those bytes unchanged.
QByteArray archiveColor(const Color& color);

// Reads an archived NSColor (binary or XML property list): RGB, white and CMYK forms, catalog colours
// through their fallback colour, and component forms in a custom colour space, converted to sRGB.
ColorUnarchiveResult unarchiveColor(const QByteArray& data, const ArchiveLimits& limits = {});

} // namespace wux
