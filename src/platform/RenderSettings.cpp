#include "platform/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace tw {

float RenderSettings::scale() const {
    if (!std::isfinite(renderScale)) return kMaxScale;
    return std::clamp(renderScale, kMinScale, kMaxScale);
}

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
