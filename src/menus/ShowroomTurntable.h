#pragma once
// Turns the showroom's display stand slowly, so every side of the bike on it
// comes round.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class ShowroomTurntable : public Component {
public:
    /// Degrees per second about the stand's vertical axis; negative turns the other way.
    float degreesPerSecond = 20.0f;

    void update() override;
    static void describe(TypeBuilder<ShowroomTurntable>& b);
};

}  // namespace tw
