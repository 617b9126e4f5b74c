#pragma once
// How the window draws the 3D view: a quality level, the player's finer
// choices over it (sun shadows and their detail, particle density) and a
// render scale. Game code, the command line and the settings screen set them
// on the engine; the window's renderer reads them every frame, so a change
// shows at once.

#include <optional>
#include <string_view>

namespace tw {

/// What the 3D view spends on light and shadow.
enum class RenderQuality {
    /// Sunlight without shadows, at most one point or spot light on each thing drawn.
    Low,
    /// A 1024-texel sun shadow within 30 m of the camera, one filtered look-up; up to eight lights on a thing.
    Medium,
    /// A 2048-texel sun shadow within 45 m, four filtered look-ups, smoother texture filtering; up to eight lights.
    High,
};

struct RenderSettings {
    static constexpr float kMinScale = 0.25f;
    static constexpr float kMaxScale = 1.0f;
    /// A software rasteriser's share: it pays for every pixel on the processor. Half the window,
    /// stretched by repeating each pixel over two by two (see SceneTarget), keeps the facets' edges
    /// even; at 60 % the repeats fall unevenly and cost more. The interface stays sharp at the
    /// window's own size whatever the scale.
    static constexpr float kSoftwareScale = 0.5f;

    /// Low by default: the cheapest level, for two cores of a software renderer; machines with a
    /// graphics card can afford more.
    RenderQuality quality = RenderQuality::Low;
    /// The 3D view is drawn at this fraction of the window's size and scaled up to fill it; the
    /// interface is always drawn at the window's own size. Unset until the player or the command
    /// line picks one; defaultScale holds until then. Read through scale().
    std::optional<float> renderScale = std::nullopt;
    /// The scale while none is picked. The window sets it for its renderer: a graphics card draws
    /// the whole window, a software rasteriser kSoftwareScale of it.
    float defaultScale = kMaxScale;
    /// Sun shadows on or off whatever the quality level draws; unset follows the level.
    std::optional<bool> shadows = std::nullopt;
    /// Texels along the sun shadow map's side (kShadowResolutions); 0 follows the level.
    int shadowResolution = 0;
    /// Share of each particle effect's particles that are made, kMinParticleDensity..1. Headless runs
    /// simulate particles too, so it is game state, not only drawing.
    float particleDensity = 1.0f;
    static constexpr float kMinParticleDensity = 0.25f;

    /// renderScale, else defaultScale, kept within kMinScale..kMaxScale (a bad value draws at full size).
    float scale() const;
    /// The sun casts shadows: the player's choice, else the quality level's.
    bool shadowsOn() const;
    /// Texels along the shadow map's side: the player's choice, else the quality level's.
    int shadowSize() const;
    /// particleDensity kept within kMinParticleDensity..1.
    float particles() const;
};

/// The shadow map sizes a player may choose.
inline constexpr int kShadowResolutions[] = {512, 1024, 2048};
/// Whether a quality level draws sun shadows, and how fine their map is.
bool qualityHasShadows(RenderQuality quality);
int qualityShadowSize(RenderQuality quality);

/// "low", "medium" or "high"; nothing for any other text.
std::optional<RenderQuality> parseRenderQuality(std::string_view name);
/// The name parseRenderQuality reads back.
const char* renderQualityName(RenderQuality quality);

}  // namespace tw
