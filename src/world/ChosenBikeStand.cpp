#include "world/ChosenBikeStand.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "progress/Progress.h"

namespace tw {

void ChosenBikeStand::start() {
    const int chosen = engine().store().getInt(keys::Vehicle) - 1;
    const auto& children = transform().children();
    // A value no bike answers to shows an empty stand rather than a wrong bike.
    shown = chosen >= 0 && chosen < static_cast<int>(children.size()) ? chosen : -1;
    for (int i = 0; i < static_cast<int>(children.size()); ++i) children[static_cast<size_t>(i)]->gameObject().setActive(i == shown);
}

void ChosenBikeStand::describe(TypeBuilder<ChosenBikeStand>& b) { b.field("shown", &ChosenBikeStand::shown); }

}  // namespace tw
