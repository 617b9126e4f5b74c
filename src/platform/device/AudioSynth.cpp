#include "platform/device/AudioSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/device/Tunes.h"

namespace tw {

namespace {

constexpr double kTau = 6.283185307179586;

/// Everything a generator needs: time, clip length and the clip's base frequency.
struct SynthContext {
    double length;
    double frequency;
    double rate;
};

/// Running state of one clip's generation: the noise seed, filter memories and a raindrop.
struct SynthState {
    std::uint32_t seed = 0x1234567u;
    double low = 0;
    double low2 = 0;
    double drop = 0;
    double dropPhase = 0;
    double dropStep = 0;
};

using Generator = std::function<double(double t, const SynthContext& c, SynthState& state)>;

double white(SynthState& state) {
    state.seed = state.seed * 1664525u + 1013904223u;
    return static_cast<double>(state.seed >> 8) / static_cast<double>(1u << 23) - 1.0;
}

/// Short fade at both ends so one-shots never start or stop with a click.
double edgeFade(double t, double length) {
    const double fade = std::min(0.005, length / 4);
    return std::clamp(std::min(t, length - t) / fade, 0.0, 1.0);
}

/// Overtone h of an engine note at 1 / h^bite, for up to 10 overtones.
std::array<double, 10> overtones(int harmonics, double bite) {
    std::array<double, 10> w{};
    for (int h = 1; h <= harmonics && h <= 10; ++h) w[static_cast<size_t>(h - 1)] = 1.0 / std::pow(h, bite);
    return w;
}

/// Harmonic engine note: the firing frequency with its overtones and a slight pulse.
/// Overtone h sits at phase 0.7 h, so all of them are sines of h (x + 0.7), stepped by recurrence.
double engineNote(double t, double f, const std::array<double, 10>& weights) {
    const double y = kTau * f * t + 0.7;
    const double twoCos = 2.0 * std::cos(y);
    double previous = 0.0, current = std::sin(y), sum = 0.0;
    for (double w : weights) {
        sum += w * current;
        const double next = twoCos * current - previous;
        previous = current;
        current = next;
    }
    double pulse = 0.75 + 0.25 * std::sin(kTau * f * 0.5 * t);
    return 0.45 * sum * pulse;
}

double smoothNoise(SynthState& state, double cutoff) {
    state.low += cutoff * (white(state) - state.low);
    return state.low;
}

/// Whole cycles of about `hz` over the clip, so a looping clip's slow swells meet at the seam.
double loopedSwell(double t, double hz, double length) {
    return std::sin(kTau * std::max(1.0, std::round(hz * length)) / length * t);
}

/// Rain: a band of noise (the downpour) that swells slowly, with single drops ticking on top.
double rain(double t, const SynthContext& c, SynthState& n) {
    const double w = white(n);
    n.low += 0.35 * (w - n.low);
    n.low2 += 0.03 * (w - n.low2);
    const double downpour = (n.low - n.low2) * (0.8 + 0.2 * loopedSwell(t, 0.2, c.length));
    // About 40 drops a second, each a short falling blip between 1.5 and 4.5 kHz.
    if (white(n) > 1.0 - 80.0 / c.rate) {
        n.drop = 0.25 + 0.2 * white(n);
        n.dropStep = kTau * (3000.0 + 1500.0 * white(n)) / c.rate;
    }
    n.dropPhase += n.dropStep;
    n.drop *= 0.994;
    return 1.1 * downpour + n.drop * std::sin(n.dropPhase);
}

/// Snow packing under a tyre: a band of noise broken into crunches, about `frequency` a second, each
/// a quick bite that dies away. `bright` sets how much of the hiss's top is kept (a slide is brighter
/// than a roll).
double snowCrunch(const SynthContext& c, SynthState& n, double bright, double bite) {
    const double w = white(n);
    n.low += bright * (w - n.low);
    n.low2 += 0.015 * (w - n.low2);
    if (white(n) > 1.0 - 2.0 * c.frequency / c.rate) n.drop = 0.5 + 0.5 * std::fabs(white(n));
    n.drop *= bite;
    return (n.low - n.low2) * (0.35 + n.drop);
}

const std::vector<std::pair<std::string_view, Generator>>& generators() {
    static const std::vector<std::pair<std::string_view, Generator>> table = {
        {"tone", [](double t, const SynthContext& c, SynthState&) { return 0.6 * std::sin(kTau * c.frequency * t); }},
        {"click",
         [](double t, const SynthContext& c, SynthState& n) {
             return (0.5 * std::sin(kTau * c.frequency * t) + 0.3 * white(n)) * std::exp(-t * 60.0);
         }},
        {"engine_idle",
         [](double t, const SynthContext& c, SynthState&) {
             static const auto weights = overtones(6, 1.2);
             return engineNote(t, c.frequency, weights);
         }},
        {"engine_low",
         [](double t, const SynthContext& c, SynthState&) {
             static const auto weights = overtones(8, 1.0);
             return engineNote(t, c.frequency, weights);
         }},
        {"engine_high",
         [](double t, const SynthContext& c, SynthState&) {
             static const auto weights = overtones(10, 0.8);
             return engineNote(t, c.frequency, weights);
         }},
        {"gear",
         [](double t, const SynthContext& c, SynthState& n) {
             double f = c.frequency * (1.0 - 0.5 * t / c.length);
             return (0.7 * std::sin(kTau * f * t) + 0.15 * white(n)) * std::exp(-t * 18.0);
         }},
        {"crash",
         [](double t, const SynthContext& c, SynthState& n) {
             // A body thump under dull crunching: low-passed noise, not a bright hiss.
             double thump = std::sin(kTau * c.frequency * t * (1.0 - 0.3 * t / c.length)) * std::exp(-t * 9.0);
             double crunch = 2.2 * smoothNoise(n, 0.12) * std::exp(-t * 6.0);
             double rattle = (std::sin(kTau * 23.0 * t) > 0.6 ? 0.2 * white(n) : 0.0) * std::exp(-t * 5.0);
             return 0.6 * thump + crunch + rattle;
         }},
        {"nitro",
         [](double t, const SynthContext& c, SynthState& n) {
             double swell = std::min(1.0, t / (0.3 * c.length)) * std::exp(-std::max(0.0, t - 0.5 * c.length) * 3.0);
             return (0.55 * white(n) + 0.2 * std::sin(kTau * c.frequency * (1 + t) * t)) * swell;
         }},
        {"skid",
         [](double t, const SynthContext& c, SynthState& n) {
             // Squeal: a wavering tone over hiss.
             double wobble = 1.0 + 0.03 * std::sin(kTau * 7.0 * t);
             return 0.35 * std::sin(kTau * c.frequency * wobble * t) + 0.25 * white(n);
         }},
        {"rolling",
         [](double t, const SynthContext& c, SynthState& n) {
             return 1.6 * smoothNoise(n, 0.05) + 0.15 * std::sin(kTau * c.frequency * t);
         }},
        {"rain", rain},
        {"snow_skid", [](double, const SynthContext& c, SynthState& n) { return 1.5 * snowCrunch(c, n, 0.3, 0.9988); }},
        {"snow_roll", [](double, const SynthContext& c, SynthState& n) { return 2.4 * snowCrunch(c, n, 0.07, 0.9994); }},
        {"rotor",
         [](double t, const SynthContext& c, SynthState& n) {
             // Blade slap: a thud of low noise with a sharp attack at every pass of a blade
             // (`frequency` a second), over the turbine's thin whine.
             double pass = c.frequency * t;
             double slap = std::exp(-(pass - std::floor(pass)) * 6.0);
             double thud = 2.6 * smoothNoise(n, 0.05) + 0.3 * std::sin(kTau * c.frequency * 3.0 * t);
             return thud * slap + 0.05 * std::sin(kTau * c.frequency * 57.0 * t);
         }},
        {"siren",
         [](double t, const SynthContext& c, SynthState&) {
             // Two-tone wail: the pitch glides between f and 1.5 f once a second.
             double phase = c.frequency * (1.25 * t - 0.25 * std::cos(kTau * t) / kTau);
             return 0.55 * std::sin(kTau * phase);
         }},
        {"chime",
         [](double t, const SynthContext& c, SynthState&) {
             double bell = std::sin(kTau * c.frequency * t) + 0.5 * std::sin(kTau * c.frequency * 2.76 * t) +
                           0.25 * std::sin(kTau * c.frequency * 5.4 * t);
             return 0.4 * bell * std::exp(-t * 5.0);
         }},
        {"complete",
         [](double t, const SynthContext& c, SynthState&) {
             // Rising major arpeggio; each note rings on under the next one.
             static constexpr double steps[] = {1.0, 1.25, 1.5, 2.0};
             double sum = 0, noteLength = c.length / 4;
             for (int i = 0; i < 4; ++i) {
                 double start = i * noteLength;
                 if (t < start) break;
                 double local = t - start;
                 sum += std::sin(kTau * c.frequency * steps[i] * local) * std::exp(-local * 3.0);
             }
             return 0.3 * sum;
         }},
    };
    return table;
}

/// Base frequency nudged so whole cycles fit the clip, which keeps loops seamless.
double loopFrequency(double frequency, double length) {
    double cycles = std::max(1.0, std::round(frequency * length));
    return cycles / length;
}

/// Folds the `fade` samples generated past the loop's end over its head, so the
/// last sample runs on into the first as the sound itself would have.
void foldSeam(std::vector<double>& s, size_t count) {
    const size_t fade = s.size() - count;
    for (size_t i = 0; i < fade; ++i) {
        double w = static_cast<double>(i) / static_cast<double>(fade);
        s[i] = s[count + i] * (1.0 - w) + s[i] * w;
    }
    s.resize(count);
}

}  // namespace

const std::vector<const char*>& knownSynths() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> out;
        for (const auto& [name, gen] : generators()) out.push_back(name.data());
        for (const char* tune : synth::tuneNames()) out.push_back(tune);
        return out;
    }();
    return names;
}

namespace {

std::vector<std::int16_t> toPcm(const std::vector<double>& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0, 1.0) * 32000.0));
    return out;
}

}  // namespace

std::vector<std::int16_t> synthesizeClip(const AudioClip& clip, int sampleRate) {
    if (sampleRate <= 0) return {};
    SynthContext c{std::max(0.01, static_cast<double>(clip.length)), std::max(1.0, static_cast<double>(clip.frequency)),
                   static_cast<double>(sampleRate)};
    const size_t count = static_cast<size_t>(std::lround(c.length * c.rate));
    std::vector<double> samples(count);
    if (synth::renderTune(clip.synth, samples, c.rate, c.frequency, clip.loopable)) {
        // A tune wraps its own loop; a one-shot tune only needs its cut-off end smoothed.
        if (!clip.loopable)
            for (size_t i = 0; i < count; ++i) samples[i] *= edgeFade(static_cast<double>(i) / c.rate, c.length);
        return toPcm(samples);
    }
    const Generator* gen = nullptr;
    for (const auto& [name, g] : generators())
        if (name == clip.synth) gen = &g;
    if (!gen) return {};
    if (clip.loopable) c.frequency = loopFrequency(c.frequency, c.length);
    const size_t extra = clip.loopable ? std::min(count / 4, static_cast<size_t>(c.rate * 0.05)) : 0;
    samples.resize(count + extra);
    SynthState state;
    for (size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / c.rate;
        samples[i] = (*gen)(t, c, state);
        if (!clip.loopable) samples[i] *= edgeFade(t, c.length);
    }
    if (clip.loopable) foldSeam(samples, count);
    return toPcm(samples);
}

}  // namespace tw
