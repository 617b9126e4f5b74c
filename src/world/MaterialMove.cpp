/*
 * start() takes the renderer's material instance and update() advances a running offset by speed
 * times frame time, then writes it back. Without a renderer own_ stays null and update() does
 * nothing.
 */
#include "world/MaterialMove.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"

namespace tw {

void MaterialMove::start() {
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (!renderer) {
        engine().log().error("MaterialMove: " + gameObject().path() + " has no MeshRenderer to scroll");
        return;
    }
    own_ = &renderer->instanceMaterial();
    // Continuing from the material's own offset avoids a jump; values set earlier in curveX and
    // curveY are overwritten.
    Vec3 offset = own_->getTextureOffset(Material::kMainTex);
    curveX = offset.x;
    curveY = offset.y;
}

void MaterialMove::update() {
    if (!own_) return;
    float dt = engine().time().deltaTime;
    curveX += dt * SpeedX;
    curveY += dt * SpeedY;
    own_->setTextureOffset(Material::kMainTex, {curveX, curveY, 0.0f});
}

void MaterialMove::describe(TypeBuilder<MaterialMove>& b) {
    b.field("SpeedX", &MaterialMove::SpeedX)
        .field("SpeedY", &MaterialMove::SpeedY)
        .field("curveX", &MaterialMove::curveX)
        .field("curveY", &MaterialMove::curveY);
}

}  // namespace tw
