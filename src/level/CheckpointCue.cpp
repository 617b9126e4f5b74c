#include "level/CheckpointCue.h"

#include "level/HudCameraScript.h"
#include "level/PopUps.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "progress/Progress.h"

namespace tw {

namespace {

/// "+25 s": the bonus each checkpoint adds, as the rider reads it.
const char* const kBonusText = "+25 s";
static_assert(progress::kCheckpointBonus == 25.0f, "the pop states the checkpoint bonus");
/// Metres above the bike's origin the bonus pops, over the rider's head.
constexpr float kOverRider = 2.6f;

}  // namespace

const std::vector<Transform*>* CheckpointCue::zones() const {
    const HudCameraScript* hud = HudCameraScript::instance;
    if (!hud || hud->levelpref < 1 || hud->levelpref > static_cast<int>(hud->levels.size())) return nullptr;
    return &hud->levels[static_cast<size_t>(hud->levelpref - 1)].checkPoints;
}

void CheckpointCue::update() {
    fade(engine().time().unscaledDeltaTime);
    const std::vector<Transform*>* now = zones();
    if (!now) return;
    const bool fresh = wasShown_.size() != now->size();
    if (fresh) wasShown_.assign(now->size(), 0);
    for (size_t i = 0; i < now->size(); ++i) {
        const Transform* zone = (*now)[i];
        const bool shown = zone && zone->gameObject().activeSelf();
        // A shown zone is hidden only by the checkpoint rule, when the bike has passed it.
        if (!fresh && wasShown_[i] && !shown) cue(*zone);
        wasShown_[i] = shown;
    }
}

void CheckpointCue::cue(const Transform& gate) {
    ++passed_;
    // The gate is at the bike when it is passed, and already beside or behind the camera: the bonus
    // pops over the rider instead, where the eye is.
    const HudCameraScript* hud = HudCameraScript::instance;
    const Vec3 rider = hud && hud->target ? hud->target->position() : gate.position();
    if (pops) pops->pop(rider + Vec3{0.0f, kOverRider, 0.0f}, kBonusText, popColor);
    if (flash) {
        flash->gameObject().setActive(true);
        flashLeft_ = flashSeconds;
    }
    if (burst) {
        burst->transform().setPosition(gate.position());
        burst->setActive(true);
        burstLeft_ = burstSeconds;
    }
}

void CheckpointCue::fade(float dt) {
    if (flashLeft_ > 0.0f) {
        flashLeft_ -= dt;
        flash->color.a = flashAlpha * std::max(flashLeft_, 0.0f) / flashSeconds;
        if (flashLeft_ <= 0.0f) flash->gameObject().setActive(false);
    }
    if (burstLeft_ > 0.0f) {
        burstLeft_ -= dt;
        if (burstLeft_ <= 0.0f) burst->setActive(false);
    }
}

void CheckpointCue::describe(TypeBuilder<CheckpointCue>& b) {
    b.field("pops", &CheckpointCue::pops)
        .field("flash", &CheckpointCue::flash)
        .field("flashAlpha", &CheckpointCue::flashAlpha)
        .field("flashSeconds", &CheckpointCue::flashSeconds)
        .field("burst", &CheckpointCue::burst)
        .field("burstSeconds", &CheckpointCue::burstSeconds)
        .field("popColor", &CheckpointCue::popColor);
}

}  // namespace tw
