#pragma once
// A storm's lightning: at irregular moments the bolt shows and the light
// flares for a short double flicker, then both go dark again. The moments
// come from a fixed sequence per flash, so runs repeat exactly.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class AudioSource;
class Light;

class LightningFlash : public Component {
public:
    /// Shown only during a flash.
    GameObject* bolt = nullptr;
    /// Lit to `intensity` during a flash, dark otherwise.
    Light* glow = nullptr;
    float intensity = 6.0f;
    /// Played from the start at each flash (a thunder clap); may be empty.
    AudioSource* thunder = nullptr;
    /// Seconds of game time between flashes, drawn between these two.
    float minGap = 0.8f;
    float maxGap = 2.4f;
    /// Seconds one flash lasts, its two flickers included.
    float flashLength = 0.25f;
    /// State: seconds until the next flash begins.
    float untilNext = 0.3f;
    /// State: seconds left of the flash being shown (0 between flashes).
    float flashLeft = 0.0f;
    /// State: flashes so far.
    int flashes = 0;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<LightningFlash>& b);

private:
    void show(bool lit);
    float random01();

    std::uint32_t seed_ = 0x2545f491u;
};

}  // namespace tw
