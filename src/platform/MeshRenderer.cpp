#include "platform/MeshRenderer.h"

namespace tw {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material).field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace tw
