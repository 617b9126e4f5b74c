#pragma once
// Spins a helicopter's main rotor: turns its object about its own up axis
// by `speed` degrees every frame.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Helefan : public Component {
public:
    /// Degrees turned per frame; a per-frame turn, so the rotor looks faster at a higher frame rate.
    float speed = 5.0f;

    void update() override;
    static void describe(TypeBuilder<Helefan>& b);
};

}  // namespace tw
