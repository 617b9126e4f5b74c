#pragma once
// Calls a storm where it is told: answers "CastSpell" by creating the
// "Storm" template 10 m above the point, removing it 10 s later, with a 5 s
// cool-down between storms.

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class DemoStorm : public Component {
public:
    static constexpr const char* kStormTemplate = "Storm";

    /// Game time of the last cast; 0 means never.
    float lastCast = 0.0f;

    void CastSpell(Vec3 point);
    static void describe(TypeBuilder<DemoStorm>& b);
};

}  // namespace tw
