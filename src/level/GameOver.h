#pragma once
// A solid obstacle: running the bike into it restarts the ride at once.
// Not to be confused with the crash-zone tag "GameOver" or the outcome key.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class GameOver : public Component {
public:
    void onCollisionEnter(const Collision& collision) override;
    static void describe(TypeBuilder<GameOver>& b);
};

}  // namespace tw
