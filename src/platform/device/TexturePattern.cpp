#include "platform/device/TexturePattern.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tw {

namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// Repeatable hash noise in 0..1, so the same texture looks the same on every run.
float hashNoise(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

/// Smooth noise in 0..1 that repeats every `period` lattice cells over u, v in 0..1, so a texture
/// made of it tiles without a seam.
float tiledNoise(float u, float v, int period, int seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        const int pi = ((i % period) + period) % period, pj = ((j % period) + period) % period;
        return hashNoise(pi + seed * 7919, pj - seed * 104729);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

/// 1 inside [a, b] with soft edges `soft` wide, 0 outside.
float band(float t, float a, float b, float soft) {
    const float in = std::clamp((t - a) / soft + 0.5f, 0.0f, 1.0f);
    const float out = std::clamp((b - t) / soft + 0.5f, 0.0f, 1.0f);
    return std::min(in, out);
}

/// The patterns built of smooth noise, and the road's ones of three colours: those run along v
/// (the road's length) and across u (its width, 0..1 edge to edge). False for another pattern.
bool layeredTexel(const Texture& t, float u, float v, int x, int y, Color& out) {
    const float grain = hashNoise(x, y);
    if (t.pattern == "asphalt") {
        // Blotchy wear over a fine aggregate, two tyre-polished lanes, white edge lines and
        // a dashed centre line (two dashes a tile).
        float w = 0.55f * tiledNoise(u, v, 8, 1) + 0.25f * tiledNoise(u, v, 32, 2) + 0.2f * grain;
        w += 0.18f * (band(u, 0.22f, 0.36f, 0.08f) + band(u, 0.64f, 0.78f, 0.08f));
        Color c = mix(t.color, t.secondColor, std::clamp(w, 0.0f, 1.0f));
        const float wear = 0.75f + 0.25f * tiledNoise(u, v, 16, 3);
        float paint = std::max(band(u, 0.03f, 0.065f, 0.01f), band(u, 0.935f, 0.97f, 0.01f));
        const float dash = v * 2.0f - std::floor(v * 2.0f);
        paint = std::max(paint, band(u, 0.49f, 0.51f, 0.008f) * band(dash, 0.0f, 0.5f, 0.02f));
        out = mix(c, t.marksColor, paint * wear);
        return true;
    }
    if (t.pattern == "dirt") {
        // Packed earth with two darker ruts, a lighter crown between them, soft shoulders and pebbles.
        float w = 0.5f * tiledNoise(u, v, 8, 4) + 0.3f * tiledNoise(u, v, 32, 5) + 0.2f * grain;
        w += 0.35f * (band(u, 0.25f, 0.37f, 0.06f) + band(u, 0.63f, 0.75f, 0.06f));
        w += 0.25f * (band(u, -1.0f, 0.07f, 0.06f) + band(u, 0.93f, 2.0f, 0.06f));
        w -= 0.15f * band(u, 0.42f, 0.58f, 0.08f);
        Color c = mix(t.color, t.secondColor, std::clamp(w, 0.0f, 1.0f));
        const bool pebble = hashNoise(x / 2 + 311, y / 2 + 17) > 0.985f;
        out = pebble ? mix(c, t.marksColor, 0.8f) : c;
        return true;
    }
    if (t.pattern == "ice") {
        // Packed snow, glassy blue ruts, and thin cracks where a ridged noise crosses its middle.
        float w = 0.45f * tiledNoise(u, v, 8, 6) + 0.25f * tiledNoise(u, v, 32, 7) + 0.1f * grain;
        w += 0.4f * (band(u, 0.24f, 0.38f, 0.08f) + band(u, 0.62f, 0.76f, 0.08f));
        Color c = mix(t.color, t.secondColor, std::clamp(w, 0.0f, 1.0f));
        const float ridge = std::fabs(tiledNoise(u, v, 6, 8) - 0.5f);
        out = mix(c, t.marksColor, 0.85f * (1.0f - std::clamp(ridge / 0.025f, 0.0f, 1.0f)));
        return true;
    }
    if (t.pattern == "grain") {
        float w = 0.6f * tiledNoise(u, v, 16, 9) + 0.4f * grain;
        out = mix(t.color, t.secondColor, w);
        return true;
    }
    return false;
}

float smoothStep(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// 1 between `from` and `to`, falling to 0 over `soft` on either side.
float smoothBand(float x, float from, float to, float soft) {
    return smoothStep(from - soft, from + soft, x) * (1.0f - smoothStep(to - soft, to + soft, x));
}

/// Weight of the second colour at pixel (x, y) for each pattern; -1 for an unknown name.
float patternWeight(const std::string& pattern, int x, int y, int size) {
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
    const int cell = std::max(1, size / 8);
    if (pattern == "solid") return 0.0f;
    if (pattern == "stripes") return ((y / cell) % 2) ? 1.0f : 0.0f;
    if (pattern == "checker") return ((x / cell + y / cell) % 2) ? 1.0f : 0.0f;
    if (pattern == "gradient") return v;
    if (pattern == "noise") {
        // Two octaves: coarse blotches with fine grain, like dirt or asphalt.
        float coarse = hashNoise(x / cell, y / cell);
        return 0.65f * coarse + 0.35f * hashNoise(x, y);
    }
    if (pattern == "tracks") {
        // A snowy road across u: fresh snow banked at both edges, two packed wheel ruts, loose snow between.
        const float fromCentre = std::fabs(u - 0.5f);
        if (fromCentre > 0.43f) return 0.9f + 0.1f * hashNoise(x, y);
        const float bank = std::clamp((fromCentre - 0.36f) / 0.07f, 0.0f, 1.0f);
        const bool inRut = std::fabs(fromCentre - 0.13f) < 0.045f;
        const float grain = hashNoise(x / 2, y / cell);
        const float loose = inRut ? 0.05f + 0.1f * grain : 0.5f + 0.3f * grain;
        return loose + (0.9f - loose) * bank;
    }
    if (pattern == "dots") {
        const float cells = 4.0f;
        float cu = u * cells - std::floor(u * cells) - 0.5f;
        float cv = v * cells - std::floor(v * cells) - 0.5f;
        return (cu * cu + cv * cv) < 0.09f ? 1.0f : 0.0f;
    }
    // Radial patterns for decals: r is the distance from the centre, 0.5 at the edges' middles.
    const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
    if (pattern == "ring") {
        // A target ring: a solid band near the rim over a faint fill, clear outside.
        float band = smoothBand(r, 0.36f, 0.46f, 0.015f);
        float fill = r < 0.36f ? 0.22f : 0.0f;
        return std::max(band, fill);
    }
    if (pattern == "disc") return 1.0f - smoothStep(0.15f, 0.5f, r);
    // Scrolling surfaces; both tile seamlessly so an offset never shows a seam.
    if (pattern == "waves") return 0.5f + 0.5f * std::sin(2.0f * kPi * (v * 4.0f + 0.15f * std::sin(2.0f * kPi * u * 2.0f)));
    if (pattern == "chevrons") return std::fmod((v + std::fabs(u - 0.5f)) * 4.0f, 1.0f) < 0.5f ? 1.0f : 0.0f;
    return -1.0f;
}

}  // namespace

Color PixelImage::at(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < size && y < size);
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

PixelImage bakeTexture(const Texture& texture, bool* known) {
    PixelImage image;
    image.size = std::clamp(texture.size, 1, 2048);
    image.rgba.resize(static_cast<size_t>(image.size) * static_cast<size_t>(image.size) * 4);
    Color probe;
    const bool layered = layeredTexel(texture, 0, 0, 0, 0, probe);
    bool recognised = layered || patternWeight(texture.pattern, 0, 0, image.size) >= 0.0f;
    if (known) *known = recognised;
    const float side = static_cast<float>(image.size);
    for (int y = 0; y < image.size; ++y)
        for (int x = 0; x < image.size; ++x) {
            Color c;
            if (layered) {
                layeredTexel(texture, (static_cast<float>(x) + 0.5f) / side, (static_cast<float>(y) + 0.5f) / side, x, y, c);
            } else {
                float w = recognised ? patternWeight(texture.pattern, x, y, image.size) : 0.0f;
                c = mix(texture.color, texture.secondColor, w);
            }
            std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.size) + static_cast<size_t>(x)) * 4];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = toByte(c.a);
        }
    return image;
}

}  // namespace tw
