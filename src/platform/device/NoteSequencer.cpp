/*
 * Synthesises music by adding sounds into a Track's sample buffer. makeInstrument() turns harmonic
 * amplitudes into a one-cycle table, addNote() steps through that table at the note's pitch under
 * an envelope, and addDrum() works from a sine table and noise. The mixing functions add whole
 * tracks together. Because these all add to what is there, levels can pass 1, and normalise()
 * belongs after the last of them. Drum noise draws on the track's seed, so the order of snare and
 * hat calls affects the samples.
 */
#include "platform/device/NoteSequencer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tw::synth {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr size_t kWaveSize = 2048;

/// Linear interpolation into one cycle of a wave; `phase` counts samples of the table. The table
/// repeats its first sample at the end, so the next sample is always there.
double lookup(const std::vector<float>& wave, double phase) {
    // `phase` has to lie in 0 up to, but not including, kWaveSize. A phase of 2.25 gives three
    // quarters of sample 2 and one quarter of sample 3.
    const size_t i = static_cast<size_t>(phase);
    const double f = phase - static_cast<double>(i);
    return wave[i] + (wave[i + 1] - wave[i]) * f;
}

/// Steps a table phase on, wrapping at the table's end (a step is always shorter than the table).
void advance(double& phase, double step, double size) {
    phase += step;
    if (phase >= size) phase -= size;
}

/// One cycle of a wave from harmonic amplitudes, peak 1, with the guard sample lookup needs.
std::vector<float> cycle(const std::vector<double>& harmonics) {
    std::vector<double> v(kWaveSize, 0.0);
    double peak = 0;
    for (size_t k = 0; k < kWaveSize; ++k) {
        // Entry h is harmonic h + 1, so entry 0 makes one turn over the table and entry 1 makes
        // two. Whole turns are what let the cycle repeat without a step.
        for (size_t h = 0; h < harmonics.size(); ++h)
            v[k] += harmonics[h] * std::sin(kTau * static_cast<double>((h + 1) * k) / kWaveSize);
        peak = std::max(peak, std::fabs(v[k]));
    }
    std::vector<float> wave(kWaveSize + 1);
    // Amplitudes that are all zero give a silent wave instead of a division by zero.
    for (size_t k = 0; k < kWaveSize; ++k) wave[k] = static_cast<float>(peak > 0 ? v[k] / peak : 0.0);
    wave[kWaveSize] = wave[0];
    return wave;
}

const std::vector<float>& sineWave() {
    static const std::vector<float> wave = cycle({1.0});
    return wave;
}

// White noise from -1 to just under 1. The multiplication wraps at 32 bits, the shift keeps the
// upper 24, and dividing those by 2^23 gives 0 to just under 2 before 1 is taken off.
double noise(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 23) - 1.0;
}

/// Where sample `i` of a sound starting at `first` lands, or false when a one-shot track has ended.
bool landing(const Track& track, size_t first, size_t i, size_t& at) {
    // With 100 samples, a sound starting at 90 reaches 105 at its sample 15, which a looping track
    // stores at 5.
    at = first + i;
    const size_t n = track.samples.size();
    if (at < n) return true;
    // The test for an empty track also keeps the modulo below from dividing by zero.
    if (!track.loop || n == 0) return false;
    at %= n;
    return true;
}

// Beat 2 at 0.5 seconds a beat and 48000 Hz is sample 48000. Beats before the start are moved to
// sample 0.
size_t firstSample(const Track& track, double beat) {
    return static_cast<size_t>(std::lround(std::max(0.0, beat * track.beat * track.rate)));
}

}  // namespace

Track::Track(size_t sampleCount, double sampleRate, double beatSeconds, bool looping)
    : samples(sampleCount, 0.0), rate(sampleRate), beat(beatSeconds), loop(looping) {
    // The rate is a divisor in addNote() and addDrum(), so zero would make the phase steps
    // infinite.
    assert(sampleRate > 0 && beatSeconds > 0);
}

// Detune and vibrato keep the struct's defaults, and a caller wanting them sets them on the
// result.
Instrument makeInstrument(const std::vector<double>& harmonics, Envelope envelope, double gain) {
    assert(envelope.attack > 0 && envelope.decay > 0 && envelope.release > 0);
    Instrument out;
    out.envelope = envelope;
    out.gain = gain;
    out.wave = cycle(harmonics);
    return out;
}

void addNote(Track& track, const Instrument& instrument, double beat, double beats, double midi, double velocity,
             double a4) {
    assert(instrument.wave.size() == kWaveSize + 1);
    const size_t n = track.samples.size();
    size_t at = firstSample(track, beat);
    // Leaving on an empty track comes before the modulo that needs n above zero. A start past the
    // end is dropped on a one-shot track and wrapped on a loop.
    if (n == 0 || (!track.loop && at >= n)) return;
    at %= n;
    const Envelope& e = instrument.envelope;
    const double r = track.rate;
    // The envelope in samples: it rises, falls to the sustain level while the key is held, then dies away.
    const size_t attackEnd = std::max<size_t>(1, static_cast<size_t>(e.attack * r));
    // At least one sample per stage keeps the divisors below above zero.
    const size_t decayEnd = attackEnd + std::max<size_t>(1, static_cast<size_t>(e.decay * r));
    const size_t heldEnd = static_cast<size_t>(beats * track.beat * r);
    const size_t releaseLength = std::max<size_t>(1, static_cast<size_t>(e.release * r));
    const double attackStep = 1.0 / static_cast<double>(attackEnd);
    const double decayStep = (1.0 - e.sustain) / static_cast<double>(decayEnd - attackEnd);
    double releaseStep = 0.0;

    const double size = static_cast<double>(kWaveSize);
    // Table samples to move per output sample: note 69 moves a4 * 2048 / rate, and note 81, an
    // octave up, twice that.
    const double step = a4 * std::pow(2.0, (midi - 69.0) / 12.0) * size / r;
    const bool doubled = instrument.detuneCents != 0.0;
    const double step2 = step * std::pow(2.0, instrument.detuneCents / 1200.0);
    // Two oscillators can add up to a peak of 2, so each is halved to keep the voice's level.
    const double gain = instrument.gain * velocity * (doubled ? 0.5 : 1.0);
    const double vibratoStep = instrument.vibratoHz * size / r;
    // The pitch factor 2^(s / 12) is taken as 1 + s * ln 2 / 12, close enough for small bends: one
    // semitone gives 1.0578 against 1.0595.
    const double vibratoDepth = instrument.vibratoSemitones * std::log(2.0) / 12.0;
    // Vibrato eases in over the first half second, as a player's would.
    const double vibratoEase = 2.0 / r;
    const std::vector<float>& sine = sineWave();
    // The second oscillator starts 0.37 of a cycle in, so the pair do not begin in step.
    double phase = 0, phase2 = size * 0.37, vibrato = 0, level = 0;
    for (size_t i = 0; i < heldEnd + releaseLength; ++i) {
        if (i < heldEnd) {
            if (i < attackEnd) level += attackStep;
            else if (i < decayEnd) level -= decayStep;
        } else {
            // The release falls from whatever level was reached, so a short note does not jump.
            // Let go halfway through its attack, it starts from 0.5 and reaches 0 after
            // releaseLength samples.
            if (i == heldEnd) releaseStep = level / static_cast<double>(releaseLength);
            level -= releaseStep;
        }
        double v = lookup(instrument.wave, phase);
        double bend = 1.0;
        if (vibratoDepth != 0.0) {
            bend += vibratoDepth * std::min(1.0, static_cast<double>(i) * vibratoEase) * lookup(sine, vibrato);
            advance(vibrato, vibratoStep, size);
        }
        advance(phase, step * bend, size);
        if (doubled) {
            v += lookup(instrument.wave, phase2);
            advance(phase2, step2 * bend, size);
        }
        track.samples[at] += gain * level * v;
        // On a loop the note carries on from sample 0, and one longer than the track adds onto
        // itself.
        if (++at == n) {
            if (!track.loop) break;
            at = 0;
        }
    }
}

// Each drum multiplies its level by exp(-k / rate) per sample, which is exp(-k) per second at any
// sample rate. The fixed lengths cut the tail once it is faint: the kick ends at exp(-3.15), about
// 4% of its level.
void addDrum(Track& track, Drum drum, double beat, double velocity) {
    const size_t first = firstSample(track, beat);
    const double r = track.rate;
    const std::vector<float>& sine = sineWave();
    const double size = static_cast<double>(kWaveSize);
    double amp = velocity, tone = 0, phase = 0, low = 0;
    switch (drum) {
        case Drum::kick: {
            // A falling sine thump: 160 Hz sinking to 50 Hz within a few tens of milliseconds.
            const size_t length = static_cast<size_t>(0.35 * r);
            const double ampFall = std::exp(-9.0 / r), sweepFall = std::exp(-35.0 / r);
            double sweep = 110.0;
            for (size_t i = 0; i < length; ++i) {
                size_t at = 0;
                if (!landing(track, first, i, at)) break;
                // Rises from 0 to full over the first 2 ms, which is 96 samples at 48000 Hz.
                const double attack = std::min(1.0, static_cast<double>(i) / (0.002 * r));
                track.samples[at] += amp * attack * lookup(sine, phase);
                advance(phase, (50.0 + sweep) * size / r, size);
                sweep *= sweepFall;
                amp *= ampFall;
            }
            break;
        }
        case Drum::snare: {
            const size_t length = static_cast<size_t>(0.25 * r);
            const double ampFall = std::exp(-22.0 / r), toneFall = std::exp(-30.0 / r);
            tone = velocity * 0.5;
            for (size_t i = 0; i < length; ++i) {
                size_t at = 0;
                if (!landing(track, first, i, at)) break;
                // Moving halfway to each new noise value softens the hiss.
                low += 0.5 * (noise(track.seed) - low);
                track.samples[at] += 0.6 * amp * low + tone * lookup(sine, phase);
                advance(phase, 185.0 * size / r, size);
                amp *= ampFall;
                tone *= toneFall;
            }
            break;
        }
        case Drum::hat: {
            // High-passed noise: white minus its own low end.
            const size_t length = static_cast<size_t>(0.06 * r);
            const double ampFall = std::exp(-70.0 / r);
            for (size_t i = 0; i < length; ++i) {
                size_t at = 0;
                if (!landing(track, first, i, at)) break;
                const double w = noise(track.seed);
                // `low` follows the slow part of the noise, and subtracting it leaves the sharp
                // part.
                low += 0.3 * (w - low);
                track.samples[at] += 0.5 * amp * (w - low);
                amp *= ampFall;
            }
            break;
        }
    }
}

// Echoes are read from the dry samples, so they do not echo again. `into` must be another track
// than `from`, or later reads would pick up samples already changed.
void mixWithEcho(Track& into, const Track& from, double delayBeats, double feedback) {
    assert(into.samples.size() == from.samples.size());
    const size_t n = from.samples.size();
    const size_t d = static_cast<size_t>(std::lround(delayBeats * from.beat * from.rate));
    const std::vector<double>& dry = from.samples;
    const double second = feedback * feedback;
    for (size_t i = 0; i < n; ++i) {
        double v = dry[i];
        // A delay of zero, or of the whole track or more, adds no echo at all.
        if (d > 0 && d < n) {
            if (i >= d) v += feedback * dry[i - d];
            else if (from.loop) v += feedback * dry[i + n - d];
            // On a loop the second repeat wraps too: with n 100, d 30 and i 10 it reads sample 150
            // % 100 = 50. It is left out when twice the delay reaches the loop's length.
            if (i >= 2 * d) v += second * dry[i - 2 * d];
            else if (from.loop && 2 * d < n) v += second * dry[(i + 2 * n - 2 * d) % n];
        }
        into.samples[i] += v;
    }
}

void mix(Track& into, const Track& from, double gain) {
    assert(into.samples.size() == from.samples.size());
    for (size_t i = 0; i < into.samples.size(); ++i) into.samples[i] += gain * from.samples[i];
}

void tile(Track& into, const Track& pattern, double gain) {
    const size_t n = pattern.samples.size();
    // A zero length would keep the loop below from ever moving on.
    if (n == 0) return;
    for (size_t start = 0; start < into.samples.size(); start += n) {
        // The last copy is cut at the track's end: a pattern of 100 in a track of 250 plays twice
        // and then half.
        const size_t end = std::min(into.samples.size(), start + n);
        for (size_t i = start; i < end; ++i) into.samples[i] += gain * pattern.samples[i - start];
    }
}

void normalise(Track& track, double peak) {
    double loudest = 0;
    for (double v : track.samples) loudest = std::max(loudest, std::fabs(v));
    // A silent track is left as it is, since there is no level to divide by.
    if (loudest <= 0) return;
    const double scale = peak / loudest;
    for (double& v : track.samples) v *= scale;
}

}  // namespace tw::synth
