#pragma once
// How the window draws the 3D view: a quality level and a render scale. Game
// code, the command line and a settings screen set them on the engine; the
// window's renderer reads them every frame, so a change shows at once.

#include <optional>
#include <string_view>

namespace tw {

/// What the 3D view spends on light and shadow.
enum class RenderQuality {
    /// Sunlight without shadows, at most one point or spot light on each thing drawn.
    Low,
    /// One filtered tap of a 1024-texel sun shadow near the camera, all lights.
    Medium,
    /// A 2048-texel sun shadow with a four-tap filter, all lights.
    High,
};

struct RenderSettings {
    static constexpr float kMinScale = 0.25f;
    static constexpr float kMaxScale = 1.0f;

    RenderQuality quality = RenderQuality::Medium;
    /// The 3D view is drawn at this fraction of the window's size and scaled up to fill it; the
    /// interface is always drawn at the window's own size. Read through scale().
    float renderScale = 1.0f;

    /// renderScale kept within kMinScale..kMaxScale (a bad value draws at full size).
    float scale() const;
};

/// "low", "medium" or "high"; nothing for any other text.
std::optional<RenderQuality> parseRenderQuality(std::string_view name);
/// The name parseRenderQuality reads back.
const char* renderQualityName(RenderQuality quality);

}  // namespace tw
