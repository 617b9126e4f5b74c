#pragma once
// Turns a camera from one orientation to another over the first seconds of
// play: the turn follows the game time since the application started, so a
// scene entered late starts further along (or at the end).

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class lerpcamera : public Component {
public:
    /// Start and end orientation.
    Transform* from = nullptr;
    Transform* to = nullptr;
    /// Fraction of the way per second of game time.
    float speed = 0.1f;

    void update() override;
    static void describe(TypeBuilder<lerpcamera>& b);
};

}  // namespace tw
