/*
 * Tracks what a source is playing, as times and counters, without producing sound. play and stop
 * set the state of the main clip, playOneShot adds independent voices, and update moves them all
 * forward and drops what has ended.
 */
#include "platform/AudioSource.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Reflect.h"

namespace tw {

void AudioSource::awake() {
    if (playOnAwake && clip) play();
}

// Counts the call even when clip is null, in which case the source is left not playing.
void AudioSource::play() {
    playing_ = clip != nullptr;
    playhead_ = 0.0f;
    ++playCount;
}

void AudioSource::stop() {
    playing_ = false;
    playhead_ = 0.0f;
}

void AudioSource::playOneShot(AudioClip* once, float volumeScale) {
    if (!once) return;
    voices_.push_back({once, volumeScale, 0.0f, ++nextVoiceId_});
    ++oneShotCount;
    lastOneShot = once->name;
}

void AudioSource::update() {
    // Sound runs on real time: a paused game is silenced by the listener volume, not by stopping sources.
    float dt = engine().time().unscaledDeltaTime * std::max(pitch, 0.0f);
    if (playing_ && clip) {
        playhead_ += dt;
        if (playhead_ >= clip->length) {
            // Removes whole lengths at once: a 2-second clip at 5 seconds drops 4 and resumes at
            // 1. The length test avoids dividing by zero.
            if (loop && clip->length > 0.0f) playhead_ -= clip->length * static_cast<float>(static_cast<int>(playhead_ / clip->length));
            else stop();
        }
    }
    for (auto& v : voices_) v.elapsed += dt;
    // The clip needs no null check, as playOneShot refuses null.
    std::erase_if(voices_, [](const Voice& v) { return v.elapsed >= v.clip->length; });
}

void AudioSource::describe(TypeBuilder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .field("oneShotCount", &AudioSource::oneShotCount)
        .field("lastOneShot", &AudioSource::lastOneShot)
        .field("playCount", &AudioSource::playCount)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

}  // namespace tw
