#pragma once
// A trigger zone that sets resting footballs rolling: a football that
// enters it starts to fall and roll when this object is the player, or is
// itself moving under physics (so a released football releases the next).

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class items : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<items>& b);
};

}  // namespace tw
