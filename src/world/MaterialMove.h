#pragma once
// Scrolls the main texture of its object's own material (water, conveyor
// belts): the object gets a private copy of its material at start, so other
// objects sharing the material stay still.

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

struct Material;

class MaterialMove : public Component {
public:
    /// Texture scroll per second.
    float SpeedX = 0.0f;
    float SpeedY = 0.0f;
    /// Current texture offset; grows without bound.
    float curveX = 0.0f;
    float curveY = 0.0f;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<MaterialMove>& b);

private:
    Material* own_ = nullptr;
};

}  // namespace tw
