/*
 * Two countdowns on game time drive the effect, one at a time: update() runs flashLeft while a
 * flash shows and untilNext in the dark. When the gap runs out, random01() draws the next one and
 * show() switches bolt and glow together.
 */
#include "world/LightningFlash.h"

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Light.h"

namespace tw {

void LightningFlash::start() {
    // An odd multiplier keeps different 32-bit serials different, so each gets its own seed.
    seed_ ^= static_cast<std::uint32_t>(serial()) * 2654435761u;
    show(false);
}

float LightningFlash::random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The low 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(seed_ & 0xffffffu) / static_cast<float>(0x1000000);
}

void LightningFlash::show(bool lit) {
    if (bolt && bolt->activeSelf() != lit) bolt->setActive(lit);
    if (glow) glow->intensity = lit ? intensity : 0.0f;
}

void LightningFlash::update() {
    float dt = engine().time().deltaTime;
    if (flashLeft > 0.0f) {
        flashLeft -= dt;
        // Two flickers with a dark gap in the middle third of the flash.
        float phase = 1.0f - flashLeft / flashLength;
        // With a flashLength of 0.25 the dark gap runs from about 0.08 to 0.15 seconds in.
        show(flashLeft > 0.0f && (phase < 0.33f || phase > 0.6f));
        return;
    }
    untilNext -= dt;
    if (untilNext > 0.0f) return;
    ++flashes;
    flashLeft = flashLength;
    // A draw of 0.5 gives 0.8 + 1.6 * 0.5 = 1.6 seconds, counted from the flash's end.
    untilNext = minGap + (maxGap - minGap) * random01();
    show(true);
    if (thunder) thunder->play();
}

void LightningFlash::describe(TypeBuilder<LightningFlash>& b) {
    b.field("bolt", &LightningFlash::bolt)
        .field("glow", &LightningFlash::glow)
        .field("intensity", &LightningFlash::intensity)
        .field("thunder", &LightningFlash::thunder)
        .field("minGap", &LightningFlash::minGap)
        .field("maxGap", &LightningFlash::maxGap)
        .field("flashLength", &LightningFlash::flashLength)
        .field("untilNext", &LightningFlash::untilNext)
        .field("flashLeft", &LightningFlash::flashLeft)
        .field("flashes", &LightningFlash::flashes);
}

}  // namespace tw
