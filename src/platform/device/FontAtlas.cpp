#include "platform/device/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tw {

namespace {

// The atlas is mipmapped, so that small text is filtered rather than shimmering. A texel of mip
// level L covers 2^L x 2^L atlas pixels; cells aligned to 2^kMaxMipLevel keep every texel up to
// that level inside one cell, and a blank margin as wide keeps a glyph's quad, grown by the
// margin, from reaching the next glyph's ink at any of those levels.
constexpr int kCellAlign = 1 << FontAtlas::kMaxMipLevel;
constexpr int kGlyphMargin = kCellAlign;

int alignUp(int v) { return (v + kCellAlign - 1) / kCellAlign * kCellAlign; }

std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
            out.push_back('?');
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> FontAtlas::defaultCandidates() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
            "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf"};
}

bool FontAtlas::load(const std::vector<std::string>& candidates, std::string& error) {
    for (const std::string& candidate : candidates) {
        std::ifstream in(candidate, std::ios::binary);
        if (!in) continue;
        std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        stbtt_fontinfo info;
        if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) continue;
        if (!bake(info)) continue;
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, kBakeHeight);
        path_ = candidate;
        return true;
    }
    error = "no TrueType font found for text (install fonts-dejavu-core); tried";
    for (const auto& c : candidates) error += " " + c;
    return false;
}

bool FontAtlas::bake(const stbtt_fontinfo& font) {
    const float scale = stbtt_ScaleForPixelHeight(&font, kBakeHeight);
    struct Cell {
        int x0, y0, x1, y1;  // the glyph's ink in bake pixels relative to the pen, y down
        int x, y;            // the cell's corner in the atlas
    };
    std::vector<Cell> cells(kCount);
    // Shelves, left to right and top to bottom; a glyph without ink (a space) takes no cell.
    int x = 0, y = 0, shelf = 0;
    bool anyInk = false;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        Cell& c = cells[i];
        stbtt_GetCodepointBitmapBox(&font, static_cast<int>(kFirst + i), scale, scale, &c.x0, &c.y0, &c.x1, &c.y1);
        if (c.x1 <= c.x0 || c.y1 <= c.y0) continue;
        anyInk = true;
        const int w = alignUp(c.x1 - c.x0 + 2 * kGlyphMargin), h = alignUp(c.y1 - c.y0 + 2 * kGlyphMargin);
        if (x + w > kAtlasWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        c.x = x;
        c.y = y;
        x += w;
        shelf = std::max(shelf, h);
    }
    if (!anyInk) return false;
    height_ = y + shelf;
    pixels_.assign(static_cast<size_t>(kAtlasWidth) * static_cast<size_t>(height_), 0);
    glyphs_.clear();
    const float invW = 1.0f / static_cast<float>(kAtlasWidth), invH = 1.0f / static_cast<float>(height_);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const Cell& c = cells[i];
        const auto cp = static_cast<int>(kFirst + i);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, cp, &advance, &bearing);
        Glyph g{};
        g.advance = static_cast<float>(advance) * scale;
        if (c.x1 > c.x0 && c.y1 > c.y0) {
            const int w = c.x1 - c.x0, h = c.y1 - c.y0;
            const int inkX = c.x + kGlyphMargin, inkY = c.y + kGlyphMargin;
            stbtt_MakeCodepointBitmap(&font, &pixels_[static_cast<size_t>(inkY) * kAtlasWidth + static_cast<size_t>(inkX)], w, h, kAtlasWidth,
                                      scale, scale, cp);
            // The quad takes in the margin, so the glyph's edge blurs out at small sizes instead of being cut.
            const int m = kGlyphMargin;
            g.x0 = static_cast<float>(c.x0 - m);
            g.y0 = static_cast<float>(c.y0 - m);
            g.x1 = static_cast<float>(c.x1 + m);
            g.y1 = static_cast<float>(c.y1 + m);
            g.u0 = static_cast<float>(inkX - m) * invW;
            g.v0 = static_cast<float>(inkY - m) * invH;
            g.u1 = static_cast<float>(inkX + w + m) * invW;
            g.v1 = static_cast<float>(inkY + h + m) * invH;
        }
        glyphs_.push_back(g);
    }
    return true;
}

const FontAtlas::Glyph& FontAtlas::glyph(std::uint32_t cp) const {
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return glyphs_[cp - kFirst];
}

std::vector<std::vector<std::uint32_t>> FontAtlas::wrap(const std::vector<std::uint32_t>& text, float width, float scale) const {
    std::vector<std::vector<std::uint32_t>> lines(1);
    size_t lastSpace = 0;  // index in the current line just past its last space, 0 when none
    for (std::uint32_t cp : text) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            lastSpace = 0;
            continue;
        }
        auto& line = lines.back();
        line.push_back(cp);
        if (cp == ' ') lastSpace = line.size();
        // Words that no longer fit move to a new line; a single over-long word stays whole.
        if (cp != ' ' && lastSpace > 0 && lineWidth(line, scale) > width) {
            std::vector<std::uint32_t> rest(line.begin() + static_cast<std::ptrdiff_t>(lastSpace), line.end());
            line.resize(lastSpace - 1);
            lines.push_back(std::move(rest));
            lastSpace = 0;
        }
    }
    return lines;
}

float FontAtlas::lineWidth(const std::vector<std::uint32_t>& line, float scale) const {
    float w = 0;
    for (std::uint32_t cp : line) w += glyph(cp).advance * scale;
    return w;
}

std::vector<GlyphQuad> FontAtlas::layout(std::string_view text, const Rect& rect, float fontSize, std::string_view alignment) const {
    std::vector<GlyphQuad> out;
    if (!loaded() || fontSize <= 0) return out;
    const float scale = fontSize / kBakeHeight;
    std::vector<std::vector<std::uint32_t>> lines = wrap(decodeUtf8(text), rect.width, scale);
    const float blockHeight = fontSize * static_cast<float>(lines.size());
    // Canvas y grows upwards; the first line's top sits half the block above the centre.
    float top = rect.y + rect.height / 2 + blockHeight / 2;
    for (const auto& line : lines) {
        float width = lineWidth(line, scale);
        float pen = alignment == "left" ? rect.x : alignment == "right" ? rect.x + rect.width - width : rect.x + (rect.width - width) / 2;
        float baseline = top - ascent_ * scale;
        for (std::uint32_t cp : line) {
            const Glyph& g = glyph(cp);
            if (g.x1 > g.x0)
                out.push_back({pen + g.x0 * scale, baseline - g.y1 * scale, pen + g.x1 * scale, baseline - g.y0 * scale, g.u0, g.v1, g.u1, g.v0});
            pen += g.advance * scale;
        }
        top -= fontSize;
    }
    return out;
}

}  // namespace tw
