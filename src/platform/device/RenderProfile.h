#pragma once
// What each quality level draws: the concrete numbers behind "low",
// "medium" and "high", and what the player's shadow choices change of them.

#include "platform/RenderSettings.h"
#include "platform/device/ShadowMap.h"

namespace tw {

struct RenderProfile {
    /// Sun shadow look-ups per pixel: 0 (no shadows), 1 or 4 (see LitShaders).
    int shadowTaps = 1;
    ShadowMap::Shape shadow;
    /// Most point and spot lights on one item.
    int lightsPerItem = 8;
    /// Blend the two nearest mipmap levels of a mesh's texture (one look-up more per pixel) or take the nearest.
    bool trilinear = false;
    /// Share of a rain's streaks drawn: the quality level's, thinned by the player's particle density.
    float rainShare = 1.0f;

    static RenderProfile forQuality(RenderQuality quality);
    /// The quality level's profile with the player's shadow choices laid over it.
    static RenderProfile forSettings(const RenderSettings& settings);
};

}  // namespace tw
