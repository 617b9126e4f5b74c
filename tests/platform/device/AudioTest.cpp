// The OpenAL back end through OpenAL Soft's "wave" driver, which writes the
// mixed output to a file instead of a speaker, so sound can be checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <unistd.h>

#include "DeviceTestEngine.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Music.h"
#include "platform/Scene.h"
#include "platform/device/AudioDevice.h"
#include "platform/device/AudioSynth.h"

namespace tw {
namespace {

/// Samples of a WAV file as floats in -1..1 (16-bit or 32-bit float PCM, channels interleaved).
std::vector<float> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    int format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        std::string id(&bytes[at], 4);
        if (id == "fmt ") {
            std::uint16_t f = 0, b = 0;
            std::memcpy(&f, &bytes[at + 8], 2);
            std::memcpy(&b, &bytes[at + 22], 2);
            format = f == 0xFFFE ? (b == 32 ? 3 : 1) : f;  // extensible headers carry the same PCM kinds
            bits = b;
        } else if (id == "data") {
            // The writer may not have patched the size in yet; take everything that follows.
            for (size_t p = at + 8; p + static_cast<size_t>(bits / 8) <= bytes.size(); p += static_cast<size_t>(bits / 8)) {
                if (format == 3 && bits == 32) {
                    float v = 0;
                    std::memcpy(&v, &bytes[p], 4);
                    out.push_back(v);
                } else if (bits == 16) {
                    std::int16_t v = 0;
                    std::memcpy(&v, &bytes[p], 2);
                    out.push_back(static_cast<float>(v) / 32768.0f);
                }
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

class WaveAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // OpenAL Soft reads its configuration once, when the library is first used.
        std::ofstream conf(confPath());
        conf << "drivers = wave\n[wave]\nfile = " << wavPath() << "\n";
        conf.close();
        setenv("ALSOFT_CONF", confPath().c_str(), 1);
    }
    // Named by process, so test runs of several build folders at once keep to their own files.
    static std::string confPath() { return ::testing::TempDir() + "tarnwick_alsoft_" + std::to_string(getpid()) + ".conf"; }
    static std::string wavPath() { return ::testing::TempDir() + "tarnwick_audio_" + std::to_string(getpid()) + ".wav"; }
    static void TearDownTestSuite() {
        std::remove(confPath().c_str());
        std::remove(wavPath().c_str());
    }

    /// Runs `frames` frames in about real time, syncing the device after each; `each` runs before frame i.
    static void play(Engine& engine, AudioDevice& audio, int frames, const std::function<void(int)>& each = {}) {
        for (int i = 0; i < frames; ++i) {
            if (each) each(i);
            engine.frame(1.0f / 60.0f);
            audio.sync(*engine.scene(), {}, {});
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    /// Runs about a second of real time with one source set up by `arrange`; returns what the device wrote.
    std::vector<float> record(float listenerVolume, const std::function<void(Engine&, AudioSource&)>& arrange) {
        auto engine = test::makeDeviceEngine();
        EXPECT_TRUE(engine->scenes().loadNow("test_render"));
        GameObject& speaker = engine->scene()->createObject("Speaker");
        auto& source = speaker.addComponent<AudioSource>();
        arrange(*engine, source);
        engine->listenerVolume = listenerVolume;
        {
            auto audio = AudioDevice::open(*engine);
            EXPECT_NE(audio, nullptr);
            if (!audio) return {};
            play(*engine, *audio, 60);
            EXPECT_EQ(audio->mirrored(), 1u);
        }  // closing the device finishes the file
        return readWav(wavPath());
    }
};

TEST_F(WaveAudioTest, SoundsAreHeardUnlessSilencedOrStopped) {
    struct Case {
        const char* name;
        float volume;
        std::function<void(Engine&, AudioSource&)> arrange;
        bool audible;
    };
    auto loopingTone = [](bool mute) {
        return [mute](Engine& engine, AudioSource& source) {
            source.clip = engine.assets().find<AudioClip>("tone");
            source.loop = true;
            source.mute = mute;
            source.play();
        };
    };
    auto music = [](Engine& engine, AudioSource& source) {
        Music& tune = source.gameObject().addComponent<Music>();
        tune.clip = engine.assets().find<AudioClip>("tone");
        tune.fadeSeconds = 0.1f;
    };
    const std::vector<Case> cases = {
        {"full volume", 1.0f, loopingTone(false), true},
        {"listener volume 0", 0.0f, loopingTone(false), false},
        {"source muted", 1.0f, loopingTone(true), false},
        // How a set piece silences a sound for good (the fly-by's rotor): the source is switched off.
        {"source disabled", 1.0f,
         [&](Engine& engine, AudioSource& source) {
             loopingTone(false)(engine, source);
             source.setEnabled(false);
         },
         false},
        {"never played", 1.0f, [](Engine& engine, AudioSource& source) { source.clip = engine.assets().find<AudioClip>("tone"); }, false},
        {"one-shot", 1.0f, [](Engine& engine, AudioSource& source) { source.playOneShot(engine.assets().find<AudioClip>("chime")); }, true},
        {"music", 1.0f, music, true},
        {"music, listener volume 0", 0.0f, music, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples = record(c.volume, c.arrange);
        ASSERT_GT(samples.size(), 10000u) << "the wave driver wrote too little";
        if (c.audible) EXPECT_GT(rms(samples), 0.01f);
        else EXPECT_LT(rms(samples), 1e-4f);
    }
}

/// RMS of each `ms` window of interleaved stereo samples.
std::vector<float> windows(const std::vector<float>& s, int ms) {
    const size_t size = static_cast<size_t>(44100 * ms / 1000) * 2;
    std::vector<float> out;
    for (size_t at = 0; at + size <= s.size(); at += size) out.push_back(rms({s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + size)}));
    return out;
}

TEST_F(WaveAudioTest, MusicPlaysOnThroughASceneChangeAndFadesOutInOneWithout) {
    auto engine = test::makeDeviceEngine();
    AudioClip* tone = engine->assets().find<AudioClip>("tone");
    auto sceneWithMusic = [&](bool withMusic) {
        ASSERT_TRUE(engine->scenes().loadNow("test_render"));
        if (!withMusic) return;
        Music& music = engine->scene()->createObject("Music").addComponent<Music>();
        music.clip = tone;
        music.fadeSeconds = 0.2f;
    };
    sceneWithMusic(true);
    {
        auto audio = AudioDevice::open(*engine);
        ASSERT_NE(audio, nullptr);
        // Half a second with music, a second in the next scene with the same tune, then a scene with none.
        play(*engine, *audio, 180, [&](int frame) {
            if (frame != 30 && frame != 90) return;
            sceneWithMusic(frame == 30);
            audio->forgetSources();
        });
        EXPECT_EQ(audio->music(), nullptr);
    }
    std::vector<float> level = windows(readWav(wavPath()), 50);
    ASSERT_GT(level.size(), 45u);
    const float full = *std::max_element(level.begin(), level.end());
    ASSERT_GT(full, 0.05f);
    auto between = [&](float low, float high) {
        return std::count_if(level.begin(), level.end(), [&](float l) { return l > low * full && l < high * full; });
    };
    const auto steady = static_cast<size_t>(std::find_if(level.begin(), level.end(), [&](float l) { return l >= 0.9f * full; }) - level.begin());
    // Faded in (0.2 s) and out (1 s) rather than switched: windows on the way up and down.
    EXPECT_GE(between(0.05f, 0.9f), 2 + 10);
    // Steady through the scene change half a second in: no dip, no restart.
    ASSERT_LT(steady + 14, level.size());
    for (size_t w = steady; w < steady + 14; ++w) EXPECT_GT(level[w], 0.8f * full) << "window " << w;
    // Gone a second after the scene without music began.
    for (size_t w = level.size() - 8; w < level.size(); ++w) EXPECT_LT(level[w], 1e-3f) << "window " << w;
}

TEST_F(WaveAudioTest, APlayingSourceCrossfadesToANewClipWithoutAClick) {
    auto engine = test::makeDeviceEngine();
    ASSERT_TRUE(engine->scenes().loadNow("test_render"));
    auto& source = engine->scene()->createObject("Speaker").addComponent<AudioSource>();
    source.clip = engine->assets().find<AudioClip>("tone");
    source.loop = true;
    source.play();
    {
        auto audio = AudioDevice::open(*engine);
        ASSERT_NE(audio, nullptr);
        play(*engine, *audio, 60, [&](int frame) {
            if (frame == 30) source.clip = engine->assets().find<AudioClip>("siren");
        });
    }
    std::vector<float> s = readWav(wavPath());
    ASSERT_GT(s.size(), 40000u);
    // Left channel: neither tone nor siren moves this far between two samples; a cut between them does.
    float largestStep = 0;
    for (size_t i = 2; i < s.size(); i += 2) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 2]));
    EXPECT_LT(largestStep, 0.12f);
    // And the sound carries on across the change: no gap.
    std::vector<float> level = windows(s, 20);
    for (size_t w = 20; w + 5 < level.size(); ++w) EXPECT_GT(level[w], 0.05f) << "window " << w;
}

TEST(AudioSynth, EveryGeneratorMakesAFullNonSilentClip) {
    for (const char* synth : knownSynths()) {
        SCOPED_TRACE(synth);
        AudioClip clip;
        clip.synth = synth;
        clip.length = 0.5f;
        clip.frequency = 300;
        std::vector<std::int16_t> pcm = synthesizeClip(clip, 22050);
        ASSERT_EQ(pcm.size(), 11025u);
        int peak = 0;
        for (std::int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000);
        // One-shots fade in and out, so they never start or stop with a click.
        EXPECT_LT(std::abs(pcm.front()), 200);
        EXPECT_LT(std::abs(pcm.back()), 200);
    }
}

TEST(AudioSynth, LoopsJoinWithoutAJump) {
    for (const char* synth : {"tone", "engine_idle", "engine_high", "siren", "skid", "rolling", "rain", "snow_skid", "snow_roll",
                              "menu_music", "ride_music"}) {
        SCOPED_TRACE(synth);
        AudioClip clip;
        clip.synth = synth;
        clip.length = 1.0f;
        clip.frequency = 47.3f;
        clip.loopable = true;
        std::vector<std::int16_t> pcm = synthesizeClip(clip, 44100);
        ASSERT_FALSE(pcm.empty());
        // Across the seam the wave moves no more than it does between neighbours elsewhere.
        int largestStep = 0;
        for (size_t i = 1; i < pcm.size(); ++i) largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 1]));
        EXPECT_LE(std::abs(pcm.front() - pcm.back()), largestStep + 1);
    }
}

/// RMS of each `seconds` window of mono 16-bit samples, in -1..1.
std::vector<float> pcmWindows(const std::vector<std::int16_t>& pcm, int rate, double seconds) {
    const size_t size = static_cast<size_t>(rate * seconds);
    std::vector<float> out;
    for (size_t at = 0; at + size <= pcm.size(); at += size) {
        double sum = 0;
        for (size_t i = at; i < at + size; ++i) sum += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
        out.push_back(static_cast<float>(std::sqrt(sum / static_cast<double>(size))));
    }
    return out;
}

TEST(AudioSynth, MusicLoopsNeverDropOutAndStingsRingOut) {
    struct Case {
        const char* synth;
        float length;
        bool loop;
    };
    for (const Case& c : {Case{"menu_music", 19.2f, true}, Case{"ride_music", 15.36f, true}, Case{"sting_win", 3.25f, false},
                          Case{"sting_loss", 3.25f, false}}) {
        SCOPED_TRACE(c.synth);
        AudioClip clip;
        clip.synth = c.synth;
        clip.length = c.length;
        clip.frequency = 440;
        clip.loopable = c.loop;
        std::vector<float> level = pcmWindows(synthesizeClip(clip, 22050), 22050, 0.1);
        ASSERT_EQ(level.size(), static_cast<size_t>(c.length * 10.0f + 1e-3f));
        const float loudest = *std::max_element(level.begin(), level.end());
        EXPECT_GT(loudest, 0.1f);
        if (c.loop) {
            // Every part of the loop, its seam included, carries the tune: no window falls silent.
            for (size_t w = 0; w < level.size(); ++w) EXPECT_GT(level[w], 0.15f * loudest) << "window " << w;
        } else {
            EXPECT_GT(level.front(), 0.1f * loudest);  // starts at once
            EXPECT_LT(level.back(), 0.05f * loudest);  // has died away by its end, not been cut off
        }
    }
}

TEST(AudioSynth, ToneHasItsFrequencyAndUnknownNamesMakeNothing) {
    AudioClip tone;
    tone.synth = "tone";
    tone.length = 1.0f;
    tone.frequency = 440;
    std::vector<std::int16_t> pcm = synthesizeClip(tone, 44100);
    int crossings = 0;
    for (size_t i = 1; i < pcm.size(); ++i) crossings += (pcm[i - 1] < 0) != (pcm[i] < 0) ? 1 : 0;
    EXPECT_NEAR(crossings, 880, 4);
    AudioClip odd = tone;
    odd.synth = "theremin";
    EXPECT_TRUE(synthesizeClip(odd, 44100).empty());
}

}  // namespace
}  // namespace tw
