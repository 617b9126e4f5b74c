#pragma once
// A trigger zone that wakes a set piece: the animator it names is frozen
// when the scene starts and starts one second after the player's bike enters
// the zone; the zone then switches its own box collider off, so it fires once.

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class Animator;

class UpDownAnim : public Component {
public:
    Animator* UpDownAnimator = nullptr;

    /// Starts the wake-up routine: 1 s of game time, then the animator runs and the zone closes.
    void SpeedofAnim();

    void start() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<UpDownAnim>& b);

private:
    Routine wakeAnimator();
};

}  // namespace tw
