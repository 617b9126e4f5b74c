#pragma once
// A stand that shows the bike the player chose: of its children (one per
// bike, in showroom order) the one the stored "Vehicle" names is shown when
// the scene starts, the others hidden.

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class ChosenBikeStand : public Component {
public:
    /// State: the child shown, counted from 0; -1 when "Vehicle" names none of them.
    int shown = -1;

    void start() override;
    static void describe(TypeBuilder<ChosenBikeStand>& b);
};

}  // namespace tw
