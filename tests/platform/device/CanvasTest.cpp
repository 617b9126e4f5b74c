// The canvas's place in windows of any shape, texture patterns and text
// layout: the CPU halves of the drawing code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/device/CanvasLayout.h"
#include "platform/device/FontAtlas.h"
#include "platform/device/TexturePattern.h"

namespace tw {
namespace {

// Checks canvas placement, baked textures and glyph quads by calling the CPU code directly and
// comparing numbers. The layout tests share a fixture that loads a font before each of them, after
// which layout turns a string, a rectangle and a size into quads. Canvas y runs upward, so a later
// line of text has a smaller y0. The mip test goes the other way, from each quad's u and v back to
// atlas pixels, to see what filtering could read there.
TEST(CanvasViewport, FitsTheCanvasInsideAnyWindow) {
    struct Case {
        int w, h;
        float scale, x, y;
    };
    // The smaller window-to-canvas ratio sets the scale and the other axis is centred. 1000x1000
    // takes 1000 / 1280 = 0.78125, so the canvas is 562.5 high and starts at y 218.75; 2400x1080
    // takes 1080 / 720 = 1.5, so it is 1920 wide and starts at x 240.
    for (const Case& c : {Case{1280, 720, 1, 0, 0}, Case{2560, 1440, 2, 0, 0}, Case{1000, 1000, 1000.0f / 1280, 0, (1000 - 562.5f) / 2},
                          Case{2400, 1080, 1.5f, (2400 - 1920) / 2.0f, 0}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        CanvasViewport v = CanvasViewport::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        // toCanvas must undo fit: the far corner, offset plus scaled size, has to come back as the
        // full canvas size.
        Vec3 topRight = v.toCanvas(v.x + kCanvasWidth * v.scale, v.y + kCanvasHeight * v.scale);
        EXPECT_NEAR(topRight.x, kCanvasWidth, 1e-3);
        EXPECT_NEAR(topRight.y, kCanvasHeight, 1e-3);
    }
}

TEST(TexturePattern, EachPatternHasItsShape) {
    Texture t;
    t.color = {1, 0, 0, 1};
    t.secondColor = {0, 0, 1, 1};
    t.size = 64;
    auto isFirst = [](Color c) { return c.r > 0.99f && c.b < 0.01f; };
    auto isSecond = [](Color c) { return c.b > 0.99f && c.r < 0.01f; };
    struct Case {
        const char* pattern;
        std::function<bool(const PixelImage&)> holds;
    };
    // The sample points fix the layout at size 64: checker cells and stripes are 8 pixels, so (8,
    // 0) changes colour in a checker but (40, 0) does not in stripes, which vary along y. The dots
    // sampled at (8, 8) and (24, 40) lie whole steps of 16 apart.
    const std::vector<Case> cases = {
        {"solid", [&](const PixelImage& p) { return isFirst(p.at(0, 0)) && isFirst(p.at(63, 63)) && isFirst(p.at(20, 41)); }},
        {"checker", [&](const PixelImage& p) { return isFirst(p.at(0, 0)) && isSecond(p.at(8, 0)) && isSecond(p.at(0, 8)) && isFirst(p.at(8, 8)); }},
        {"stripes", [&](const PixelImage& p) { return isFirst(p.at(0, 0)) && isFirst(p.at(40, 0)) && isSecond(p.at(0, 8)) && isSecond(p.at(40, 8)); }},
        {"gradient", [&](const PixelImage& p) { return p.at(5, 0).r > 0.95f && p.at(5, 63).b > 0.95f && p.at(5, 32).r < p.at(5, 16).r; }},
        {"dots", [&](const PixelImage& p) { return isSecond(p.at(8, 8)) && isFirst(p.at(0, 0)) && isSecond(p.at(24, 40)); }},
        {"tracks",
         [&](const PixelImage& p) {
             // Across the road (u): white banks at both edges, the ruts darker than the snow between them.
             auto second = [&](int x) { return p.at(x, 20).b; };
             // 0.37 * 64 = 23.68 truncates to column 23; its mirror, 64 - 23 = 41, must be a rut
             // too, and column 32 is the snow midway.
             const int rut = static_cast<int>(0.37f * 64), between = 32;
             return second(1) > 0.85f && second(62) > 0.85f && second(rut) < 0.2f && second(64 - rut) < 0.2f &&
                    second(between) > second(rut) + 0.3f;
         }},
        {"noise",
         [&](const PixelImage& p) {
             float lo = 1, hi = 0;
             for (int i = 0; i < 64; ++i) lo = std::min(lo, p.at(i, i).r), hi = std::max(hi, p.at(i, i).r);
             // Besides enough contrast along the diagonal, noise must be repeatable: a second bake
             // under another name, with the same colours and size, has to match byte for byte.
             return hi - lo > 0.3f && bakeTexture(Texture{"again", {1, 0, 0, 1}, {0, 0, 1, 1}, "noise", 64}).rgba == p.rgba;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        t.pattern = c.pattern;
        // Starts false here and true before the unknown pattern below, so the bake has to write
        // the flag in both cases to pass.
        bool known = false;
        PixelImage image = bakeTexture(t, &known);
        // Fatal on purpose: the checks after it read pixels up to index 63.
        ASSERT_EQ(image.size, 64);
        EXPECT_TRUE(known);
        EXPECT_TRUE(c.holds(image));
    }
    // An unknown pattern still yields an image, showing the first colour at the sampled pixel, and
    // is reported through the flag.
    t.pattern = "marble";
    bool known = true;
    PixelImage fallback = bakeTexture(t, &known);
    EXPECT_FALSE(known);
    EXPECT_TRUE(isFirst(fallback.at(10, 10)));
}

class FontLayoutTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no layout test runs without
    // a font.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font.load(FontAtlas::defaultCandidates(), error)) << error;
    }
    // Needs at least one quad: on an empty vector min_element returns end(), which must not be
    // dereferenced. The same holds for right.
    static float left(const std::vector<GlyphQuad>& g) {
        return std::min_element(g.begin(), g.end(), [](auto& a, auto& b) { return a.x0 < b.x0; })->x0;
    }
    static float right(const std::vector<GlyphQuad>& g) {
        return std::max_element(g.begin(), g.end(), [](auto& a, auto& b) { return a.x1 < b.x1; })->x1;
    }
    FontAtlas font;
    // Spans x 100 to 500 and y 100 to 200, so its centre is at x 300.
    const Rect box{100, 100, 400, 100};
};

TEST_F(FontLayoutTest, AlignmentPlacesTheLineInItsRect) {
    auto l = font.layout("HUD", box, 40, "left");
    auto c = font.layout("HUD", box, 40, "center");
    auto r = font.layout("HUD", box, 40, "right");
    ASSERT_EQ(l.size(), 3u);
    EXPECT_NEAR(left(l), box.x, 6);
    EXPECT_NEAR(right(r), box.x + box.width, 6);
    EXPECT_NEAR((left(c) + right(c)) / 2, box.x + box.width / 2, 6);
    for (const GlyphQuad& g : c) {
        EXPECT_GT(g.y0, box.y);
        EXPECT_LT(g.y1, box.y + box.height);
    }
}

TEST_F(FontLayoutTest, LongTextWrapsAndNewlinesBreak) {
    auto one = font.layout("GO", box, 40, "center");
    auto wrapped = font.layout("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", box, 40, "left");
    auto broken = font.layout("A\nB", box, 40, "left");
    EXPECT_LE(right(wrapped), box.x + box.width + 1);
    float lowest = std::min_element(wrapped.begin(), wrapped.end(), [](auto& a, auto& b) { return a.y0 < b.y0; })->y0;
    EXPECT_LT(lowest, one.front().y0 - 30) << "wrapped text needs more than one line";
    ASSERT_EQ(broken.size(), 2u);
    // The newline makes no quad of its own, and the second line sits one text size, 40 units,
    // below the first.
    EXPECT_NEAR(broken[0].y0 - broken[1].y0, 40, 1);
    // The string is three bytes in UTF-8, two of them for the accented letter, so a layout that
    // went byte by byte would give three quads.
    EXPECT_EQ(font.layout("é?", box, 40, "left").size(), 2u) << "Latin-1 letters are in the atlas";
}

// Small text is drawn from the atlas's mip levels, whose texels average blocks of atlas pixels,
// and bilinear filtering reads one texel beyond the one under each sample. Whatever a glyph's
// quad can read at those levels must be its own ink or blank; a neighbour's ink shows as a thin
// line at the glyph's edge.
TEST_F(FontLayoutTest, NoGlyphReadsAnothersInkAtTheMipLevelsInUse) {
    const int width = font.width(), height = font.height();
    ASSERT_EQ(height % (1 << FontAtlas::kMaxMipLevel), 0) << "the mip levels must halve the atlas exactly";
    std::string every;
    for (std::uint32_t cp = 33; cp < 256; ++cp) {
        // Skips the control characters and the no-break space, which leaves 94 + 95 = 189
        // characters.
        if (cp >= 127 && cp < 161) continue;
        // Two-byte UTF-8 for code points from 0x80 up: 0xE9 becomes 0xC3, 0xA9.
        if (cp < 0x80) every += static_cast<char>(cp);
        else every += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    // At the bake height the quads are one atlas pixel to a canvas unit; wide enough for one line.
    std::vector<GlyphQuad> quads = font.layout(every, {0, 0, 1e6f, 100}, FontAtlas::kBakeHeight, "left");
    // Keeps the loop below from passing merely because few or no quads came back.
    ASSERT_GT(quads.size(), 150u);
    for (const GlyphQuad& q : quads) {
        // The quad's box in atlas pixels.
        const float x0 = std::min(q.u0, q.u1) * static_cast<float>(width), x1 = std::max(q.u0, q.u1) * static_cast<float>(width);
        const float y0 = std::min(q.v0, q.v1) * static_cast<float>(height), y1 = std::max(q.v0, q.v1) * static_cast<float>(height);
        for (int level = 0; level <= FontAtlas::kMaxMipLevel; ++level) {
            const float texel = static_cast<float>(1 << level);
            // Texels a sample anywhere inside the box can read, as atlas pixels.
            auto reach = [&](float from, float to, int size) {
                // Texel centres lie at half steps, hence the 0.5; bilinear filtering reads the
                // texel found and the next. With texel 4, a box from 10 to 21 gives texels 2 to 5,
                // that is atlas pixels 8 up to but not including 24. Both ends are clamped to the
                // image.
                const int first = std::max(0, static_cast<int>(std::floor(from / texel - 0.5f)));
                const int last = std::min(size / (1 << level) - 1, static_cast<int>(std::floor(to / texel - 0.5f)) + 1);
                return std::pair{first << level, (last + 1) << level};
            };
            const auto [px0, px1] = reach(x0, x1, width);
            const auto [py0, py1] = reach(y0, y1, height);
            int foreign = 0;
            for (int y = py0; y < py1; ++y)
                for (int x = px0; x < px1; ++x) {
                    // Half-open like the pixel ranges, so a pixel on the shared edge of two
                    // touching boxes belongs to one of them.
                    const bool own = static_cast<float>(x) >= x0 && static_cast<float>(x) < x1 && static_cast<float>(y) >= y0 &&
                                     static_cast<float>(y) < y1;
                    if (!own && font.pixels()[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0) ++foreign;
                }
            EXPECT_EQ(foreign, 0) << "the glyph at atlas pixel " << x0 << ", " << y0 << " reads others' ink at mip level " << level;
        }
    }
}

// After a failed load the error names the path tried and the font package to install, and layout
// returns no quads instead of failing.
TEST(FontAtlas, MissingFontsAreNamedInTheError) {
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.load({"/no/such/font.ttf"}, error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos);
    EXPECT_TRUE(font.layout("text", {0, 0, 100, 100}, 20, "left").empty());
}

}  // namespace
}  // namespace tw
