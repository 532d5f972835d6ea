#pragma once

#include <QImage>
#include <QPainterPath>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;

namespace wux {

class PathRecorder;

// Fills a module outline in black, antialiased, into a layer of the y-up frame (y = 0 is the
// bottom row of the image).
//
// Filling the whole outline at once is slow in the antialiased rasteriser, yet the outline is
// made of few distinct shapes repeated on whole-pixel positions. Each subpath is therefore
// rasterised once per distinct shape (the same elements relative to a whole-pixel origin) and
// stamped with source-over wherever it recurs. Subpaths that touch or overlap combine as
// separately filled shapes do; the outline's subpaths all run one way, so the covered area is
// that of the whole outline, and only edge pixels shared by two shapes may differ from one fill.
class ModulePainter
{
public:
    // layer should be Format_ARGB32_Premultiplied; other formats, outlines with the odd-even rule and
    // outlines whose subpaths run both ways are filled through QPainter.
    explicit ModulePainter(QImage& layer);

    void fill(const QPainterPath& outline);

    // Fills the recorded outline with the winding rule: the same picture as filling the path the
    // same calls build, without building it.
    void fill(const PathRecorder& outline);

    // Distinct shapes rasterised and subpaths stamped by the last fill.
    std::size_t spriteCount() const { return m_sprites.size(); }
    std::size_t stampCount() const { return m_stamps; }

private:
    struct Subpath
    {
        int firstElement = 0;
        int endElement = 0;
        int originX = 0; // whole-pixel bottom-left corner of the bounds, y up
        int originY = 0;
        int width = 0;
        int height = 0;
        int copyOf = -1; // the earlier subpath it is moved from by whole pixels, if any
    };

    struct Sprite
    {
        Subpath source; // the subpath it was rasterised from
        std::size_t keyOffset = 0;
        std::size_t keySize = 0;
        std::size_t pixelOffset = 0;
        std::size_t next = noSprite; // the next sprite of the same hash
        int width = 0;
        int height = 0;
        int stride = 0;             // coverage bytes per row, with zeros before and after
        std::size_t spanOffset = 0; // the covered columns of each row
    };

    static constexpr std::size_t noSprite = std::size_t(-1);

    void reset();
    // Fills the elements; `outline` is the path they were read from, when there is one.
    void fillElements(const QPainterPath::Element* elements, int count, Qt::FillRule rule, const QPainterPath* outline,
                      const PathRecorder* recorder = nullptr);
    // The recorder's repeated subpaths are taken from the subpaths they copy.
    std::vector<Subpath> split(std::vector<int>& rest, bool& oneWay, const PathRecorder* recorder) const;
    std::uint64_t makeKey(const Subpath& subpath);
    bool sameShape(const Subpath& subpath, const Sprite& sprite) const;
    std::size_t spriteOf(QPainter& painter, const Subpath& subpath);
    std::size_t findSprite(std::uint64_t hash) const;
    void rasterise(QPainter& painter, const Subpath& subpath, Sprite& sprite);
    void stamp(const Sprite& sprite, int originX, int originY);
    void fillWithPainter(const QPainterPath& path);

    QImage& m_layer;
    std::vector<QPainterPath::Element> m_copy;         // the elements of a path to fill
    const QPainterPath::Element* m_elements = nullptr; // the outline at hand
    int m_count = 0;
    std::vector<Sprite> m_sprites;
    std::vector<std::int32_t> m_keys;         // the elements of every sprite, quantised
    std::vector<std::int32_t> m_key;          // the elements of the subpath at hand
    std::vector<std::uint8_t> m_coverage;     // the coverage of every sprite
    std::vector<std::pair<int, int>> m_spans; // the covered columns of every sprite row, first to end
    std::unordered_map<std::uint64_t, std::size_t> m_firstByHash;
    QImage m_scratch;
    std::size_t m_recent[4] = {noSprite, noSprite, noSprite, noSprite}; // sprites last stamped, latest first
    std::size_t m_stamps = 0;
};

} // namespace wux
