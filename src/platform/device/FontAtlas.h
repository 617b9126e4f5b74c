#pragma once
// A TrueType font baked into one greyscale atlas, and text laid out in
// canvas units with it. The font file comes from the system's font packages.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UIRect.h"

struct stbtt_fontinfo;

namespace tw {

/// One glyph placed on the canvas: where it goes and where it is in the atlas.
struct GlyphQuad {
    float x0, y0, x1, y1;  // canvas units, y up
    float u0, v0, u1, v1;  // atlas coordinates
};

class FontAtlas {
public:
    /// Height in atlas pixels of one baked line; text of any size scales from it.
    static constexpr float kBakeHeight = 64.0f;
    static constexpr int kAtlasWidth = 1024;
    /// The coarsest mip level the atlas is laid out for (text shrunk to an eighth of the bake): up to
    /// it, no texel holds parts of two glyphs. The texture must not be filtered from coarser levels.
    static constexpr int kMaxMipLevel = 3;

    /// Bakes the first readable font of `candidates`; false (with `error` set) when none can be used.
    bool load(const std::vector<std::string>& candidates, std::string& error);
    /// The fonts tried when the game does not name one: DejaVu Sans Bold, then other common packages.
    static std::vector<std::string> defaultCandidates();

    /// Glyphs for `text` in `rect`: lines of height `fontSize`, aligned "left", "center" or "right",
    /// words wrapped to the rect's width, the block centred vertically. UTF-8; characters the atlas lacks show as '?'.
    std::vector<GlyphQuad> layout(std::string_view text, const Rect& rect, float fontSize, std::string_view alignment) const;

    /// The atlas pixels (one byte per pixel, row 0 at the top), width() x height().
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    int width() const { return kAtlasWidth; }
    /// As tall as the glyphs need, a multiple of 2^kMaxMipLevel.
    int height() const { return height_; }
    const std::string& path() const { return path_; }
    bool loaded() const { return !glyphs_.empty(); }

private:
    struct Glyph {
        float x0, y0, x1, y1;  // bake pixels relative to the pen, y down
        float u0, v0, u1, v1;
        float advance;
    };
    /// Renders every glyph into a cell of its own; false when the font has none of them.
    bool bake(const stbtt_fontinfo& font);
    const Glyph& glyph(std::uint32_t codepoint) const;
    float lineWidth(const std::vector<std::uint32_t>& line, float scale) const;
    /// Splits at newlines, and at spaces where a line would grow wider than `width`.
    std::vector<std::vector<std::uint32_t>> wrap(const std::vector<std::uint32_t>& text, float width, float scale) const;

    static constexpr std::uint32_t kFirst = 32;
    static constexpr std::uint32_t kCount = 224;  // printable ASCII and Latin-1
    std::vector<Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int height_ = 0;
    float ascent_ = 0;
    std::string path_;
};

}  // namespace tw
