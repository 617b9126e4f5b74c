#include "bike/ReplayLauncher.h"

#include "bike/RideRecorder.h"
#include "bike/RideStore.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "progress/ReplayKeys.h"

namespace tw {

namespace {

void setActive(GameObject* object, bool active) {
    if (object && object->activeSelf() != active) object->setActive(active);
}

}  // namespace

bool ReplayLauncher::hasRide() const {
    if (recorder) return recorder->recording() && !recorder->ride().snapshots.empty();
    return !engine().store().getString(replaykeys::LastRide).empty();
}

void ReplayLauncher::start() {
    // In a ride the button shows with the crash panel, when the ride is long over its start.
    if (!recorder) setActive(button, hasRide());
}

void ReplayLauncher::Replay() {
    if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(click);
    // A second tap while the replay loads changes nothing.
    if (requested_) return;
    if (recorder) recorder->saveLastRide();
    SettingsStore& store = engine().store();
    RideRecording ride;
    std::string error;
    if (!readStoredRide(store, replaykeys::LastRide, ride, error)) {
        engine().log().error(error.empty() ? "Replay: no ride to replay" : "Replay: the last ride is " + error);
        setActive(button, false);
        return;
    }
    store.setString(replaykeys::Play, store.getString(replaykeys::LastRide));
    requested_ = true;
    setActive(loading, true);
    auto load = engine().scenes().loadAsync(ride.scene);
    if (load->failed) {
        // Not a scene of this build: nothing waits for a replay any more.
        store.setString(replaykeys::Play, "");
        requested_ = false;
        setActive(loading, false);
    }
}

void ReplayLauncher::describe(TypeBuilder<ReplayLauncher>& b) {
    b.field("recorder", &ReplayLauncher::recorder)
        .field("button", &ReplayLauncher::button)
        .field("loading", &ReplayLauncher::loading)
        .field("click", &ReplayLauncher::click)
        .op("Replay", &ReplayLauncher::Replay);
}

}  // namespace tw
