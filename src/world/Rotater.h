#pragma once
// A marker that scenes carry on turning props; it has no behaviour of its own.

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class Rotater : public Component {
public:
    static void describe(TypeBuilder<Rotater>& b);
};

}  // namespace tw
