#pragma once
// Plays a recorded ride back in the gameplay scene it was ridden in. When the
// scene starts with a ride waiting under "Replay.Play" (the results screen's
// Replay, or the console's `replay load`), the scene sets up that ride's
// level and bike as usual and this component takes it over: the game stays
// frozen (time scale 0: no physics, no clock, no triggers, so nothing is
// scored, paid or written), the ride's controls and HUD stay hidden, and the
// bike and rider are posed from the snapshots on the replay's own clock.
//
// The replay screen offers play and pause, 0.25x to 4x, a bar that seeks
// (tap or drag along it), the three views of the replay camera and Back,
// which returns to the results screen showing the outcome again without
// settling it a second time. Keys: Space play/pause, Left/Right 5 s back and
// on, Up/Down faster and slower, C the next view, Escape back.

#include <string>
#include <vector>

#include "bike/RideRecording.h"
#include "bike/SnapshotRig.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Animator;
class BikeControl;
class Button;
class Image;
class ReplayCamera;
class TextLabel;

class ReplayPlayer : public Component {
public:
    /// The replay speeds the screen steps through.
    static constexpr float kSpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

    /// The replay screen on the canvas; shown only while a replay plays.
    GameObject* screen = nullptr;
    /// "0:12.3 / 1:05.0".
    TextLabel* timeText = nullptr;
    /// "1x", "0.25x", ...
    TextLabel* speedText = nullptr;
    /// The play button's caption: "PAUSE" while playing, "PLAY" otherwise.
    TextLabel* playText = nullptr;
    /// The view button's caption.
    TextLabel* viewText = nullptr;
    /// Level, speed and gear of the ride at the moment shown.
    TextLabel* infoText = nullptr;
    /// The bar's fill shows how far into the ride the replay is.
    Image* barFill = nullptr;
    /// The bar itself: tapping or dragging along it seeks.
    Button* seekBar = nullptr;
    /// The scene's camera for the replay (on the player camera).
    ReplayCamera* camera = nullptr;
    /// Parts of the ride's screen that have no place in a replay (the clock, the points, the arrow).
    std::vector<GameObject*> hideInReplay;
    /// Shown while leaving.
    GameObject* loading = nullptr;

    /// State: a replay plays in this scene.
    bool replaying = false;
    /// State: the replay's clock runs.
    bool playing = false;
    /// State: seconds into the ride shown.
    float time = 0.0f;
    /// State: replay seconds per real second.
    float speed = 1.0f;
    /// State: seconds the ride lasts.
    float duration = 0.0f;

    /// The ride being played.
    const RideRecording& ride() const { return ride_; }

    void PlayPause();
    void Play();
    void Pause();
    /// The next speed up or down in kSpeeds.
    void Faster();
    void Slower();
    /// Any speed, held to 0.25..4 (the console's way in).
    void SetSpeed(float value);
    /// A place in the ride: a fraction of it, 0 (start) to 1 (end).
    void Seek(float fraction);
    /// Seconds back (negative) or on.
    void Skip(float seconds);
    void NextView();
    /// Back to the results screen.
    void Back();
    /// Seeks to the place on the bar under the pointer (the bar's press; holding it drags).
    void SeekToPointer();

    /// Moves the replay to `seconds` into the ride (held to the ride).
    void seekTo(float seconds);
    /// The time label's text for `seconds` of `total`: "0:12.3 / 1:05.0".
    static std::string clockText(float seconds, float total);
    /// The speed label's text: "0.25x", "1x", "4x".
    static std::string speedName(float speed);

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;
    static void describe(TypeBuilder<ReplayPlayer>& b);

private:
    /// Takes the ride waiting under "Replay.Play"; false when none waits (or it cannot be played).
    bool takeRide();
    /// Makes the waiting ride's level and bike the chosen ones while its scene sets up.
    void chooseRideLevelAndBike();
    void takeOverScene();
    void quietBike(GameObject& bike);
    void showPose();
    void keys();
    void dragSeek();
    void showLabels();
    void leaveForResults();

    RideRecording ride_;
    SnapshotRig rig_;
    BikeControl* bike_ = nullptr;
    Animator* riderAnimator_ = nullptr;
    bool leaving_ = false;
    // The player's own choice of level and bike, given back when the replay's scene closes.
    int chosenLevel_ = 0;
    int chosenVehicle_ = 0;
};

}  // namespace tw
