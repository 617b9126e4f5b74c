#pragma once
// Aims an area effect with the pointer: the object (a target-ring projector)
// hangs `YOffset` above the ground point under the pointer, and releasing
// the named button sends "CastSpell" with that point to the object's
// components (DemoStorm answers it).

#include <string>

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class Camera;

class AoEMouseTarget : public Component {
public:
    /// The camera to aim through; the scene's main camera when empty.
    tw::Camera* Camera = nullptr;
    float YOffset = 10.0f;
    std::string ButtonName = "Fire1";

    void update() override;
    static void describe(TypeBuilder<AoEMouseTarget>& b);
};

}  // namespace tw
