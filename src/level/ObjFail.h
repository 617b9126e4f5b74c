#pragma once
// On a fail ring: the ring turns red when the bike hits it, and the level fails.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class ObjFail : public Component {
public:
    /// The ring's material once the bike has hit it.
    Material* Red = nullptr;

    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<ObjFail>& b);
};

}  // namespace tw
