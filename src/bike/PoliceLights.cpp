/*
 * Drives two banks of lamps and a siren from one switch, activeLight, which update reads each
 * frame. While it is on, flash counts lightNum through a twelve-step cycle, sirenOn keeps the
 * sound unmuted and playing, and showStep turns the step into lamp states. When it is off, goDark
 * mutes the siren and switches the lamps off, leaving timer and lightNum where they stopped.
 */
#include "bike/PoliceLights.h"

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Light.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

void switchAll(const std::vector<Light*>& lamps, bool on) {
    for (Light* lamp : lamps)
        if (lamp) lamp->setEnabled(on);
}

}  // namespace

AudioClip* PoliceLights::pickClip() {
    if (policeAudioClips.empty()) return nullptr;
    std::uniform_int_distribution<size_t> pick(0, policeAudioClips.size() - 1);
    return policeAudioClips[pick(random_)];
}

void PoliceLights::awake() {
    if (policeAudioClips.empty() || !policeAudioSource) return;
    policeAudioSource->clip = pickClip();
    policeAudioSource->play();
}

void PoliceLights::update() {
    if (activeLight) {
        flash();
        sirenOn();
        showStep();
    } else {
        goDark();
    }
}

void PoliceLights::flash() {
    // The timer falls from 1 to 0 at `time` units per second, so a rate of 20 makes a step last
    // about 0.05 s. From its default of 0 the first call goes straight to step 1. A long frame
    // still advances one step at most, because the overshoot is dropped.
    timer = moveTowards(timer, 0.0f, time * engine().time().deltaTime);
    if (timer != 0.0f) return;
    timer = 1.0f;
    ++lightNum;
    if (lightNum == kSteps + 1) lightNum = 1;
}

void PoliceLights::sirenOn() {
    if (!policeAudioSource) return;
    policeAudioSource->mute = false;
    if (!policeAudioSource->isPlaying()) policeAudioSource->play();
}

void PoliceLights::showStep() {
    switch (lightNum) {
        case 1:
        case 3:
            switchAll(RedLights, true);
            switchAll(BlueLights, false);
            break;
        case 5:
        case 7:
            switchAll(RedLights, false);
            switchAll(BlueLights, true);
            break;
        case 2:
        case 4:
        case 6:
        case 8:
            switchAll(RedLights, false);
            switchAll(BlueLights, false);
            break;
        default:
            // Steps 9..12 are the dark pause: the lamps stay as step 8 left them.
            break;
    }
}

void PoliceLights::goDark() {
    // The mute flag also marks that the siren has already gone dark, so a new clip is picked once
    // per switch-off and not on every dark frame.
    if (policeAudioSource && !policeAudioSource->mute) {
        // A fresh siren sound for the next time the lights come on.
        if (AudioClip* next = pickClip()) policeAudioSource->clip = next;
        policeAudioSource->mute = true;
    }
    switchAll(RedLights, false);
    switchAll(BlueLights, false);
}

void PoliceLights::describe(TypeBuilder<PoliceLights>& b) {
    b.field("activeLight", &PoliceLights::activeLight)
        .field("time", &PoliceLights::time)
        .field("policeAudioSource", &PoliceLights::policeAudioSource)
        .field("policeAudioClips", &PoliceLights::policeAudioClips)
        .field("RedLights", &PoliceLights::RedLights)
        .field("BlueLights", &PoliceLights::BlueLights)
        .field("timer", &PoliceLights::timer)
        .field("lightNum", &PoliceLights::lightNum);
}

}  // namespace tw
