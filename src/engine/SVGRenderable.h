#pragma once

#include <QImage>
#include <QUrl>

#include <functional>

namespace wux {

// Turns an SVG logo file into a bitmap.
class SVGRenderable
{
public:
    using Completion = std::function<void(const QImage& image)>;

    virtual ~SVGRenderable();

    // Rasterises the SVG file at `url` (main thread only). The completion runs once, on the main
    // thread, with the image or a null image; never when the renderer goes away first, nor for a
    // call that a later call replaced.
    virtual void render(const QUrl& url, Completion completion) = 0;
};

} // namespace wux
