#pragma once
// Keeps a part of a model (a rear fork, a mudguard) pointing away from
// another part, so linked parts stay lined up as the model moves.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class RearLookAt : public Component {
public:
    /// The part to point away from.
    Transform* target = nullptr;
    /// Offset added to the direction, in the parts' local frames.
    Vec3 position;

    void update() override;
    static void describe(TypeBuilder<RearLookAt>& b);
};

}  // namespace tw
