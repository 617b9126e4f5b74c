/*
 * Turns the stored render choices into values that can be used directly: an unset or unlisted
 * choice falls back to the default scale or the quality level, and an out-of-range number is
 * clamped. The stored fields stay as they were set.
 */
#include "platform/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace tw {

float RenderSettings::scale() const {
    const float asked = renderScale.value_or(defaultScale);
    // Checked before the clamp because NaN compares false with both bounds and would pass straight
    // through it.
    if (!std::isfinite(asked)) return kMaxScale;
    return std::clamp(asked, kMinScale, kMaxScale);
}

bool RenderSettings::shadowsOn() const { return shadows.value_or(qualityHasShadows(quality)); }

int RenderSettings::shadowSize() const {
    // Only a listed size counts, so 0 or 1500 at High gives 2048.
    for (int size : kShadowResolutions)
        if (size == shadowResolution) return size;
    return qualityShadowSize(quality);
}

float RenderSettings::particles() const {
    if (!std::isfinite(particleDensity)) return 1.0f;
    return std::clamp(particleDensity, kMinParticleDensity, 1.0f);
}

bool qualityHasShadows(RenderQuality quality) { return quality != RenderQuality::Low; }

int qualityShadowSize(RenderQuality quality) { return quality == RenderQuality::High ? 2048 : 1024; }

std::optional<RenderQuality> parseRenderQuality(std::string_view name) {
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
        if (name == renderQualityName(q)) return q;
    return std::nullopt;
}

const char* renderQualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return "low";
        case RenderQuality::Medium: return "medium";
        case RenderQuality::High: return "high";
    }
    return "medium";
}

}  // namespace tw
