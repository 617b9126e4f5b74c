#pragma once
// The results screen's Replay button (and the crash panel's, in a ride that
// ended in place): plays the ride just ridden back in its own scene. The
// results screen has the last ride kept in the settings store; the crash
// panel's button first has the scene's ride recorder keep the ride so far.
// The button hides itself when there is no ride to replay.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class RideRecorder;

class ReplayLauncher : public Component {
public:
    /// The ride recorder of the running ride; none on the results screen.
    RideRecorder* recorder = nullptr;
    /// The Replay button, hidden when there is nothing to replay.
    GameObject* button = nullptr;
    /// Shown while the replay's scene loads.
    GameObject* loading = nullptr;
    /// The button click, played on this object's AudioSource.
    AudioClip* click = nullptr;

    /// Plays the last ride back.
    void Replay();

    void start() override;
    static void describe(TypeBuilder<ReplayLauncher>& b);

private:
    bool hasRide() const;

    bool requested_ = false;
};

}  // namespace tw
