#pragma once
// A sound source on a scene object. Its state is what the game sets and
// what headless tests read; the audio back end mirrors it to the device.

#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class AudioSource : public Component {
public:
    AudioClip* clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    /// Positioned in the world (louder when near the listener) rather than flat.
    bool spatial = false;

    /// Starts `clip` from the beginning.
    void play();
    void stop();
    /// Plays `once` over whatever the source is playing, without changing `clip`.
    void playOneShot(AudioClip* once, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_; }
    /// Seconds into `clip`.
    float playhead() const { return playhead_; }

    struct Voice {
        AudioClip* clip;
        float volume;
        float elapsed;
        long id;
    };
    /// One-shot sounds still sounding.
    const std::vector<Voice>& voices() const { return voices_; }
    /// How many one-shots were started, and which was last (for tests and the overlay).
    int oneShotCount = 0;
    std::string lastOneShot;
    /// Bumped by play(), so a back end can tell a restart from a continuing sound.
    int playCount = 0;

    void awake() override;
    void update() override;
    static void describe(TypeBuilder<AudioSource>& b);

private:
    bool playing_ = false;
    float playhead_ = 0.0f;
    std::vector<Voice> voices_;
    long nextVoiceId_ = 0;
};

}  // namespace tw
