#pragma once
// The checkpoint guide: an arrow on the bike's dashboard that turns towards
// the checkpoint ring currently shown. The rings are the children of one
// holder object; only the next one to pass is active at a time.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class arrow : public Component {
public:
    /// Holder of the checkpoint rings; found by the tag "circle" while missing.
    GameObject* circle = nullptr;

    void update() override;
    static void describe(TypeBuilder<arrow>& b);
};

/// Turns `pointer` about its position so that its forward axis faces `target`, world up kept up.
void faceTowards(Transform& pointer, Vec3 target);

}  // namespace tw
