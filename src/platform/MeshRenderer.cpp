#include "platform/MeshRenderer.h"

#include "platform/Reflect.h"

namespace tw {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material).field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace tw
