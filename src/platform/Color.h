#pragma once

#include <QByteArray>
#include <QColor>
#include <QMetaType>
#include <QString>

namespace wux {

// A colour of the design: sRGB components (0 to 1, not clamped) and alpha. A colour made as a
// white level (the desktop's black and white) remembers it, so it archives in that form.
//
// A colour read from a document keeps the archived bytes it came from; they are written back
// unchanged until the colour is replaced, so a colour the program cannot represent exactly (or
// cannot decode at all) survives a save.
class Color
{
public:
    enum class Model { Rgb, Gray };

    // Opaque black as a white level, like the desktop's black colour.
    Color() = default;

    static Color fromSrgb(double red, double green, double blue, double alpha = 1.0);
    static Color fromWhite(double white, double alpha = 1.0);
    static Color black() { return fromWhite(0.0); }
    static Color white() { return fromWhite(1.0); }
    static Color fromQColor(const QColor& color);

    // Six hexadecimal digits RRGGBB, with or without "#"; blanks and line breaks around the text are
    // ignored; reading stops at the first character that is no digit; only the low 24 bits count.
    // Text without digits gives opaque black.
    static Color fromHexString(const QString& text);

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }
    Model model() const { return m_model; }
    bool isFinite() const;

    QColor toQColor() const;

    // "#rrggbbaa" in lower case; each channel is rounded (halves away from zero) and clamped to 0..255.
    QString hexStringWithAlpha() const;
    // "#rrggbb" in lower case, rounded and clamped the same way.
    QString toHexString() const;

    // The archived bytes this colour was read from; empty for a colour made by the program.
    const QByteArray& archivedData() const { return m_archivedData; }
    Color withArchivedData(const QByteArray& data) const;
    // The hex text stored beside archived bytes that could not be decoded; written back with them,
    // so readers of the file outside the program see what was there. Empty otherwise.
    const QString& keptHexText() const { return m_keptHexText; }
    Color withKeptHexText(const QString& text) const;

    bool operator==(const Color& other) const = default;

private:
    double m_red = 0.0;
    double m_green = 0.0;
    double m_blue = 0.0;
    double m_alpha = 1.0;
    Model m_model = Model::Gray;
    QByteArray m_archivedData;
    QString m_keptHexText;
};

} // namespace wux

Q_DECLARE_METATYPE(wux::Color)
