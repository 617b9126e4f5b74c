#pragma once
// Mirrors every AudioSource to an OpenAL source once a frame: clip, play and
// stop, volume, pitch, mute, loop, position, and one-shot voices. A playing
// source that changes clip crossfades to it rather than cutting. The scene's
// Music plays on its own pair of sources that fade between tunes and outlive
// scene changes. The listener follows the drawing camera; its gain is
// engine.listenerGain() (the pause rule's volume under the player's master
// volume), and the player's effects and music volumes scale the sources.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace tw {

class AudioSource;
class Engine;
class Music;
class Log;
class Scene;
struct AudioClip;

class AudioDevice {
public:
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    /// Samples a second of every clip, and of a loopback device's mix.
    static constexpr int kSampleRate = 44100;

    /// Opens the default output and synthesises every clip; null (and a logged error) without a sound device.
    static std::unique_ptr<AudioDevice> open(Engine& engine);
    /// A device that plays nothing by itself: the mix is made only when render() asks for it, so a
    /// test hears exactly what a number of frames sounds like, however busy the machine. Null (and a
    /// logged error) when the OpenAL library cannot mix into memory (ALC_SOFT_loopback).
    static std::unique_ptr<AudioDevice> openLoopback(Engine& engine);
    /// Mixes the next `frames` sample frames of a loopback device: stereo floats, left first.
    std::vector<float> render(int frames);
    /// Brings the device in line with the scene's sources; `listener` is where the player hears from.
    void sync(const Scene& scene, Vec3 listenerPosition, Quat listenerRotation);
    /// Silences everything while the window is in the background.
    void setPaused(bool paused);
    /// Stops and forgets every source, for when the scene is replaced; the music plays on.
    void forgetSources();
    /// Sources currently mirrored, for tests.
    size_t mirrored() const { return sources_.size(); }
    /// The gain the device's listener has now, as OpenAL holds it (scripts check the volumes reach it).
    float listenerGain() const;
    /// The tune playing (or fading in), for tests; null when none is.
    const AudioClip* music() const { return music_.clip; }

private:
    struct Mirror {
        ALuint source = 0;
        const AudioClip* clip = nullptr;
        int playCount = -1;
        long lastVoice = 0;
        bool seen = false;
        /// 0..1 while the source fades in after a crossfade from another clip.
        float fadeIn = 1.0f;
    };
    /// A device source on its way out, dropping `gain` to nothing.
    struct Fade {
        ALuint source = 0;
        float gain = 0.0f;
    };
    struct MusicVoice {
        ALuint source = 0;
        const AudioClip* clip = nullptr;
        float gain = 0.0f;
        /// Gain per second while it fades out.
        float fadeRate = 0.0f;
    };

    explicit AudioDevice(Engine& engine) : engine_(engine) {}
    /// Makes the context on the opened device (with `attributes`, or the device's own format) and the clips' buffers.
    bool start(const ALCint* attributes);
    ALuint buffer(const AudioClip& clip);
    void mirror(const AudioSource& source, Mirror& m, float dt);
    void crossfade(Mirror& m);
    void stepFades(float dt);
    void syncMusic(const Music* wanted, float dt);
    static void release(MusicVoice& voice);
    void startVoices(const AudioSource& source, Mirror& m);
    ALuint freeVoice();
    static void place(ALuint source, const AudioSource& from);
    /// The player's share of full level for sound sources and for the music, 0..1.
    float effectsVolume() const;
    float musicVolume() const;

    Engine& engine_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    /// Set on a loopback device only.
    // alcRenderSamplesSOFT's shape, spelled here because not every OpenAL's headers have the extension.
    void (*renderSamples_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
    std::map<const AudioClip*, ALuint> buffers_;
    std::map<const AudioSource*, Mirror> sources_;
    std::vector<ALuint> voices_;
    std::vector<Fade> fades_;
    MusicVoice music_;
    MusicVoice fadingMusic_;
    bool paused_ = false;
};

}  // namespace tw
