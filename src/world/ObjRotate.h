#pragma once
// Spins its object about its own axes at a steady rate (windmills, signs).

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class ObjRotate : public Component {
public:
    /// Degrees per second about the local x, y and z axes.
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    void update() override;
    static void describe(TypeBuilder<ObjRotate>& b);
};

}  // namespace tw
