// Start-up cost of the game's sound: every clip of the asset manifest is
// synthesised when the audio device opens, so this is time the player waits.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/Assets.h"
#include "platform/device/AudioSynth.h"
#include "support/TestEngine.h"

namespace {

constexpr int kSampleRate = 44100;

void SynthesizeEveryClip(benchmark::State& state) {
    auto engine = tw::test::makeEngine();
    size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const auto& [name, clip] : engine->assets().all<tw::AudioClip>()) samples += tw::synthesizeClip(*clip, kSampleRate).size();
        benchmark::DoNotOptimize(samples);
    }
    state.counters["seconds_of_sound"] = static_cast<double>(samples) / kSampleRate;
}
BENCHMARK(SynthesizeEveryClip)->Unit(benchmark::kMillisecond);

/// One clip's share, to find the expensive ones.
void SynthesizeOneClip(benchmark::State& state, std::string name) {
    auto engine = tw::test::makeEngine();
    const tw::AudioClip* clip = engine->assets().find<tw::AudioClip>(name);
    if (!clip) return state.SkipWithError("no such clip");
    for (auto _ : state) benchmark::DoNotOptimize(tw::synthesizeClip(*clip, kSampleRate));
}

}  // namespace

int main(int argc, char** argv) {
    auto engine = tw::test::makeEngine();
    for (const auto& [name, clip] : engine->assets().all<tw::AudioClip>())
        benchmark::RegisterBenchmark(("SynthesizeClip/" + name).c_str(), SynthesizeOneClip, name)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
