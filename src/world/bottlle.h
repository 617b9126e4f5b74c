#pragma once
// A trigger zone that turns a bottle entering it into a free physical object
// of 3 kg, so the bike can knock it over.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class bottlle : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<bottlle>& b);
};

}  // namespace tw
