/*
 * Draws the line between a shared material and a renderer's private one: material is the pointer
 * in use, and own_ counts as the instance only while material points at it.
 */
#include "platform/MeshRenderer.h"

#include "platform/Reflect.h"

namespace tw {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), mesh(other.mesh), material(other.material), castShadows(other.castShadows) {
    if (other.hasInstanceMaterial()) {
        own_ = std::make_unique<Material>(*other.own_);
        // The member list copied a pointer to the material other owns, which would dangle once
        // other is destroyed.
        material = own_.get();
    }
}

Material& MeshRenderer::instanceMaterial() {
    if (hasInstanceMaterial()) return *own_;
    // A scene may have pointed `material` at a shared one again since: copy that one.
    own_ = material ? std::make_unique<Material>(*material) : std::make_unique<Material>();
    if (!material) own_->color = {0.8f, 0.8f, 0.8f, 1.0f};
    own_->name += " (instance)";
    material = own_.get();
    return *own_;
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material).field("castShadows", &MeshRenderer::castShadows)
        .field("drawDistance", &MeshRenderer::drawDistance);
}

}  // namespace tw
