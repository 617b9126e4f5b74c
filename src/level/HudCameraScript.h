#pragma once
// The level controller of the gameplay scene. It sets the scene up for the
// chosen bike and level, runs the clock, serves the ride's buttons (pause,
// restart, menu, skip) and owns the three ways a ride ends, each of which
// writes the outcome record and hands over to the results scene.

#include <string>
#include <vector>

#include "level/LevelInfo.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"
#include "progress/RideRecord.h"

namespace tw {

class Camera;
class FirstRideFlyBy;
class TextLabel;

class HudCameraScript : public Component {
public:
    /// The level controller of the running scene; null when none exists.
    static HudCameraScript* instance;

    // Bikes and placement.
    /// One inactive bike object per bike number, in bike order.
    std::vector<GameObject*> BicycleList;
    /// Per bike number, the transform the controller follows and ResetCar moves.
    std::vector<Transform*> vehicles;
    /// One child per level; each child's children are that level's spawn points.
    GameObject* loaderspawnobj = nullptr;
    /// Which child of a spawn group is the spawn point.
    int i = 0;
    /// State: the spawn groups, filled at scene start.
    std::vector<GameObject*> Spawnpoints;
    /// State: the bike object of this ride.
    GameObject* Loader = nullptr;
    /// State: the followed transform of this ride.
    Transform* target = nullptr;
    /// Resume points for a ride that restarts at a checkpoint.
    std::vector<Transform*> CheckPoints;

    // Level.
    /// The level records, in level order.
    std::vector<LevelInfo> levels;
    /// State: the level number read at scene start.
    int levelpref = 0;
    /// State: seconds left on the clock.
    float mytime = 0.0f;

    // Rider look and weather.
    /// First rider material; the level sets its main texture.
    Material* PlayerBody1 = nullptr;
    /// Second rider material.
    Material* PlayerBody2 = nullptr;
    /// Red rider textures for PlayerBody1 and PlayerBody2.
    Texture* RedTxt1 = nullptr;
    Texture* RedTxt2 = nullptr;
    /// Blue rider textures.
    Texture* BlueTxt1 = nullptr;
    Texture* BlueTxt2 = nullptr;
    /// Green rider textures.
    Texture* GreenTxt1 = nullptr;
    Texture* GreenTxt2 = nullptr;
    /// Orange rider textures.
    Texture* OrangeTxt1 = nullptr;
    Texture* OrangeTxt2 = nullptr;
    /// The rain effect, inactive in the scene.
    GameObject* Rain = nullptr;

    // Intro and on-screen objects.
    /// The objective panel shown at scene start.
    GameObject* objective = nullptr;
    /// The intro camera, whose Animator flies it over the level.
    GameObject* CameraAnim = nullptr;
    /// Shown while the intro camera flies (the scene makes it a skip-intro button).
    GameObject* ActiveBtn = nullptr;
    /// Shown while the intro camera flies.
    GameObject* HandBtn = nullptr;
    /// The camera that follows the bike during the ride.
    Camera* PlayerCam = nullptr;
    /// The on-screen ride controls.
    GameObject* controlls = nullptr;
    /// The pause panel.
    GameObject* pauseMenu = nullptr;
    /// The loading overlay.
    GameObject* Loading = nullptr;
    /// The clock label.
    TextLabel* timeRemaning = nullptr;
    /// The button click, played on this object's AudioSource.
    AudioClip* click = nullptr;
    /// State: the time-up sequence has run.
    bool gameOver = false;

    /// Objective panel's OK: hides it, flies the intro camera and starts the clock.
    void ObjectiveOk();
    /// End of the intro: shows the controls and switches to the follow camera.
    void ActiveCam();
    /// Lifts the bike 2 units above where it was last frame.
    void ResetCar();
    /// Reloads the gameplay scene from its spawn point.
    void RespawnPlayer();

    /// Counts the clock down and redraws its label; runs TimeOver once it has run out.
    void TimeCalcultion();
    /// Time-up outcome, once per ride.
    void TimeOver();
    /// Hides the controls and writes the completed outcome 2 seconds later.
    void LevelComplete();
    /// Hides the controls and writes the crash outcome 0.5 seconds later.
    void LevelFail();
    /// Freezes and mutes the game and shows the pause panel.
    void PauseButton();
    /// Mutes the game and shows the pause panel without freezing it.
    void pauseFunction();
    /// Unmutes, hides the pause panel, shows the controls and unfreezes.
    void resumeFunction();
    /// Reloads the gameplay scene after 2 seconds.
    void restart();
    /// Loads the menu scene after 2 seconds.
    void Menu();
    /// Freezes the game while the skip offer is up.
    void skipLevelButtonClick();
    /// Shows the ride controls again.
    void Skip();
    /// Clicks; the bike camera changes the view itself.
    void switchCameraFunction();
    /// Plays `click` once on this object's AudioSource.
    void playClickSound();

    /// The clock label for `seconds` left: "59Sec" below a minute, "2:05" from a minute on.
    static std::string clockText(float seconds);
    /// The points the end zone of the level being ridden asks for; 0 when it asks for none.
    int requiredScore() const;
    /// This ride for the player's records; every outcome writer of the ride passes it on.
    RideRecord& rideRecord() { return ride_; }
    /// The bike has crossed the finish (LevelComplete has run) in this ride.
    bool finishing() const { return finishing_; }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void describe(TypeBuilder<HudCameraScript>& b);

private:
    Routine finish();
    Routine ActiveFail();
    Routine Wait();
    Routine MenuWait();

    /// 0-based index of the choice stored under `key` in a list of `count` entries.
    int chosenIndex(std::string_view key, size_t count) const;
    /// A direct start with no choice of bike or level stored (a fresh store, a demo) rides the first
    /// of each; storing that before anything starts makes every reader of the keys agree on it.
    void settleMissingChoices();
    /// True when the scene gives every list and reference the set-up needs; logs what is missing.
    bool hasRideSetUp() const;
    void showTrack(const LevelInfo& info);
    void collectSpawnGroups();
    void placeAtSpawnPoint(int level);
    void resumeAtCheckPoint();
    void applyRiderLook();
    void setRiderTextures(Texture* first, Texture* second);
    /// The pause keys (Escape or P, unless rebound) or the pad's: pause a running ride, or resume a paused one.
    void pauseKeys();
    /// The window lost the focus mid-ride: pause, when the player wants that.
    void pauseOnFocusLoss();
    /// The player is riding: the controls are up and the game runs.
    bool rideRunning() const;
    /// Hands this frame's game time, the bike's place and the score to the ride's record.
    void recordRide();

    /// The level's opening fly-by when it plays on this ride (the player's first), else null.
    FirstRideFlyBy* openingFlyBy();

    /// LevelComplete has run: the clock running out no longer ends the ride as time up.
    bool finishing_ = false;
    RideRecord ride_;
    /// The fly-by holding the ride: the clock stands still and the intro flight stays grounded
    /// until it hands over through ActiveCam.
    FirstRideFlyBy* flyBy_ = nullptr;
};

}  // namespace tw
