#pragma once
// The results screen. It turns the outcome record of the ride just played
// into progress (money, the next level), shows the matching panel with the
// time and earnings, asks once for a rating, and offers restart, next level
// or the main menu. The gameplay scene holds one too, for the crash panel a
// ride ends on in place; that one settles nothing when its scene starts.

#include <string>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class TextLabel;

class FinalGameOver : public Component {
public:
    /// The results screen of the running scene; null when none exists.
    static FinalGameOver* instance;

    /// Button click.
    AudioClip* click = nullptr;
    /// Crash panel; at most one outcome panel is shown.
    GameObject* crash = nullptr;
    /// Time-up panel.
    GameObject* timeUp = nullptr;
    /// Level-complete panel.
    GameObject* levelComplete = nullptr;
    /// The loading overlay.
    GameObject* loading = nullptr;
    /// Object whose TextLabel shows the ride's earnings.
    GameObject* earningTxt = nullptr;
    /// Object whose TextLabel shows the seconds left.
    GameObject* timeTxt = nullptr;
    /// The rate prompt; its dismiss button calls rateuslater.
    GameObject* dialog = nullptr;
    /// Played for a completed level.
    AudioClip* levelCompleteClip = nullptr;
    /// Played for a crash and for time up.
    AudioClip* CrashClip = nullptr;
    /// Hidden when the level played is level 10.
    GameObject* NextButtonSkip = nullptr;
    /// Shown after a skipped level.
    GameObject* levelSkippedDialog = nullptr;
    /// Names the skipped level inside levelSkippedDialog.
    TextLabel* skippedLevelText = nullptr;
    /// Only serves the crash in place inside a ride: the outcome record is neither read nor paid out
    /// when its scene starts, since that record belongs to the ride before.
    bool inRide = false;
    /// On the crash panel: why a rule, not a crash, ended the ride; empty otherwise.
    TextLabel* crashReason = nullptr;

    /// Plays the same level again after 2 seconds.
    void Restart();
    /// Starts the next level, up to level 15.
    void Next();
    /// Goes back to the menu after 2 seconds.
    void mainMenu();
    /// Dismisses the rate prompt.
    void rateuslater();
    /// Plays CrashClip once on this object's AudioSource.
    void playCrashSound();
    /// Plays levelCompleteClip once.
    void playCompleteSound();
    /// Plays click once.
    void playClickSound();
    /// The end zone turned the rider away for want of points: says so on the crash panel.
    void showShortOfPoints(int score, int required);
    /// The crash panel's reason for an end zone reached with `score` of the `required` points.
    static std::string shortOfPointsText(int score, int required);

    void awake() override;
    void start() override;
    void onDestroy() override;
    static void describe(TypeBuilder<FinalGameOver>& b);

private:
    Routine Wait();
    Routine Wait1();
    Routine LoadAsync();

    void showLabels();
    void showOutcome();
    /// True (once) when the player comes back from a replay of the ride whose outcome is shown.
    bool backFromReplay();
    /// The outcome's panel alone: no money, no unlock, no sound, no prompt.
    void showPanel();
    void completeLevel();
    void skipLevel();
    void playOnce(AudioClip* clip);

    bool nextRequested_ = false;
};

}  // namespace tw
