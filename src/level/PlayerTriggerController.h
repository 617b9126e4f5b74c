#pragma once
// Rides on the bike in scenes without an in-place results screen: checkpoint
// zones add time and reveal the next one, the end zone completes the level
// with no score test, and a crash zone goes straight to the results scene.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class PlayerTriggerController : public Component {
public:
    /// State: the level number, read at scene start.
    int levelPrefs = 0;
    /// State: checkpoints passed in this ride.
    int count = 0;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<PlayerTriggerController>& b);
};

}  // namespace tw
