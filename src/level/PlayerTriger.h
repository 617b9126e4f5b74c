#pragma once
// Rides on the bike and reacts to the zones it enters: crash zones end the
// ride in place on the results screen's crash panel (after the crash moment), checkpoint zones add
// time and reveal the next one, and the end zone completes the level when
// the prop-smashing score is high enough.

#include <vector>

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class PlayerTriger : public Component {
public:
    /// State: the level number, read at scene start.
    int levelPrefs = 0;
    /// State: checkpoints passed in this ride.
    int count = 0;
    /// State: the vehicle (tag "gadi"), looked up every frame.
    GameObject* car = nullptr;
    /// Effects placed at the end zone when the level is completed.
    std::vector<GameObject*> itemparticles;
    /// Which entry of itemparticles is used.
    int i = 0;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<PlayerTriger>& b);

private:
    /// A crash zone: the crash is seen, then the ride ends in place.
    void crash();
    void crashInPlace();
    void reachEndPoint(GameObject& zone);
    void completeAt(GameObject& zone);
};

}  // namespace tw
