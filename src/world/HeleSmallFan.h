#pragma once
// Spins a helicopter's tail rotor: turns its object about its own forward
// axis by `speed` degrees every frame.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class HeleSmallFan : public Component {
public:
    /// Degrees turned per frame; a per-frame turn, so the rotor looks faster at a higher frame rate.
    float speed = 5.0f;

    void update() override;
    static void describe(TypeBuilder<HeleSmallFan>& b);
};

}  // namespace tw
