// The OpenAL back end through OpenAL Soft's "wave" driver, which writes the
// mixed output to a file instead of a speaker, so sound can be checked.

#include <gtest/gtest.h>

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
            for (int i = 0; i < 60; ++i) {
                engine->frame(1.0f / 60.0f);
                audio->sync(*engine->scene(), {}, {});
                EXPECT_EQ(audio->mirrored(), 1u);
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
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
    const std::vector<Case> cases = {
        {"full volume", 1.0f, loopingTone(false), true},
        {"listener volume 0", 0.0f, loopingTone(false), false},
        {"source muted", 1.0f, loopingTone(true), false},
        {"never played", 1.0f, [](Engine& engine, AudioSource& source) { source.clip = engine.assets().find<AudioClip>("tone"); }, false},
        {"one-shot", 1.0f, [](Engine& engine, AudioSource& source) { source.playOneShot(engine.assets().find<AudioClip>("chime")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples = record(c.volume, c.arrange);
        ASSERT_GT(samples.size(), 10000u) << "the wave driver wrote too little";
        if (c.audible) EXPECT_GT(rms(samples), 0.01f);
        else EXPECT_LT(rms(samples), 1e-4f);
    }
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
    for (const char* synth : {"tone", "engine_idle", "engine_high", "siren", "skid", "rolling", "rain", "menu_music", "ride_music"}) {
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
