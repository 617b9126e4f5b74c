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
            p.shadow = {1024, 30.0f, 30.0f};
            p.rainShare = 0.75f;
            break;
        case RenderQuality::High:
            p.shadowTaps = 4;
            p.shadow = {2048, 45.0f, 45.0f};
            p.trilinear = true;
            break;
    }
    return p;
}

}  // namespace tw
