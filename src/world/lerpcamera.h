#pragma once
// Turns a camera from one orientation to another over the first seconds of
// play: the turn follows the game time since the application started, so a
// scene entered late starts further along (or at the end). Once the camera
// has been put at the end it is left alone, so a menu that borrows the same
// camera later (the snow showroom) moves it freely.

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

private:
    /// The turn is complete and the camera was put at `to`; from then on the camera is left to others.
    bool done_ = false;
};

}  // namespace tw
