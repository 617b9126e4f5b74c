#pragma once
// Draws a mesh with one material on the object's transform.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class MeshRenderer : public Component {
public:
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    bool castShadows = true;

    static void describe(TypeBuilder<MeshRenderer>& b);
};

}  // namespace tw
