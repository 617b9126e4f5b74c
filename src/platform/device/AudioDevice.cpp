/*
 * Turns a scene's sound components into OpenAL calls. A factory opens the device, and start()
 * makes its context current and fills a buffer for each loaded clip. From then on sync() drives
 * everything: it walks the scene, updates one source per AudioSource, starts new one-shots from a
 * shared pool, steps the fades and the music, deletes sources whose component is gone and last
 * sets the listener. Buffers and mirrors are keyed by address, so a clip must keep its address
 * while the device lives, and forgetSources() belongs with a change of scene.
 */
#include "platform/device/AudioDevice.h"

#include <algorithm>
#include <cassert>

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Music.h"
#include "platform/Scene.h"
#include "platform/device/AudioSynth.h"

namespace tw {

namespace {

/// One-shot voices sounding at once; the oldest is cut when more are asked for.
constexpr size_t kVoicePool = 24;
/// Seconds a playing source takes to hand over from one clip to the next.
constexpr float kCrossfadeSeconds = 0.12f;
/// Seconds the music fades out over when a scene has none.
constexpr float kMusicFadeOutSeconds = 1.0f;

}  // namespace

// A failure on the way returns null, and the unique_ptr then destroys the half-built device; the
// destructor therefore accepts a null device or context.
std::unique_ptr<AudioDevice> AudioDevice::open(Engine& engine) {
    std::unique_ptr<AudioDevice> audio(new AudioDevice(engine));
    audio->device_ = alcOpenDevice(nullptr);
    if (!audio->device_) {
        engine.log().error("audio: no sound device could be opened; the game runs silent");
        return nullptr;
    }
    if (!audio->start(nullptr)) return nullptr;
    return audio;
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(Engine& engine) {
#ifndef ALC_SOFT_loopback
    engine.log().error("audio: this OpenAL cannot mix into memory (ALC_SOFT_loopback)");
    return nullptr;
#else
    // The entry points are looked up at run time with a null device, because no device is open yet
    // and the library may lack them.
    auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !openDevice || !renderSamples) {
        engine.log().error("audio: this OpenAL cannot mix into memory (ALC_SOFT_loopback)");
        return nullptr;
    }
    std::unique_ptr<AudioDevice> audio(new AudioDevice(engine));
    audio->device_ = openDevice(nullptr);
    if (!audio->device_) {
        engine.log().error("audio: no loopback device could be opened");
        return nullptr;
    }
    audio->renderSamples_ = renderSamples;
    // Plain stereo panning: what is rendered should not depend on a head model the machine has.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            kSampleRate,     ALC_HRTF_SOFT,        ALC_FALSE,
                                 0};
    if (!audio->start(attributes)) return nullptr;
    return audio;
#endif
}

// Null attributes leave the format to the device. The context has to be current before the first
// al call, so the distance model and the buffers come after it.
bool AudioDevice::start(const ALCint* attributes) {
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        engine_.log().error("audio: the sound device refused a context; the game runs silent");
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Synthesising here spares the first play of a clip the work; buffer() still makes one on
    // demand for a clip that is added later.
    for (const auto& [name, clip] : engine_.assets().all<AudioClip>()) buffer(*clip);
    return true;
}

// Each call carries the mix on from where the last one ended. The result holds two floats per
// frame: 44100 frames are one second and 88200 floats.
std::vector<float> AudioDevice::render(int frames) {
    assert(renderSamples_ && "only a loopback device renders on request");
    assert(frames >= 0);
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    renderSamples_(device_, samples.data(), frames);
    return samples;
}

// The order matters: OpenAL will not delete a buffer that a source still uses, so the sources go
// first. The context is then released and destroyed, and the device is closed last because it
// cannot close while it has a context.
AudioDevice::~AudioDevice() {
    if (context_) {
        forgetSources();
        release(music_);
        release(fadingMusic_);
        if (!voices_.empty()) alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
        for (auto& [clip, id] : buffers_) alDeleteBuffers(1, &id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

ALuint AudioDevice::buffer(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    std::vector<std::int16_t> pcm = synthesizeClip(clip, kSampleRate);
    // An empty result means the name is unknown. The tone is made from a copy but stored under the
    // original clip's address, so the error is logged once per clip.
    if (pcm.empty()) {
        engine_.log().error("audio: clip '" + clip.name + "' names no known sound \"" + clip.synth + "\"; it plays as a tone");
        AudioClip tone = clip;
        tone.synth = "tone";
        pcm = synthesizeClip(tone, kSampleRate);
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), kSampleRate);
    buffers_.emplace(&clip, id);
    return id;
}

void AudioDevice::place(ALuint source, const AudioSource& from) {
    if (from.spatial) {
        Vec3 p = from.transform().position();
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, p.x, p.y, -p.z);  // same z mirror as the listener
        // Full level within 4 units, then falling as 4 / distance: half at 8 units, a quarter at
        // 16.
        alSourcef(source, AL_REFERENCE_DISTANCE, 4.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // Flat sounds sit on the listener, so they are heard the same wherever the camera is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

// Moves the sounding source to fades_, which owns and deletes it from then on, and gives the
// mirror a new silent one. The gain is read back from OpenAL so the fade starts at the level now
// heard. The caller still has to attach a buffer and start the new source.
void AudioDevice::crossfade(Mirror& m) {
    ALfloat gain = 0;
    alGetSourcef(m.source, AL_GAIN, &gain);
    fades_.push_back({m.source, gain});
    alGenSources(1, &m.source);
    m.fadeIn = 0.0f;
}

void AudioDevice::mirror(const AudioSource& src, Mirror& m, float dt) {
    if (!m.source) alGenSources(1, &m.source);
    if (src.clip != m.clip) {
        ALint was = AL_STOPPED;
        alGetSourcei(m.source, AL_SOURCE_STATE, &was);
        // A sound that carries on with another clip (a tyre going from rolling to skidding) hands
        // over in a short crossfade; a hard switch of buffers clicks and jumps.
        if (m.clip && src.clip && was == AL_PLAYING && src.playCount == m.playCount) crossfade(m);
        else alSourceStop(m.source);
        // OpenAL refuses a new buffer on a playing source; both branches above leave one that is
        // stopped or brand new. Buffer 0 detaches the old clip.
        alSourcei(m.source, AL_BUFFER, src.clip ? static_cast<ALint>(buffer(*src.clip)) : 0);
        m.clip = src.clip;
        // Makes the counts differ below, so the new clip is started even though play() was not
        // called again.
        m.playCount = -1;
    }
    // Reaches full level in 0.12 s: a frame of 0.03 s adds 0.25. A mirror that never crossfaded is
    // already at 1 and stays there.
    m.fadeIn = std::min(1.0f, m.fadeIn + dt / kCrossfadeSeconds);
    // Muting only takes the gain to zero, so the sound runs on and is heard further along when
    // unmuted. OpenAL rejects negative gains, hence the floor.
    alSourcef(m.source, AL_GAIN, src.mute ? 0.0f : std::max(0.0f, src.volume) * m.fadeIn * effectsVolume());
    alSourcef(m.source, AL_PITCH, std::clamp(src.pitch, 0.05f, 4.0f));
    alSourcei(m.source, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
    place(m.source, src);
    ALint state = AL_STOPPED;
    alGetSourcei(m.source, AL_SOURCE_STATE, &state);
    bool wantPlaying = src.isPlaying() && src.clip && src.enabled() && src.gameObject().activeInHierarchy();
    if (!wantPlaying) {
        if (state == AL_PLAYING) alSourceStop(m.source);
        // Taking over the count here uses up a play() made while the source was disabled or
        // inactive, so a one-shot does not sound late once it is switched on.
        m.playCount = src.playCount;
        return;
    }
    // A new play() restarts the sound; a loop that the device stopped (it was paused) resumes.
    if (src.playCount != m.playCount) {
        alSourceStop(m.source);
        alSourcePlay(m.source);
        m.playCount = src.playCount;
    } else if (src.loop && state != AL_PLAYING) {
        // Only loops get here: a one-shot that has run out stays silent until its play count
        // changes. Stopping rewinds, so the loop begins again from its start.
        alSourcePlay(m.source);
    }
}

void AudioDevice::stepFades(float dt) {
    for (Fade& f : fades_) {
        f.gain = std::max(0.0f, f.gain - dt / kCrossfadeSeconds);
        alSourcef(f.source, AL_GAIN, f.gain);
    }
    // The predicate runs once per fade, so each finished source is deleted once, just before its
    // entry is removed.
    std::erase_if(fades_, [](const Fade& f) {
        if (f.gain > 0.0f) return false;
        alSourceStop(f.source);
        alDeleteSources(1, &f.source);
        return true;
    });
}

// Resetting the voice to source 0 marks it empty, so releasing it again does nothing.
void AudioDevice::release(MusicVoice& voice) {
    if (voice.source) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    voice = {};
}

void AudioDevice::syncMusic(const Music* wanted, float dt) {
    const AudioClip* clip = wanted ? wanted->clip : nullptr;
    // The floor of 0.05 s keeps a fade time of zero from causing a division by zero below.
    const float fade = wanted ? std::max(wanted->fadeSeconds, 0.05f) : kMusicFadeOutSeconds;
    // Clips are compared, not components, so a new scene whose Music names the same clip lets the
    // tune play on without a restart.
    if (clip != music_.clip) {
        // The tune playing makes way, fading out from where it is; the new one fades in from silence.
        release(fadingMusic_);
        fadingMusic_ = music_;
        // The rate is set from the present gain, so the fade takes the full time from any level:
        // 0.6 over 2 s falls by 0.3 a second.
        fadingMusic_.fadeRate = fadingMusic_.gain / fade;
        // The source now belongs to fadingMusic_; without this reset both voices would hold and
        // delete it.
        music_ = {};
        if (clip) {
            alGenSources(1, &music_.source);
            alSourcei(music_.source, AL_BUFFER, static_cast<ALint>(buffer(*clip)));
            alSourcei(music_.source, AL_LOOPING, AL_TRUE);
            alSourcei(music_.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(music_.source, AL_POSITION, 0, 0, 0);
            alSourcef(music_.source, AL_ROLLOFF_FACTOR, 0.0f);
            alSourcef(music_.source, AL_GAIN, 0.0f);
            alSourcePlay(music_.source);
            music_.clip = clip;
        }
    }
    if (music_.source) {
        assert(wanted && "a tune plays only while a scene asks for it");
        // Whatever the level, a fade in or a change of volume takes `fade` seconds.
        const float volume = clamp01(wanted->volume);
        // For volume 0.8 and a fade of 2 s, the gain rises by 0.4 a second and gets there from
        // silence in 2 s.
        music_.gain = moveTowards(music_.gain, volume, std::max(volume, 0.01f) * dt / fade);
        // The player's volume is applied on output and kept out of the stored gain, so a changed
        // setting is heard at once instead of fading in.
        alSourcef(music_.source, AL_GAIN, music_.gain * musicVolume());
    }
    if (fadingMusic_.source) {
        fadingMusic_.gain = moveTowards(fadingMusic_.gain, 0.0f, fadingMusic_.fadeRate * dt);
        alSourcef(fadingMusic_.source, AL_GAIN, fadingMusic_.gain * musicVolume());
        // A tune replaced while its gain was still zero has a fade rate of zero too, and is
        // released in this same call.
        if (fadingMusic_.gain == 0.0f) release(fadingMusic_);
    }
}

// Voices are made on demand up to the pool's size. A voice counts as free until it plays, so the
// caller must start it before asking again or it gets the same one.
ALuint AudioDevice::freeVoice() {
    for (ALuint v : voices_) {
        ALint state = AL_STOPPED;
        alGetSourcei(v, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return v;
    }
    if (voices_.size() < kVoicePool) {
        ALuint v = 0;
        alGenSources(1, &v);
        voices_.push_back(v);
        return v;
    }
    // Every voice busy: reuse the first, which started longest ago.
    ALuint oldest = voices_.front();
    // Moving the reused voice to the back makes the next cut fall on a different one.
    voices_.erase(voices_.begin());
    voices_.push_back(oldest);
    alSourceStop(oldest);
    return oldest;
}

void AudioDevice::startVoices(const AudioSource& src, Mirror& m) {
    for (const AudioSource::Voice& voice : src.voices()) {
        // Voice ids must rise along the list and start above 0. With lastVoice at 5, ids 4 and 5
        // are skipped while 6 and 7 start.
        if (voice.id <= m.lastVoice) continue;
        // Recorded before the mute test, so a one-shot asked for while muted is dropped and not
        // played on unmuting.
        m.lastVoice = voice.id;
        if (!voice.clip || src.mute) continue;
        ALuint v = freeVoice();
        alSourcei(v, AL_BUFFER, static_cast<ALint>(buffer(*voice.clip)));
        alSourcef(v, AL_GAIN, std::max(0.0f, src.volume * voice.volume) * effectsVolume());
        alSourcef(v, AL_PITCH, std::clamp(src.pitch, 0.05f, 4.0f));
        alSourcei(v, AL_LOOPING, AL_FALSE);
        // Set once at the start: a one-shot keeps this position, gain and pitch even if its source
        // moves or changes later.
        place(v, src);
        alSourcePlay(v);
    }
}

void AudioDevice::sync(const Scene& scene, Vec3 listenerPosition, Quat listenerRotation) {
    // Sound runs on real time, so fades carry on while the game is frozen.
    const float dt = engine_.time().unscaledDeltaTime;
    const Music* music = nullptr;
    // Clears the marks that the walk below sets again; a mirror still unmarked afterwards belongs
    // to a component no longer in the scene.
    for (auto& [source, m] : sources_) m.seen = false;
    for (GameObject* object : scene.objects())
        for (const auto& component : object->components()) {
            if (auto* tune = dynamic_cast<const Music*>(component.get())) {
                // The first enabled Music on an active object wins, in scene order; later ones are
                // ignored.
                if (!music && tune->enabled() && object->activeInHierarchy()) music = tune;
                continue;
            }
            auto* src = dynamic_cast<const AudioSource*>(component.get());
            if (!src) continue;
            // Creates an empty mirror on first sight; mirror() then generates its OpenAL source.
            Mirror& m = sources_[src];
            m.seen = true;
            mirror(*src, m, dt);
            startVoices(*src, m);
        }
    stepFades(dt);
    syncMusic(music, dt);
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // The key may point to a destroyed component, so only the mirror is used here and the key
        // is never dereferenced.
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        it = sources_.erase(it);
    }
    Vec3 forward = listenerRotation * Vec3::forward(), up = listenerRotation * Vec3::up();
    // OpenAL is right-handed; mirroring z turns our left-handed world into its frame.
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    // Position and orientation need the same flip as place() gives the sources; flipping only some
    // of them would swap front and back. A forward of 0, 0, 1 is sent as 0, 0, -1.
    alListener3f(AL_POSITION, listenerPosition.x, listenerPosition.y, -listenerPosition.z);
    alListenerfv(AL_ORIENTATION, orientation);
    // The pause is checked here as well, or a sync() during it would turn the sound back on.
    alListenerf(AL_GAIN, paused_ ? 0.0f : engine_.listenerGain());
}

float AudioDevice::listenerGain() const {
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

// Read afresh at each use, so a changed setting reaches the mirrored sources at the next sync().
float AudioDevice::effectsVolume() const { return clamp01(engine_.playerSettings().effectsVolume); }

float AudioDevice::musicVolume() const { return clamp01(engine_.playerSettings().musicVolume); }

void AudioDevice::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Where the extension exists the device stops mixing and sounds hold their place. Elsewhere
    // they run on unheard, silenced by the listener gain below.
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        if (pause && resume) (paused ? pause : resume)(device_);
    }
    alListenerf(AL_GAIN, paused_ ? 0.0f : engine_.listenerGain());
}

// Clearing the mirrors keeps a new component that lands on an old address from inheriting its play
// count and last voice id. Pool voices are only stopped, and stay ready for reuse.
void AudioDevice::forgetSources() {
    for (auto& [source, m] : sources_) {
        alSourceStop(m.source);
        alDeleteSources(1, &m.source);
    }
    sources_.clear();
    for (ALuint v : voices_) alSourceStop(v);
    for (Fade& f : fades_) {
        alSourceStop(f.source);
        alDeleteSources(1, &f.source);
    }
    fades_.clear();
}

}  // namespace tw
