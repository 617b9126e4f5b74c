#pragma once
// On a checkpoint ring: the ring turns green once the bike has passed it.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Chkpoint : public Component {
public:
    /// The ring's material once the bike has passed.
    Material* Green = nullptr;

    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<Chkpoint>& b);
};

/// Sets the material of `object`'s own mesh renderer, when it has one.
void setOwnMaterial(GameObject& object, Material* material);

}  // namespace tw
