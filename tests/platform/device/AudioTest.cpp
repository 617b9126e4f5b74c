// The OpenAL back end, heard through OpenAL Soft's loopback device: each
// frame's sound is mixed when the test asks for it, right after the frame,
// so a test hears exactly what those frames make, on an idle machine or a
// busy one. One test plays through the real output, OpenAL Soft's "wave"
// driver, which mixes in real time into a file.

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
#include "platform/Time.h"
#include "platform/device/AudioDevice.h"
#include "platform/device/AudioSynth.h"

namespace tw {
namespace {

/// Sample frames in one 60th of a second.
constexpr int kFrameSamples = AudioDevice::kSampleRate / kHeadlessFrameRate;

/// OpenAL Soft reads its configuration once, when the library is first used, so it is written
/// before any test runs: this program's default output is the "wave" driver, into a file of its own.
class WaveDriverConfig : public ::testing::Environment {
public:
    // Named by process, so test runs of several build folders at once keep to their own files.
    static std::string confPath() { return ::testing::TempDir() + "tarnwick_alsoft_" + std::to_string(getpid()) + ".conf"; }
    static std::string wavPath() { return ::testing::TempDir() + "tarnwick_audio_" + std::to_string(getpid()) + ".wav"; }
    void SetUp() override {
        std::ofstream conf(confPath());
        // The format is pinned so that the file's samples are counted as the loopback device's are.
        conf << "drivers = wave\nfrequency = " << AudioDevice::kSampleRate << "\nchannels = stereo\nsample-type = float32\n[wave]\nfile = "
             << wavPath() << "\n";
        conf.close();
        setenv("ALSOFT_CONF", confPath().c_str(), 1);
    }
    void TearDown() override {
        std::remove(confPath().c_str());
        std::remove(wavPath().c_str());
    }
};
[[maybe_unused]] const ::testing::Environment* const kWaveDriver = ::testing::AddGlobalTestEnvironment(new WaveDriverConfig);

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
        // A file still being written may end inside a chunk; only the data may be cut short.
        if (id != "data" && at + 8 + size > bytes.size()) break;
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

/// RMS of each `ms` window of interleaved stereo samples.
std::vector<float> windows(const std::vector<float>& s, int ms) {
    const size_t size = static_cast<size_t>(AudioDevice::kSampleRate * ms / 1000) * 2;
    std::vector<float> out;
    for (size_t at = 0; at + size <= s.size(); at += size) out.push_back(rms({s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + size)}));
    return out;
}

/// Runs `frames` frames, syncing the device after each and mixing that frame's sound; `each` runs before frame i.
std::vector<float> play(Engine& engine, AudioDevice& audio, int frames, const std::function<void(int)>& each = {}) {
    std::vector<float> heard;
    for (int i = 0; i < frames; ++i) {
        if (each) each(i);
        engine.frame(kHeadlessFrame);
        audio.sync(*engine.scene(), {}, {});
        std::vector<float> mix = audio.render(kFrameSamples);
        heard.insert(heard.end(), mix.begin(), mix.end());
    }
    return heard;
}

/// A second of one source set up by `arrange`, as the listener hears it.
std::vector<float> record(float listenerVolume, const std::function<void(Engine&, AudioSource&)>& arrange) {
    auto engine = test::makeDeviceEngine();
    EXPECT_TRUE(engine->scenes().loadNow("test_render"));
    GameObject& speaker = engine->scene()->createObject("Speaker");
    auto& source = speaker.addComponent<AudioSource>();
    arrange(*engine, source);
    engine->listenerVolume = listenerVolume;
    auto audio = AudioDevice::openLoopback(*engine);
    EXPECT_NE(audio, nullptr);
    if (!audio) return {};
    std::vector<float> heard = play(*engine, *audio, kHeadlessFrameRate);
    EXPECT_EQ(audio->mirrored(), 1u);
    return heard;
}

TEST(LoopbackAudio, SoundsAreHeardUnlessSilencedOrStopped) {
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
        ASSERT_EQ(samples.size(), static_cast<size_t>(kHeadlessFrameRate * kFrameSamples * 2));
        if (c.audible) EXPECT_GT(rms(samples), 0.01f);
        else EXPECT_LT(rms(samples), 1e-4f);
    }
}

TEST(LoopbackAudio, MusicPlaysOnThroughASceneChangeAndFadesOutInOneWithout) {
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
    auto audio = AudioDevice::openLoopback(*engine);
    ASSERT_NE(audio, nullptr);
    // Half a second with music, a second in the next scene with the same tune, then a scene with none.
    std::vector<float> heard = play(*engine, *audio, 180, [&](int frame) {
        if (frame != 30 && frame != 90) return;
        sceneWithMusic(frame == 30);
        audio->forgetSources();
    });
    EXPECT_EQ(audio->music(), nullptr);
    std::vector<float> level = windows(heard, 50);
    ASSERT_EQ(level.size(), 60u);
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

TEST(LoopbackAudio, APlayingSourceCrossfadesToANewClipWithoutAClick) {
    auto engine = test::makeDeviceEngine();
    ASSERT_TRUE(engine->scenes().loadNow("test_render"));
    auto& source = engine->scene()->createObject("Speaker").addComponent<AudioSource>();
    source.clip = engine->assets().find<AudioClip>("tone");
    source.loop = true;
    source.play();
    auto audio = AudioDevice::openLoopback(*engine);
    ASSERT_NE(audio, nullptr);
    std::vector<float> s = play(*engine, *audio, 60, [&](int frame) {
        if (frame == 30) source.clip = engine->assets().find<AudioClip>("siren");
    });
    // Left channel: neither tone nor siren moves this far between two samples; a cut between them does.
    float largestStep = 0;
    for (size_t i = 2; i < s.size(); i += 2) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 2]));
    EXPECT_LT(largestStep, 0.12f);
    // And the sound carries on across the change: no gap.
    std::vector<float> level = windows(s, 20);
    ASSERT_EQ(level.size(), 50u);
    for (size_t w = 0; w < level.size(); ++w) EXPECT_GT(level[w], 0.05f) << "window " << w;
}

// The real output: the default device (here the "wave" driver) mixes on a thread of its own, as
// the wall clock passes, and writes the mix to a file.
TEST(WaveAudio, TheDefaultDeviceMixesWhatPlays) {
    auto engine = test::makeDeviceEngine();
    ASSERT_TRUE(engine->scenes().loadNow("test_render"));
    auto& source = engine->scene()->createObject("Speaker").addComponent<AudioSource>();
    source.clip = engine->assets().find<AudioClip>("tone");
    source.loop = true;
    source.play();
    const std::string wav = WaveDriverConfig::wavPath();
    size_t before = 0;
    {
        auto audio = AudioDevice::open(*engine);
        ASSERT_NE(audio, nullptr);
        before = readWav(wav).size();
        engine->frame(kHeadlessFrame);
        audio->sync(*engine->scene(), {}, {});
        // A busy machine holds the mixer back, so this waits for half a second of sound after the
        // tone started to have been written, however long that takes.
        const size_t wanted = before + static_cast<size_t>(AudioDevice::kSampleRate);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readWav(wav).size() < wanted && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }  // closing the device finishes the file
    std::vector<float> written = readWav(wav);
    ASSERT_GE(written.size(), before + static_cast<size_t>(AudioDevice::kSampleRate)) << "the wave driver wrote less than half a second";
    std::vector<float> level = windows({written.begin() + static_cast<long>(before), written.end()}, 50);
    EXPECT_GT(*std::max_element(level.begin(), level.end()), 0.05f) << "the tone is not in what the driver wrote";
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
