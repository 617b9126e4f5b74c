#pragma once
// Rides on the bike: plays the check sound at checkpoint zones, and ends the
// ride at finish zones (complete) and fail zones (fail).

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class AudioSource;

class RespawnTrigger : public Component {
public:
    /// Played at checkpoint zones.
    AudioSource* CheckAudio = nullptr;
    /// Played at finish zones.
    AudioSource* EndAudio = nullptr;

    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<RespawnTrigger>& b);
};

}  // namespace tw
