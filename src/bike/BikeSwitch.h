#pragma once
// Hands the camera and the player's control to one of several bikes.

#include <vector>

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class BikeSwitch : public Component {
public:
    /// The bikes to choose among.
    std::vector<Transform*> Bikes;
    /// The camera object carrying the BikeCamera.
    Transform* MyCamera = nullptr;

    /// Bike `current` (0-based) becomes the followed, ridden one; every other bike rests.
    void CurrentBikeActive(int current);
    static void describe(TypeBuilder<BikeSwitch>& b);
};

}  // namespace tw
