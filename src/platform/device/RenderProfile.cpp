#include "platform/device/RenderProfile.h"

namespace tw {

RenderProfile RenderProfile::forQuality(RenderQuality quality) {
    RenderProfile p;
    switch (quality) {
        case RenderQuality::Low:
            p.shadowTaps = 0;
            p.lightsPerItem = 1;
            p.rainShare = 0.5f;
            break;
        case RenderQuality::Medium:
            p.shadowTaps = 1;
            p.shadow = {qualityShadowSize(quality), 30.0f, 30.0f};
            p.rainShare = 0.75f;
            break;
        case RenderQuality::High:
            p.shadowTaps = 4;
            p.shadow = {qualityShadowSize(quality), 45.0f, 45.0f};
            p.trilinear = true;
            break;
    }
    return p;
}

RenderProfile RenderProfile::forSettings(const RenderSettings& settings) {
    RenderProfile p = forQuality(settings.quality);
    // Rain streaks are particles as far as the player's density choice goes.
    p.rainShare *= settings.particles();
    if (!settings.shadowsOn()) {
        p.shadowTaps = 0;
        return p;
    }
    // Shadows asked for on a level without them get the medium level's: one look-up, 30 m.
    if (p.shadowTaps == 0) {
        p.shadowTaps = 1;
        p.shadow = {1024, 30.0f, 30.0f};
    }
    p.shadow.size = settings.shadowSize();
    return p;
}

}  // namespace tw
