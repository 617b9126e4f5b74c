#pragma once
// A light: the sun (directional), or point and spot lights such as brake and police lights.

#include <string>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Light : public Component {
public:
    /// "directional", "point" or "spot".
    std::string kind = "point";
    Color color;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    bool shadows = false;

    static void describe(TypeBuilder<Light>& b);
};

}  // namespace tw
