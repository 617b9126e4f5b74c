#pragma once
// Sets its camera's speed lines from the speed of the bike the camera
// follows: none up to `startSpeed`, all of them from `fullSpeed` on, none
// while the bike lies crashed. It eases, so a boost, a landing or a reset
// does not switch them on or off in one frame. It sits beside the
// BikeCamera and the SpeedLines on the camera object; the camera's field of
// view is the BikeCamera's alone.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class BikeCamera;
class SpeedLines;

class SpeedCue : public Component {
public:
    /// Bike speed (the dashboard's unit) at which the first lines show.
    float startSpeed = 95.0f;
    /// Bike speed from which every line shows at full strength.
    float fullSpeed = 150.0f;
    /// Seconds the lines take to go from none to full, or back.
    float easeSeconds = 0.35f;

    /// The strength the lines head for at `speed`: 0..1.
    float strengthFor(float speed) const;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<SpeedCue>& b);

private:
    BikeCamera* camera_ = nullptr;
    SpeedLines* lines_ = nullptr;
};

}  // namespace tw
