/*
 * Runs the level selection panel, from opening it to loading a ride or going back. onEnable() must
 * run first: it copies the unlocked count into unlockLevelNum, which locked() tests every choice
 * against, and resets levelNum. Level buttons pass through pickLevel(), which sets levelNum, while
 * the timed starts pass through startLoading(), which tests levelNum again and stores it.
 * LoadLevel() loads its scene at once; nextButtonFunction() and snow() load theirs from a routine
 * after the loading wait.
 */
#include "menus/Levelselection.h"

#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

#include "menus/MenuActions.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "progress/Progress.h"

namespace tw {

namespace {

/// Seconds the loading overlay stays up before a timed scene change.
constexpr float kLoadingWait = 2.0f;

/// The whole text as a decimal integer, or nothing.
std::optional<int> parseLevelNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must fill the whole text: "12" gives 12, while "12a" stops early and fails.
    // from_chars skips neither blanks nor a plus sign, so " 12" and "+12" fail too, as does a
    // number too large for int. "-3" does parse and is left for isLevel() to reject.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

/// A level the game has: 1 to the last level.
bool isLevel(int level) { return level >= 1 && level <= progress::kLastLevel; }

}  // namespace

void Levelselection::onEnable() {
    SettingsStore& store = engine().store();
    // Level 1 is always open, also on a fresh install (and on a store that holds nonsense).
    if (store.getInt(keys::UnlockedLevel) < 1) store.setInt(keys::UnlockedLevel, 1);
    // A copy: a later change in the store counts here only after the panel reopens or the unlock
    // button is used.
    unlockLevelNum = store.getInt(keys::UnlockedLevel);
    levelNum = 1;
    unlockLevels(unlockLevelNum);
}

// With num 3 the overlays of buttons 0 to 2 are hidden. A num beyond the number of buttons stops
// at the end of the list.
void Levelselection::unlockLevels(int num) {
    // Overlays are only ever hidden: a level once open stays open on this visit.
    for (int i = 0; i < num && i < static_cast<int>(levelButton.size()); ++i) {
        Button* button = levelButton[static_cast<size_t>(i)];
        // An empty slot or a button without children has no overlay to hide; the check must come
        // before child(0).
        if (!button || button->transform().childCount() == 0) continue;
        menus::setActive(&button->transform().child(0)->gameObject(), false);
    }
}

// Both tests are needed, since the stored unlock count can grow past the last level.
bool Levelselection::locked(int level) const { return !isLevel(level) || level > unlockLevelNum; }

// Text that is no number returns before levelNum or the store is touched, so the earlier choice
// stands. A locked or nonexistent level does become levelNum, which later starts then refuse.
bool Levelselection::pickLevel(const std::string& levelName) {
    playClickSound();
    std::optional<int> parsed = parseLevelNumber(levelName);
    if (!parsed) {
        engine().log().error("level button passes \"" + levelName + "\", which is not a level number");
        return false;
    }
    levelNum = *parsed;
    engine().log().info(std::to_string(levelNum));
    // Stored even for a locked level; a number the game has no level for is never stored.
    if (isLevel(levelNum)) engine().store().setInt(keys::Level, levelNum);
    if (locked(levelNum)) {
        menus::setActive(loading, false);
        menus::setActive(lockDialog, true);
        return false;
    }
    menus::setActive(lockDialog, false);
    return true;
}

void Levelselection::LoadLevel(const std::string& levelName) {
    if (!pickLevel(levelName)) return;
    menus::setActive(loading, true);
    engine().scenes().loadAsync(scenes::Gameplay);
}

void Levelselection::playLevel(const std::string& levelName) {
    if (engine().store().getInt(keys::Selectedmode) != progress::kSnowMode) {
        LoadLevel(levelName);
        return;
    }
    // modeselction() takes no level, so pickLevel() has to set levelNum first. It also plays the
    // click, which snow() does not.
    if (pickLevel(levelName)) modeselction();
}

// Works on the current levelNum, which is 1 if no button was picked since the panel opened. A
// locked level still reaches nextButtonFunction(), which plays the click and stops at the lock
// test in startLoading().
void Levelselection::selectlevel() {
    if (isLevel(levelNum)) engine().store().setInt(keys::Level, levelNum);
    if (locked(levelNum)) {
        engine().log().info(std::to_string(levelNum));
        menus::setActive(lockDialog, true);
    } else {
        menus::setActive(lockDialog, false);
    }
    nextButtonFunction();
}

// The gate for both timed starts. On false only the lock dialog has changed, and the caller must
// not start its routine.
bool Levelselection::startLoading() {
    if (locked(levelNum)) {
        menus::setActive(lockDialog, true);
        return false;
    }
    // The level played is the one on this panel, whatever an earlier visit stored.
    engine().store().setInt(keys::Level, levelNum);
    menus::setActive(loading, true);
    return true;
}

void Levelselection::nextButtonFunction() {
    playClickSound();
    if (startLoading()) startRoutine(Wait());
}

// The wait counts scaled time, so it would not end while the time scale is 0.
Routine Levelselection::Wait() {
    co_await WaitSeconds{kLoadingWait};
    engine().scenes().load(scenes::GameSpacePlay);
}

void Levelselection::snow() {
    if (startLoading()) startRoutine(mode());
}

Routine Levelselection::mode() {
    co_await WaitSeconds{kLoadingWait};
    engine().scenes().load(scenes::GameSpacePlay1);
}

// The mode is read once, so at most one of the two starts runs, and an unset mode starts nothing.
void Levelselection::modeselction() {
    int selected = engine().store().getInt(keys::Selectedmode);
    if (selected == 2) nextButtonFunction();
    if (selected == 1) snow();
}

void Levelselection::OkButtonClick() {
    playClickSound();
    menus::setActive(lockDialog, false);
}

void Levelselection::BackButton() {
    playClickSound();
    menus::setActive(loading, true);
    startRoutine(WaitforBack());
}

// After the wait nothing suspends again, so the panels swap in one go. The main menu comes on
// before this panel's objects go off, and the loading overlay goes last.
Routine Levelselection::WaitforBack() {
    co_await WaitSeconds{kLoadingWait};
    menus::setActive(mainMenuScript, true);
    menus::setActive(mainMenuPanel, true);
    menus::setActive(levelSelectionScript, false);
    menus::setActive(levelSelectionPanel, false);
    menus::setActive(loading, false);
}

void Levelselection::unlocklevelbutton() {
    playClickSound();
    SettingsStore& store = engine().store();
    int unlocked = store.getInt(keys::UnlockedLevel);
    // At INT_MAX the count stays put, because adding one would overflow a signed int. Otherwise a
    // stored 3 becomes 4 and the fourth button loses its overlay.
    if (unlocked < INT_MAX) store.setInt(keys::UnlockedLevel, unlocked + 1);
    unlockLevelNum = store.getInt(keys::UnlockedLevel);
    unlockLevels(unlockLevelNum);
}

// Exactly one page is meant to show, so each arrow sets both pages and pressing it twice changes
// nothing.
void Levelselection::rightbtn() {
    menus::setActive(lvlBg, false);
    menus::setActive(lvlBg1, true);
}

void Levelselection::leftbtn() {
    menus::setActive(lvlBg, true);
    menus::setActive(lvlBg1, false);
}

void Levelselection::playClickSound() { menus::playOnce(*this, click); }

void Levelselection::describe(TypeBuilder<Levelselection>& b) {
    // unlockLevelNum is not registered, as onEnable() takes it from the store.
    b.field("click", &Levelselection::click)
        .field("levelButton", &Levelselection::levelButton)
        .field("loading", &Levelselection::loading)
        .field("levelNum", &Levelselection::levelNum)
        .field("lockDialog", &Levelselection::lockDialog)
        .field("levelSelectionPanel", &Levelselection::levelSelectionPanel)
        .field("levelSelectionScript", &Levelselection::levelSelectionScript)
        .field("mainMenuPanel", &Levelselection::mainMenuPanel)
        .field("mainMenuScript", &Levelselection::mainMenuScript)
        .field("lvlBg", &Levelselection::lvlBg)
        .field("lvlBg1", &Levelselection::lvlBg1);
    b.op("LoadLevel", &Levelselection::LoadLevel)
        .op("playLevel", &Levelselection::playLevel)
        .op("selectlevel", &Levelselection::selectlevel)
        .op("nextButtonFunction", &Levelselection::nextButtonFunction)
        .op("snow", &Levelselection::snow)
        .op("modeselction", &Levelselection::modeselction)
        .op("OkButtonClick", &Levelselection::OkButtonClick)
        .op("BackButton", &Levelselection::BackButton)
        .op("unlocklevelbutton", &Levelselection::unlocklevelbutton)
        .op("rightbtn", &Levelselection::rightbtn)
        .op("leftbtn", &Levelselection::leftbtn);
}

}  // namespace tw
