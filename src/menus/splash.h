#pragma once
// The splash scene's timer: four seconds of the title, then the menu.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class splash : public Component {
public:
    void start() override;
    static void describe(TypeBuilder<splash>& b);

private:
    Routine wait();
};

}  // namespace tw
