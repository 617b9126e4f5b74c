#include "level/HudCameraScript.h"

#include <cassert>
#include <utility>

#include "level/CrashMoment.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "progress/Progress.h"
#include "world/FirstRideFlyBy.h"
#include "world/GetPoints.h"

namespace tw {

HudCameraScript* HudCameraScript::instance = nullptr;

namespace {

void setActive(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

void setAnimatorEnabled(GameObject* object, bool enabled) {
    if (!object) return;
    if (auto* animator = object->getComponent<Animator>()) animator->setEnabled(enabled);
}

}  // namespace

void HudCameraScript::awake() {
    instance = this;
    settleMissingChoices();
}

void HudCameraScript::settleMissingChoices() {
    SettingsStore& store = engine().store();
    // The camera follows and the track triggers count by these keys themselves, at their own start.
    // Only a key never written is filled in: a choice the player made stays theirs.
    for (std::string_view key : {keys::Vehicle, keys::Level}) {
        if (store.getInt(key) != 0) continue;
        engine().log().info("HudCameraScript: no \"" + std::string(key) + "\" chosen yet; riding 1");
        store.setInt(key, 1);
    }
}

void HudCameraScript::onDestroy() {
    if (instance == this) instance = nullptr;
    engine().app().keepScreenAwake(false);
}

void HudCameraScript::start() {
    engine().app().keepScreenAwake(true);
    engine().time().timeScale = 0.0f;
    setActive(objective, true);
    setActive(CameraAnim, true);
    setActive(controlls, false);
    // A half-built scene gets no bike or track, but its clock and buttons still work.
    if (!hasRideSetUp()) return;

    int vehicle = chosenIndex(keys::Vehicle, vehicles.size());
    target = vehicles[static_cast<size_t>(vehicle)];
    int level = chosenIndex(keys::Level, levels.size());
    levelpref = level + 1;
    showTrack(levels[static_cast<size_t>(level)]);
    Loader = BicycleList[static_cast<size_t>(vehicle)];
    Loader->setActive(true);
    collectSpawnGroups();
    placeAtSpawnPoint(level);
    mytime = levels[static_cast<size_t>(level)].levelTime;
    ride_.begin(records::rideOf(scene().name()), levelpref, levels[static_cast<size_t>(level)].medals);
    resumeAtCheckPoint();
    applyRiderLook();
}

FirstRideFlyBy* HudCameraScript::openingFlyBy() {
    for (GameObject* root : scene().roots())
        for (FirstRideFlyBy* flyBy : root->getComponentsInChildren<FirstRideFlyBy>())
            if (flyBy->level == levelpref && flyBy->begin()) return flyBy;
    return nullptr;
}

bool HudCameraScript::hasRideSetUp() const {
    bool bikes = !vehicles.empty() && BicycleList.size() == vehicles.size();
    bool tracks = !levels.empty() && loaderspawnobj;
    for (const LevelInfo& info : levels) tracks = tracks && info.EndPoint && info.EndPoint->parent();
    for (GameObject* bike : BicycleList) bikes = bikes && bike;
    for (Transform* followed : vehicles) bikes = bikes && followed;
    if (!bikes) engine().log().error("HudCameraScript: BicycleList and vehicles need one bike per entry");
    if (!tracks) engine().log().error("HudCameraScript: levels need end zones under track roots, and loaderspawnobj is needed");
    return bikes && tracks;
}

void HudCameraScript::showTrack(const LevelInfo& info) {
    info.EndPoint->parent()->gameObject().setActive(true);
}

void HudCameraScript::collectSpawnGroups() {
    for (Transform* group : loaderspawnobj->transform().children()) Spawnpoints.push_back(&group->gameObject());
}

int HudCameraScript::chosenIndex(std::string_view key, size_t count) const {
    assert(count > 0 && "the scene lists at least one entry per choice");
    int value = engine().store().getInt(key);
    int last = static_cast<int>(count);
    if (value >= 1 && value <= last) return value - 1;
    // The menus always write a valid choice; a direct start (fresh install, console) falls back
    // to the first entry instead of reading outside the scene's lists.
    engine().log().error("HudCameraScript: \"" + std::string(key) + "\" is " + std::to_string(value) +
                         ", outside 1.." + std::to_string(last) + "; using 1");
    return 0;
}

void HudCameraScript::placeAtSpawnPoint(int level) {
    if (static_cast<size_t>(level) >= Spawnpoints.size()) {
        engine().log().error("HudCameraScript: loaderspawnobj has no spawn group for level " + std::to_string(level + 1));
        return;
    }
    Transform& group = Spawnpoints[static_cast<size_t>(level)]->transform();
    Transform* spawn = group.child(i);
    if (!spawn) {
        engine().log().error("HudCameraScript: spawn group " + group.gameObject().name + " has no spawn point " +
                             std::to_string(i) + "; the bike stays where the scene put it");
        return;
    }
    Loader->transform().setPosition(spawn->position());
    Loader->transform().setRotation(spawn->rotation());
}

void HudCameraScript::resumeAtCheckPoint() {
    if (engine().store().getInt(keys::Respawn) != 1) return;
    int index = engine().store().getInt(keys::CheckPoint);
    if (index < 0 || index >= static_cast<int>(CheckPoints.size()) || !CheckPoints[static_cast<size_t>(index)]) {
        engine().log().error("HudCameraScript: no resume point " + std::to_string(index) + "; starting at the spawn point");
        return;
    }
    Transform* point = CheckPoints[static_cast<size_t>(index)];
    Loader->transform().setPosition(point->position());
    Loader->transform().setRotation(point->rotation());
}

void HudCameraScript::applyRiderLook() {
    int l = levelpref;
    if (l == 1 || l == 2 || l == 9 || l == 10) setRiderTextures(RedTxt1, RedTxt2);
    if (l == 3 || l == 4 || l == 7 || l == 8) {
        setRiderTextures(BlueTxt1, BlueTxt2);
        setActive(Rain, true);
    }
    if (l == 5 || l == 6) setRiderTextures(OrangeTxt1, OrangeTxt2);
    if (l == 9 || l == 10) {
        setRiderTextures(GreenTxt1, GreenTxt2);
        setActive(Rain, true);
    }
}

void HudCameraScript::setRiderTextures(Texture* first, Texture* second) {
    if (PlayerBody1) PlayerBody1->mainTexture = first;
    if (PlayerBody2) PlayerBody2->mainTexture = second;
}

void HudCameraScript::update() {
    if (target) transform().setPosition(target->position());
    TimeCalcultion();
    recordRide();
    pauseKeys();
    pauseOnFocusLoss();
}

void HudCameraScript::recordRide() {
    if (!target) return;
    const Time& t = engine().time();
    const GetPoints* points = GetPoints::instance;
    ride_.advance(t.timeScale > 0.0f ? t.deltaTime : 0.0f, target->position(), points ? points->score : 0,
                  points ? points->smashed : 0);
}

int HudCameraScript::requiredScore() const {
    if (levelpref < 1 || levelpref > static_cast<int>(levels.size())) return 0;
    return levels[static_cast<size_t>(levelpref - 1)].levelscore;
}

void HudCameraScript::pauseKeys() {
    const Input& input = engine().input();
    if (!input.keyDownFor(RideAction::pause) && !input.buttonDown("Pause")) return;
    // The keys do only what the on-screen buttons can do at this moment: pause a ride whose controls
    // are up, resume from the pause panel. Nothing while the objective, the intro, a finish, a crash
    // in place or a loading overlay holds the screen.
    if (Loading && Loading->activeInHierarchy()) return;
    if (pauseMenu && pauseMenu->activeSelf()) {
        resumeFunction();
        return;
    }
    if (rideRunning()) PauseButton();
}

bool HudCameraScript::rideRunning() const {
    return controlls && controlls->activeInHierarchy() && engine().time().timeScale > 0.0f;
}

void HudCameraScript::pauseOnFocusLoss() {
    // Only a ride in progress: the objective, the intro, a finish or a crash have no clock to lose.
    if (!engine().input().lostFocus() || !engine().playerSettings().pauseOnFocusLoss) return;
    if (Loading && Loading->activeInHierarchy()) return;
    if (rideRunning()) PauseButton();
}

void HudCameraScript::ObjectiveOk() {
    setActive(objective, false);
    // On a first ride a fly-by opens the level in place of the intro flight and starts the ride
    // itself.
    if (!flyBy_) flyBy_ = openingFlyBy();
    if (!flyBy_) {
        setActive(ActiveBtn, true);
        setActive(HandBtn, true);
        setAnimatorEnabled(CameraAnim, true);
    }
    engine().time().timeScale = 1.0f;
    ride_.clockStarted();
}

void HudCameraScript::ActiveCam() {
    // The fly-by's hand-over, or a start that cuts it short: either way it is over.
    if (FirstRideFlyBy* flyBy = std::exchange(flyBy_, nullptr)) flyBy->skip();
    setActive(controlls, true);
    setActive(CameraAnim, false);
    setActive(ActiveBtn, false);
    setActive(HandBtn, false);
    setAnimatorEnabled(CameraAnim, false);
    if (PlayerCam) PlayerCam->setEnabled(true);
    ride_.controlsShown();
}

void HudCameraScript::ResetCar() {
    if (!target) return;
    target->setPosition(transform().position() + Vec3{0.0f, 2.0f, 0.0f});
}

void HudCameraScript::RespawnPlayer() {
    engine().store().setInt(keys::Respawn, 0);
    engine().scenes().loadAsync(replayScene(engine().store(), scenes::GamePlay));
}

std::string HudCameraScript::clockText(float seconds) {
    int s = static_cast<int>(seconds);
    if (seconds < 60.0f) return std::to_string(s) + "Sec";
    int rest = s % 60;
    return std::to_string(s / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void HudCameraScript::TimeCalcultion() {
    // Written as "not at least 0" so a clock that somehow became NaN still ends the ride.
    if (!(mytime >= 0.0f)) {
        // A rider who crossed the finish in time has won, even if the clock runs out during the
        // finish wait; the finish records 0 seconds left.
        if (!finishing_) TimeOver();
        return;
    }
    // The frame's delta was scaled before the scene start froze the game, so a freeze made earlier
    // in this frame would still cost the clock one frame; frozen means frozen.
    const Time& t = engine().time();
    if (!flyBy_) mytime -= t.timeScale > 0.0f ? t.deltaTime : 0.0f;
    if (timeRemaning) timeRemaning->text = clockText(mytime);
}

void HudCameraScript::TimeOver() {
    // After a crash the ride is over; its own end follows the crash moment.
    if (gameOver || CrashMoment::rideOver(engine())) return;
    gameOver = true;
    ride_.stop();
    writeTimeUpOutcome(engine().store(), &ride_);
    engine().scenes().loadAsync(scenes::GameOver);
}

void HudCameraScript::LevelComplete() {
    if (CrashMoment::rideOver(engine())) return;
    finishing_ = true;
    ride_.stop();
    setActive(controlls, false);
    startRoutine(finish());
}

Routine HudCameraScript::finish() {
    co_await WaitSeconds{2.0f};
    // One commit: the outcome, the records and, when the ride becomes the level's ghost, the ghost.
    SettingsStore::Batch together(engine().store());
    const RideResult result = writeCompleteOutcome(engine().store(), mytime, &ride_);
    // The ride recorder beside this controller keeps the best ride (or the first) as the level's ghost.
    gameObject().sendMessage(result.newBest ? "KeepAsGhost" : "KeepIfNoGhost");
    engine().scenes().loadAsync(scenes::GameOver);
}

void HudCameraScript::LevelFail() {
    if (CrashMoment::rideOver(engine())) return;
    ride_.stop();
    setActive(controlls, false);
    startRoutine(ActiveFail());
}

Routine HudCameraScript::ActiveFail() {
    co_await WaitSeconds{0.5f};
    writeCrashOutcome(engine().store(), &ride_);
    engine().scenes().loadAsync(scenes::GameOver);
}

void HudCameraScript::PauseButton() {
    playClickSound();
    engine().listenerVolume = 0.0f;
    engine().time().timeScale = 0.0f;
    setActive(pauseMenu, true);
    setActive(controlls, false);
}

void HudCameraScript::pauseFunction() {
    engine().listenerVolume = 0.0f;
    setActive(pauseMenu, true);
}

void HudCameraScript::resumeFunction() {
    engine().listenerVolume = 1.0f;
    setActive(pauseMenu, false);
    // During a fly-by the controls stay with it until it hands them back.
    if (!flyBy_) setActive(controlls, true);
    engine().time().timeScale = 1.0f;
}

void HudCameraScript::restart() {
    playClickSound();
    // A paused game would never let the 2-second wait elapse.
    engine().time().timeScale = 1.0f;
    setActive(Loading, true);
    startRoutine(Wait());
}

Routine HudCameraScript::Wait() {
    co_await WaitSeconds{2.0f};
    engine().scenes().loadAsync(replayScene(engine().store(), scenes::Gameplay));
    engine().listenerVolume = 1.0f;
}

void HudCameraScript::Menu() {
    playClickSound();
    engine().time().timeScale = 1.0f;
    setActive(Loading, true);
    startRoutine(MenuWait());
}

Routine HudCameraScript::MenuWait() {
    co_await WaitSeconds{2.0f};
    engine().scenes().loadAsync(scenes::Mainmenu);
    engine().listenerVolume = 1.0f;
}

void HudCameraScript::skipLevelButtonClick() {
    playClickSound();
    engine().time().timeScale = 0.0f;
}

void HudCameraScript::Skip() { setActive(controlls, true); }

void HudCameraScript::switchCameraFunction() { playClickSound(); }

void HudCameraScript::playClickSound() {
    if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(click);
}

void HudCameraScript::describe(TypeBuilder<HudCameraScript>& b) {
    b.field("BicycleList", &HudCameraScript::BicycleList)
        .field("vehicles", &HudCameraScript::vehicles)
        .field("loaderspawnobj", &HudCameraScript::loaderspawnobj)
        .field("i", &HudCameraScript::i)
        .field("Spawnpoints", &HudCameraScript::Spawnpoints)
        .field("Loader", &HudCameraScript::Loader)
        .field("target", &HudCameraScript::target)
        .field("CheckPoints", &HudCameraScript::CheckPoints)
        .field("levels", &HudCameraScript::levels)
        .field("levelpref", &HudCameraScript::levelpref)
        .field("mytime", &HudCameraScript::mytime)
        .field("PlayerBody1", &HudCameraScript::PlayerBody1)
        .field("PlayerBody2", &HudCameraScript::PlayerBody2)
        .field("RedTxt1", &HudCameraScript::RedTxt1)
        .field("RedTxt2", &HudCameraScript::RedTxt2)
        .field("BlueTxt1", &HudCameraScript::BlueTxt1)
        .field("BlueTxt2", &HudCameraScript::BlueTxt2)
        .field("GreenTxt1", &HudCameraScript::GreenTxt1)
        .field("GreenTxt2", &HudCameraScript::GreenTxt2)
        .field("OrangeTxt1", &HudCameraScript::OrangeTxt1)
        .field("OrangeTxt2", &HudCameraScript::OrangeTxt2)
        .field("Rain", &HudCameraScript::Rain)
        .field("objective", &HudCameraScript::objective)
        .field("CameraAnim", &HudCameraScript::CameraAnim)
        .field("ActiveBtn", &HudCameraScript::ActiveBtn)
        .field("HandBtn", &HudCameraScript::HandBtn)
        .field("PlayerCam", &HudCameraScript::PlayerCam)
        .field("controlls", &HudCameraScript::controlls)
        .field("pauseMenu", &HudCameraScript::pauseMenu)
        .field("Loading", &HudCameraScript::Loading)
        .field("timeRemaning", &HudCameraScript::timeRemaning)
        .field("click", &HudCameraScript::click)
        .field("gameOver", &HudCameraScript::gameOver);
    b.op("ObjectiveOk", &HudCameraScript::ObjectiveOk)
        .op("ActiveCam", &HudCameraScript::ActiveCam)
        .op("ResetCar", &HudCameraScript::ResetCar)
        .op("RespawnPlayer", &HudCameraScript::RespawnPlayer)
        .op("TimeCalcultion", &HudCameraScript::TimeCalcultion)
        .op("TimeOver", &HudCameraScript::TimeOver)
        .op("LevelComplete", &HudCameraScript::LevelComplete)
        .op("LevelFail", &HudCameraScript::LevelFail)
        .op("PauseButton", &HudCameraScript::PauseButton)
        .op("pauseFunction", &HudCameraScript::pauseFunction)
        .op("resumeFunction", &HudCameraScript::resumeFunction)
        .op("restart", &HudCameraScript::restart)
        .op("Menu", &HudCameraScript::Menu)
        .op("skipLevelButtonClick", &HudCameraScript::skipLevelButtonClick)
        .op("Skip", &HudCameraScript::Skip)
        .op("switchCameraFunction", &HudCameraScript::switchCameraFunction)
        .op("playClickSound", &HudCameraScript::playClickSound);
}

}  // namespace tw
