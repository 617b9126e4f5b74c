#pragma once
// Sweeps a material's "_TransitionOffset" back and forth with the game
// clock: the shader draws a glowing band at that height of the object (an
// energy gate's pulse). With the defaults it runs -1 to 4 and back every 10 s.

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

struct Material;

class PulseAnimator : public Component {
public:
    static constexpr const char* kTransitionOffset = "_TransitionOffset";

    Material* SurfaceMaterial = nullptr;
    float Speed = 1.0f;
    float Range = 5.0f;

    void update() override;
    static void describe(TypeBuilder<PulseAnimator>& b);
};

}  // namespace tw
