#pragma once
// Turns a Texture description (colours and a pattern name) into pixels.
// Runs on the CPU at start-up so the renderer only uploads the result.

#include <cstdint>
#include <vector>

#include "platform/Assets.h"

namespace tw {

/// Square RGBA8 image, rows bottom-up (OpenGL order).
struct PixelImage {
    int size = 0;
    std::vector<std::uint8_t> rgba;

    /// Colour of the pixel in column x, row y (0..1 per channel).
    Color at(int x, int y) const;
};

/// Pixels for `texture`; an unknown pattern draws as "solid" and sets `known` to false.
PixelImage bakeTexture(const Texture& texture, bool* known = nullptr);

}  // namespace tw
