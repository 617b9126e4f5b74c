#pragma once
// Renders notes into a track of samples, for the game's synthesised music:
// wavetable voices with envelopes, three drums and an echo. A looping track
// wraps whatever rings past its end round to its start, so the loop has no
// seam; a one-shot track cuts it off.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw::synth {

/// Attack, decay and release in seconds; sustain as a share of the peak.
struct Envelope {
    double attack = 0.01;
    double decay = 0.2;
    double sustain = 0.6;
    double release = 0.2;
};

/// A pitched voice: one cycle of its wave (built once from harmonic amplitudes) and how it sounds.
struct Instrument {
    std::vector<float> wave;
    Envelope envelope;
    double gain = 1.0;
    /// A second oscillator this many cents sharp thickens the voice; 0 plays one.
    double detuneCents = 0.0;
    double vibratoSemitones = 0.0;
    double vibratoHz = 5.0;
};

/// An instrument whose wave holds harmonics 1, 2, 3, ... at the given amplitudes.
Instrument makeInstrument(const std::vector<double>& harmonics, Envelope envelope, double gain);

enum class Drum { kick, snare, hat };

struct Track {
    Track(size_t sampleCount, double sampleRate, double beatSeconds, bool looping);

    std::vector<double> samples;
    double rate;
    double beat;
    bool loop;
    /// Noise for the drums; fixed, so a tune renders the same every time.
    std::uint32_t seed = 0x2545F491u;
};

/// Plays `midi` (69 is the track's tuning pitch `a4` in Hz) from `beat` for `beats`, then its release.
void addNote(Track& track, const Instrument& instrument, double beat, double beats, double midi, double velocity,
             double a4);
void addDrum(Track& track, Drum drum, double beat, double velocity);
/// Adds `from` into `into` with its echo: again `delayBeats` later at `feedback` of its level, and again
/// at its square. Both must be the same length.
void mixWithEcho(Track& into, const Track& from, double delayBeats, double feedback);
/// Adds `from` into `into` at `gain`; both must be the same length.
void mix(Track& into, const Track& from, double gain);
/// Adds `pattern` into `into` at `gain`, over and over from its start: music that repeats is rendered once.
void tile(Track& into, const Track& pattern, double gain);
/// Scales the track so its loudest sample sits at `peak`.
void normalise(Track& track, double peak);

}  // namespace tw::synth
