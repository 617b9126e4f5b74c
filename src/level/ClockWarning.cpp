#include "level/ClockWarning.h"

#include <cmath>

#include "level/HudCameraScript.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TextLabel.h"

namespace tw {

void ClockWarning::start() {
    if (!clock) clock = gameObject().getComponent<TextLabel>();
    if (!clock) return;
    calmColor_ = clock->color;
    calmSize_ = clock->fontSize;
}

bool ClockWarning::urgent(float secondsLeft) const { return secondsLeft >= 0.0f && secondsLeft < warnBelow; }

void ClockWarning::update() {
    const HudCameraScript* hud = HudCameraScript::instance;
    if (!clock || !hud) return;
    const float left = hud->mytime;
    if (!urgent(left)) {
        calm();
        return;
    }
    clock->color = urgentColor;
    // A frozen clock (pause, a crash in place) stays red but does not count, so it neither beats nor ticks.
    if (engine().time().timeScale <= 0.0f) {
        clock->fontSize = calmSize_;
        return;
    }
    // Each beat starts large as the label drops to the next whole second and shrinks as that second runs out.
    const float second = std::ceil(left);
    clock->fontSize = calmSize_ * (1.0f + beat * (1.0f - (second - left)));
    if (static_cast<int>(second) != lastTick_) {
        lastTick_ = static_cast<int>(second);
        if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(tick);
    }
}

void ClockWarning::calm() {
    lastTick_ = -1;
    clock->color = calmColor_;
    clock->fontSize = calmSize_;
}

void ClockWarning::describe(TypeBuilder<ClockWarning>& b) {
    b.field("clock", &ClockWarning::clock)
        .field("warnBelow", &ClockWarning::warnBelow)
        .field("urgentColor", &ClockWarning::urgentColor)
        .field("beat", &ClockWarning::beat)
        .field("tick", &ClockWarning::tick);
}

}  // namespace tw
