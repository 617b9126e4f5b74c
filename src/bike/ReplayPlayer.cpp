/*
 * Plays a stored ride back by posing the scene's bike from recorded snapshots instead of
 * simulating it. awake takes the waiting ride from the settings store and puts its level and bike
 * in place of the player's choice; start then freezes the game clock, rests the bike's own scripts
 * and hands the bike to the replay camera. From then on lateUpdate handles input, advances time,
 * and shows pose, camera and labels in that order. The operations mostly change just time, speed
 * or playing, which the next frame shows. replaying and leaving_ gate the work, and onDestroy uses
 * replaying to decide whether to put the player's choice back.
 */
#include "bike/ReplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bike/BikeAnimation.h"
#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/ReplayCamera.h"
#include "bike/RideKeys.h"
#include "bike/RideStore.h"
#include "level/HudCameraScript.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Progress.h"
#include "progress/ReplayKeys.h"
#include "progress/SpeedUnits.h"

namespace tw {

namespace {

/// Seconds the arrow keys move the replay back and on.
constexpr float kSkipSeconds = 5.0f;

void setActive(GameObject* object, bool active) {
    if (object && object->activeSelf() != active) object->setActive(active);
}

void setText(TextLabel* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

/// "1:05.0": minutes, seconds and tenths.
std::string minutesAndTenths(float seconds) {
    // Rounding to whole tenths before splitting lets the carry reach the minutes: 59.96 s becomes
    // 600 tenths and reads 1:00.0, not 0:60.0. Likewise 65.04 s gives 650 tenths, that is 1
    // minute, 5 seconds and 0 tenths.
    const long tenths = std::lround(std::max(0.0, static_cast<double>(seconds)) * 10.0);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void ReplayPlayer::awake() {
    setActive(screen, false);
    if (!takeRide()) return;
    replaying = true;
    // Playing from the start unless told otherwise before the first frame (a script's Pause).
    playing = true;
    time = 0.0f;
    chooseRideLevelAndBike();
}

bool ReplayPlayer::takeRide() {
    SettingsStore& store = engine().store();
    RideRecording waiting;
    std::string error;
    const bool found = readStoredRide(store, replaykeys::Play, waiting, error);
    // No ride and no error means nothing was waiting, so the scene goes on as a normal ride. A
    // ride that cannot be read or does not fit this scene is logged and sent to the results screen
    // instead.
    if (!found && error.empty()) return false;
    // Taken: the next start of this scene is a ride again, whatever happens to this replay.
    store.setString(replaykeys::Play, "");
    const HudCameraScript* hud = HudCameraScript::instance;
    // HudCameraScript::instance has to be set by now, or the ride is refused. A level equal to the
    // list size passes: with five levels, 5 is accepted and 6 is not.
    if (found && (!hud || waiting.level > static_cast<int>(hud->levels.size()) ||
                  waiting.bike > static_cast<int>(hud->BicycleList.size()))) {
        error = "it is a ride of level " + std::to_string(waiting.level) + " on bike " + std::to_string(waiting.bike) +
                ", which this scene does not hold";
    }
    if (!error.empty()) {
        engine().log().error("replay not played: " + error);
        leaveForResults();
        return false;
    }
    ride_ = std::move(waiting);
    duration = ride_.duration();
    return true;
}

void ReplayPlayer::chooseRideLevelAndBike() {
    // The scene sets itself up from the stored choice; the replay's own level and bike stand in for
    // it until the scene closes.
    SettingsStore& store = engine().store();
    // Both values are read before either is overwritten, because onDestroy needs the player's own
    // choice to restore it.
    chosenLevel_ = store.getInt(keys::Level);
    chosenVehicle_ = store.getInt(keys::Vehicle);
    if (chosenLevel_ != ride_.level) store.setInt(keys::Level, ride_.level);
    if (chosenVehicle_ != ride_.bike) store.setInt(keys::Vehicle, ride_.bike);
}

void ReplayPlayer::onDestroy() {
    // In a normal ride nothing was saved into the chosen values, so writing them back would spoil
    // the player's choice. Back leaves replaying set, so the restore still runs when the scene
    // closes after it.
    if (!replaying) return;
    SettingsStore& store = engine().store();
    if (store.getInt(keys::Level) != chosenLevel_) store.setInt(keys::Level, chosenLevel_);
    if (store.getInt(keys::Vehicle) != chosenVehicle_) store.setInt(keys::Vehicle, chosenVehicle_);
}

void ReplayPlayer::start() {
    if (replaying) takeOverScene();
}

void ReplayPlayer::takeOverScene() {
    HudCameraScript* hud = HudCameraScript::instance;
    GameObject* ridden = hud ? hud->Loader : nullptr;
    bike_ = ridden ? ridden->getComponent<BikeControl>() : nullptr;
    if (bike_) rig_ = rigOf(*bike_);
    // Checked before the scene is changed. Past this point bike_ and camera are set, and hud is
    // too, since bike_ was found through it; the code below and the frame methods use them without
    // asking again.
    if (!bike_ || !rig_.complete() || !camera) {
        engine().log().error("replay not played: the scene has no ridden bike with a complete rig, or no replay camera");
        replaying = false;
        leaveForResults();
        return;
    }
    // Frozen: no physics step, no clock, no trigger, so the replay can neither score nor end a ride.
    engine().time().timeScale = 0.0f;
    for (GameObject* part : {hud->objective, hud->CameraAnim, hud->ActiveBtn, hud->HandBtn, hud->controlls, hud->pauseMenu})
        setActive(part, false);
    for (GameObject* part : hideInReplay) setActive(part, false);

    // The bike is posed, not ridden: its controller and rider logic rest, its body cannot move.
    bike_->setEnabled(false);
    if (auto* animation = ridden->getComponent<BikeAnimation>()) {
        animation->DisableRagdoll(false);
        animation->setEnabled(false);
        // Stays null when the bike has no BikeAnimation; showPose then poses the rig without
        // animating the rider figure.
        riderAnimator_ = animation->animator;
    }
    if (auto* body = ridden->getComponent<Rigidbody>()) body->setKinematic(true);
    quietBike(*ridden);

    if (hud->PlayerCam) {
        GameObject& eye = hud->PlayerCam->gameObject();
        // The ride's follow script would otherwise go on moving the camera against the replay's
        // placing.
        if (auto* follow = eye.getComponent<BikeCamera>()) follow->setEnabled(false);
        if (auto* rideKeys = eye.getComponent<RideKeys>()) rideKeys->setEnabled(false);
        hud->PlayerCam->setEnabled(true);
    }
    // begin gives the camera its bike, without which place does nothing. The pose comes before the
    // placing because the camera reads the bike's transform, and a step of 0 sets it there without
    // easing.
    camera->begin(*rig_.root, ride_);
    setActive(screen, true);
    showPose();
    camera->place(time, 0.0f);
    showLabels();
}

void ReplayPlayer::quietBike(GameObject& bike) {
    // The engine would hum on at the last ride's pitch, and the replay has no engine to drive it.
    for (AudioSource* source : bike.getComponentsInChildren<AudioSource>(true)) {
        source->stop();
        // Stopping silences what plays now; muting also covers a sound started later.
        source->mute = true;
    }
}

// ---------------------------------------------------------------- every frame

void ReplayPlayer::lateUpdate() {
    if (!replaying || leaving_) return;
    // Input comes first so that a seek or speed change shows in this same frame. The bar is read
    // on every frame it is held, which lets the player drag through the ride.
    keys();
    if (seekBar && seekBar->pressed) SeekToPointer();
    float step = 0.0f;
    if (playing) {
        // Unscaled time is needed because takeOverScene set the time scale to 0. At double speed a
        // 0.016 s frame moves the replay 0.032 s. While paused the step stays 0, so the camera
        // does not ease either.
        step = engine().time().unscaledDeltaTime * speed;
        time = std::min(time + step, duration);
        // Reaching the end pauses the replay there, so the last pose stays up and the button reads
        // PLAY.
        if (time >= duration) playing = false;
    }
    showPose();
    camera->place(time, step);
    showLabels();
}

void ReplayPlayer::showPose() {
    const RideSnapshot pose = ride_.at(time);
    poseRig(rig_, pose);
    // What the dashboard, the rider's grip and the cameras read of the bike.
    bike_->speed = pose.speed;
    bike_->currentGear = pose.gear;
    bike_->crash = pose.crashed;
    bike_->grounded = pose.grounded;
    bike_->steer = pose.steer;
    if (riderAnimator_) animateRiderFigure(*riderAnimator_, pose);
}

void ReplayPlayer::keys() {
    const Input& input = engine().input();
    if (input.keyDown("Space")) PlayPause();
    if (input.keyDown("Left")) seekTo(time - kSkipSeconds);
    if (input.keyDown("Right")) seekTo(time + kSkipSeconds);
    if (input.keyDown("Up")) Faster();
    if (input.keyDown("Down")) Slower();
    if (input.keyDown("C")) NextView();
    if (input.keyDown("Escape")) Back();
}

void ReplayPlayer::showLabels() {
    setText(timeText, clockText(time, duration));
    setText(speedText, speedName(speed));
    setText(playText, playing ? "PAUSE" : "PLAY");
    if (camera) setText(viewText, camera->viewName());
    // A ride of no length shows an empty bar instead of dividing by zero.
    if (barFill) barFill->fill = duration > 0.0f ? clamp01(time / duration) : 0.0f;
    const RideSnapshot shown = ride_.at(time);
    // The speed in the player's unit, as the dashboard showed it during the ride.
    const SpeedUnit unit = engine().playerSettings().speedUnit;
    setText(infoText, "LEVEL " + std::to_string(ride_.level) + "   SPEED " +
                          std::to_string(static_cast<int>(speedIn(unit, shown.speed))) + " " +
                          std::string(speedUnitLabel(unit)) + "   GEAR " + std::to_string(shown.gear));
}

// ---------------------------------------------------------------- operations

void ReplayPlayer::PlayPause() {
    if (playing) Pause();
    else Play();
}

void ReplayPlayer::Play() {
    if (!replaying) return;
    // From the end, play starts the ride over.
    if (time >= duration) seekTo(0.0f);
    playing = true;
}

void ReplayPlayer::Pause() { playing = false; }

void ReplayPlayer::Faster() {
    // Relies on kSpeeds being in ascending order, as Slower and SetSpeed do. The speed need not be
    // one of the list: from 1.5, with 1 and 2 as neighbours, this goes to 2 and Slower to 1. The
    // small margin keeps a speed equal to an entry from picking that entry again, and at the
    // fastest nothing changes.
    for (float s : kSpeeds)
        if (s > speed + 1e-4f) {
            speed = s;
            return;
        }
}

void ReplayPlayer::Slower() {
    for (auto it = std::rbegin(kSpeeds); it != std::rend(kSpeeds); ++it)
        if (*it < speed - 1e-4f) {
            speed = *it;
            return;
        }
}

void ReplayPlayer::SetSpeed(float value) { speed = clamp(value, kSpeeds[0], kSpeeds[std::size(kSpeeds) - 1]); }

void ReplayPlayer::Seek(float fraction) { seekTo(clamp01(fraction) * duration); }

void ReplayPlayer::Skip(float seconds) { seekTo(time + seconds); }

void ReplayPlayer::seekTo(float seconds) {
    // Skips and seeks end up here, so a jump past either end stops at the start or the end of the
    // ride.
    time = clamp(seconds, 0.0f, duration);
    // Without the cut the follow view would swing round slowly from the heading it had before the
    // jump.
    if (camera) camera->cut();
}

void ReplayPlayer::SeekToPointer() {
    const auto* bar = seekBar ? seekBar->gameObject().getComponent<UIRect>() : nullptr;
    if (!bar) return;
    const Rect area = bar->canvasRect();
    if (area.width <= 0.0f) return;
    // Pointer and bar are both in canvas units: a bar from 100 with width 400 and the pointer at
    // 300 gives 0.5, the middle of the ride. Seek clamps a pointer dragged beyond the bar's ends.
    Seek((engine().input().canvasPointer().x - area.x) / area.width);
}

void ReplayPlayer::NextView() {
    if (camera) camera->NextView();
}

void ReplayPlayer::Back() {
    // The leaving_ test keeps a second press from loading the results scene again.
    if (!replaying || leaving_) return;
    playing = false;
    // The results screen shows this ride's outcome again; it was settled when the ride ended.
    engine().store().setInt(replaykeys::Review, 1);
    leaveForResults();
}

void ReplayPlayer::leaveForResults() {
    // Stops lateUpdate from the next frame on, so the replay rests while the results scene loads.
    leaving_ = true;
    setActive(loading, true);
    engine().scenes().loadAsync(scenes::GameOver);
}

// ---------------------------------------------------------------- texts

std::string ReplayPlayer::clockText(float seconds, float total) {
    return minutesAndTenths(seconds) + " / " + minutesAndTenths(total);
}

std::string ReplayPlayer::speedName(float s) {
    char text[16];
    // The %g format drops trailing zeros, so 1 reads 1x and 0.5 reads 0.5x.
    std::snprintf(text, sizeof text, "%gx", static_cast<double>(s));
    return text;
}

void ReplayPlayer::describe(TypeBuilder<ReplayPlayer>& b) {
    b.field("screen", &ReplayPlayer::screen)
        .field("timeText", &ReplayPlayer::timeText)
        .field("speedText", &ReplayPlayer::speedText)
        .field("playText", &ReplayPlayer::playText)
        .field("viewText", &ReplayPlayer::viewText)
        .field("infoText", &ReplayPlayer::infoText)
        .field("barFill", &ReplayPlayer::barFill)
        .field("seekBar", &ReplayPlayer::seekBar)
        .field("camera", &ReplayPlayer::camera)
        .field("hideInReplay", &ReplayPlayer::hideInReplay)
        .field("loading", &ReplayPlayer::loading)
        .field("replaying", &ReplayPlayer::replaying)
        .field("playing", &ReplayPlayer::playing)
        .field("time", &ReplayPlayer::time)
        .field("speed", &ReplayPlayer::speed)
        .field("duration", &ReplayPlayer::duration)
        .op("PlayPause", &ReplayPlayer::PlayPause)
        .op("Play", &ReplayPlayer::Play)
        .op("Pause", &ReplayPlayer::Pause)
        .op("Faster", &ReplayPlayer::Faster)
        .op("Slower", &ReplayPlayer::Slower)
        .op("SetSpeed", &ReplayPlayer::SetSpeed)
        .op("Seek", &ReplayPlayer::Seek)
        .op("Skip", &ReplayPlayer::Skip)
        .op("NextView", &ReplayPlayer::NextView)
        .op("Back", &ReplayPlayer::Back)
        .op("SeekToPointer", &ReplayPlayer::SeekToPointer);
}

}  // namespace tw
