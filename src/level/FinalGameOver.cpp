/*
 * Shows how a ride ended and, outside a ride, books its result. On start it reads the outcome,
 * time and earning from the settings store, adds the earning to the total and opens the matching
 * panel, unlocking progress after a completed or skipped level. Coming back from a replay, it
 * shows the same result without booking it again. The buttons then switch on the loading object
 * and change scene through routines, with Next first moving the stored level on by one.
 */
#include "level/FinalGameOver.h"

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "progress/Progress.h"
#include "progress/ReplayKeys.h"

namespace tw {

FinalGameOver* FinalGameOver::instance = nullptr;

namespace {

// Unset objects are skipped, so a scene need not provide every panel that the code below switches.
void setActive(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

void setLabel(GameObject* object, const std::string& text) {
    if (!object) return;
    if (auto* label = object->getComponent<TextLabel>()) label->text = text;
}

/// Levels up to this one may be skipped.
constexpr int kLastSkippableLevel = 9;
/// The level whose results screen offers no skip to the next one.
constexpr int kNoSkipLevel = 10;
/// Completing a level whose number is a multiple of this may ask for a rating.
constexpr int kRatePromptEvery = 3;

}  // namespace

void FinalGameOver::awake() {
    instance = this;
    // Level 10 is also beyond kLastSkippableLevel, so skipLevel would turn it down as well.
    if (engine().store().getInt(keys::Level) == kNoSkipLevel) setActive(NextButtonSkip, false);
}

void FinalGameOver::onDestroy() {
    // Clears the pointer only if it is still this object's; another instance that woke later stays
    // registered.
    if (instance == this) instance = nullptr;
}

void FinalGameOver::start() {
    // Used within a ride, the component pays nothing and opens no panel by itself; the public
    // methods still work.
    if (inRide) return;
    if (backFromReplay()) {
        // The outcome was paid and unlocked when the ride ended; the replay changed nothing.
        showLabels();
        showPanel();
        return;
    }
    // Must stay behind the replay check: each pass through here adds the stored earning to the
    // total, so a return from the replay would pay the same ride twice.
    addToTotalEarning(engine().store(), engine().store().getInt(keys::Earning));
    showLabels();
    showOutcome();
}

// Reading the flag also clears it, so only the first call after a replay returns true. Calling it
// a second time in start would send the ride down the paying path.
bool FinalGameOver::backFromReplay() {
    SettingsStore& store = engine().store();
    if (store.getInt(replaykeys::Review) != 1) return false;
    store.setInt(replaykeys::Review, 0);
    return true;
}

// The quiet counterpart of showOutcome: it opens the panel without a sound, an unlock or the
// rating dialog. A skipped level has no panel here.
void FinalGameOver::showPanel() {
    const std::string outcome = engine().store().getString(keys::GameOver);
    if (outcome == outcomes::TimeUp) setActive(timeUp, true);
    if (outcome == outcomes::Crash) setActive(crash, true);
    if (outcome == outcomes::LevelComplete) setActive(levelComplete, true);
}

void FinalGameOver::showLabels() {
    const SettingsStore& store = engine().store();
    // A stored time of 42 reads " 42 Sec".
    setLabel(timeTxt, " " + std::to_string(store.getInt(keys::Time)) + " Sec");
    setLabel(earningTxt, " $ " + std::to_string(store.getInt(keys::Earning)));
}

// Picks the panel by comparing the stored outcome text; a text that matches none of the four opens
// nothing.
void FinalGameOver::showOutcome() {
    const SettingsStore& store = engine().store();
    if (store.getString(keys::GameOver) == outcomes::TimeUp) {
        playCrashSound();
        setActive(timeUp, true);
    }
    if (store.getString(keys::GameOver) == outcomes::Crash) {
        playCrashSound();
        setActive(crash, true);
    }
    if (store.getString(keys::GameOver) == outcomes::LevelComplete) completeLevel();
    if (store.getString(keys::GameOver) == outcomes::LevelSkipped) skipLevel();
}

void FinalGameOver::completeLevel() {
    SettingsStore& store = engine().store();
    playCompleteSound();
    int level = store.getInt(keys::Level);
    unlockAfterCompletion(store, level);
    // Levels 3, 6, 9 and so on qualify. The stored mark is set as soon as the dialog opens,
    // whatever the player answers, so later completions don't ask again while it stays set.
    if (level % kRatePromptEvery == 0 && store.getInt(keys::RateUs) == 0) {
        setActive(dialog, true);
        store.setInt(keys::RateUs, 1);
    }
    setActive(levelComplete, true);
}

void FinalGameOver::skipLevel() {
    SettingsStore& store = engine().store();
    int level = store.getInt(keys::Level);
    // From level 10 on, the skip ends here, with neither an unlock nor a dialog.
    if (level > kLastSkippableLevel) return;
    if (skippedLevelText) skippedLevelText->text = "You Have Skip Level No " + std::to_string(level);
    store.setInt(keys::UnlockedLevel, store.getInt(keys::UnlockedLevel) + 1);
    setActive(levelSkippedDialog, true);
}

void FinalGameOver::Restart() {
    playClickSound();
    setActive(loading, true);
    startRoutine(Wait());
    // A crash in place freezes the game; the wait needs time to pass.
    engine().time().timeScale = 1.0f;
}

// Counts two seconds of game time, which is why Restart sets the time scale back to 1. The scene
// is chosen after the wait, from the store as it stands then.
Routine FinalGameOver::Wait() {
    co_await WaitSeconds{2.0f};
    engine().scenes().load(replayScene(engine().store(), scenes::Gameplay));
}

void FinalGameOver::mainMenu() {
    playClickSound();
    setActive(loading, true);
    // Wait1 also runs on game time; with the clock still frozen by a crash in place, the menu
    // would never load.
    engine().time().timeScale = 1.0f;
    startRoutine(Wait1());
}

Routine FinalGameOver::Wait1() {
    co_await WaitSeconds{2.0f};
    engine().scenes().load(scenes::Mainmenu);
}

// At the last level, or while a request is pending, a tap gives only the click sound.
void FinalGameOver::Next() {
    playClickSound();
    SettingsStore& store = engine().store();
    int level = store.getInt(keys::Level);
    // A second tap while the next level loads would otherwise skip a level.
    if (level >= progress::kLastLevel || nextRequested_) return;
    nextRequested_ = true;
    setActive(loading, true);
    // Stored before the load begins, so the next scene finds the new level number when it reads
    // the store.
    store.setInt(keys::Level, level + 1);
    startRoutine(LoadAsync());
}

// Unlike the two waits above, this starts loading at once in the background and looks at the
// result once per frame, keeping the loading object visible meanwhile.
Routine FinalGameOver::LoadAsync() {
    auto load = engine().scenes().loadAsync(replayScene(engine().store(), scenes::Gameplay));
    setActive(loading, true);
    while (!load->done) co_await NextFrame{};
    // Only a failed load gets here: a finished one has already replaced this scene.
    if (load->failed) {
        setActive(loading, false);
        nextRequested_ = false;
    }
}

void FinalGameOver::rateuslater() {
    playClickSound();
    setActive(dialog, false);
}

// A score of 40 with 60 required reads "Not enough points for the finish: 40 of 60".
std::string FinalGameOver::shortOfPointsText(int score, int required) {
    return "Not enough points for the finish: " + std::to_string(score) + " of " + std::to_string(required);
}

void FinalGameOver::showShortOfPoints(int score, int required) {
    if (crashReason) crashReason->text = shortOfPointsText(score, required);
}

void FinalGameOver::playCrashSound() { playOnce(CrashClip); }

void FinalGameOver::playCompleteSound() { playOnce(levelCompleteClip); }

void FinalGameOver::playClickSound() { playOnce(click); }

// Every sound here goes through the AudioSource on this object; without one, the call stays silent
// and the caller carries on.
void FinalGameOver::playOnce(AudioClip* clip) {
    if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(clip);
}

void FinalGameOver::describe(TypeBuilder<FinalGameOver>& b) {
    b.field("click", &FinalGameOver::click)
        .field("crash", &FinalGameOver::crash)
        .field("timeUp", &FinalGameOver::timeUp)
        .field("levelComplete", &FinalGameOver::levelComplete)
        .field("loading", &FinalGameOver::loading)
        .field("earningTxt", &FinalGameOver::earningTxt)
        .field("timeTxt", &FinalGameOver::timeTxt)
        .field("dialog", &FinalGameOver::dialog)
        .field("levelCompleteClip", &FinalGameOver::levelCompleteClip)
        .field("CrashClip", &FinalGameOver::CrashClip)
        .field("NextButtonSkip", &FinalGameOver::NextButtonSkip)
        .field("levelSkippedDialog", &FinalGameOver::levelSkippedDialog)
        .field("skippedLevelText", &FinalGameOver::skippedLevelText)
        .field("inRide", &FinalGameOver::inRide)
        .field("crashReason", &FinalGameOver::crashReason);
    b.op("Restart", &FinalGameOver::Restart)
        .op("Next", &FinalGameOver::Next)
        .op("mainMenu", &FinalGameOver::mainMenu)
        .op("rateuslater", &FinalGameOver::rateuslater)
        .op("playCrashSound", &FinalGameOver::playCrashSound)
        .op("playCompleteSound", &FinalGameOver::playCompleteSound)
        .op("playClickSound", &FinalGameOver::playClickSound);
}

}  // namespace tw
