#include "platform/device/Tunes.h"

#include <array>
#include <utility>

#include "platform/device/NoteSequencer.h"

namespace tw::synth {

namespace {

/// One note of a written part: when (beats), how long (beats), which pitch (MIDI) and how hard.
struct Written {
    double beat;
    double beats;
    int midi;
    double velocity = 1.0;
};

/// Where a tune is rendered: its bars of 4 beats, the tuning and the buses the parts play into.
struct Score {
    Score(std::vector<double>& out, double rate, double tuning, bool loop, double beats)
        : a4(tuning),
          main(0, rate, static_cast<double>(out.size()) / rate / beats, loop),
          echoed(out.size(), rate, static_cast<double>(out.size()) / rate / beats, loop) {
        main.samples.swap(out);  // the main bus renders in place, in the clip's own buffer
    }

    /// A looping track of `share` of the tune's length, for a part that repeats.
    Track part(double share) const { return Track(static_cast<size_t>(static_cast<double>(main.samples.size()) * share), main.rate, main.beat, true); }

    void play(Track& bus, const Instrument& voice, const std::vector<Written>& part, double offsetBeats = 0) {
        for (const Written& n : part) addNote(bus, voice, n.beat + offsetBeats, n.beats, n.midi, n.velocity, a4);
    }
    void chord(Track& bus, const Instrument& voice, double beat, double beats, const std::array<int, 3>& notes,
               double velocity = 1.0) {
        for (int m : notes) addNote(bus, voice, beat, beats, m, velocity, a4);
    }
    /// The echoed bus folded into the main one, levelled to `peak`, written out.
    void finish(std::vector<double>& out, double echoBeats, double feedback, double peak) {
        mixWithEcho(main, echoed, echoBeats, feedback);
        normalise(main, peak);
        out.swap(main.samples);
    }

    double a4;
    Track main;
    Track echoed;
};

// Voices shared by the tunes.
const Instrument& pad() {
    static const Instrument v = [] {
        Instrument i = makeInstrument({1, 0.35, 0.18, 0.08, 0.04}, {0.6, 0.5, 0.8, 1.0}, 0.16);
        i.detuneCents = 7;
        return i;
    }();
    return v;
}
const Instrument& roundBass() {
    static const Instrument v = makeInstrument({1, 0.6, 0.25, 0.1}, {0.005, 0.25, 0.45, 0.08}, 0.35);
    return v;
}
const Instrument& pulseBass() {
    static const Instrument v = makeInstrument({1, 0.7, 0.4, 0.2, 0.1}, {0.004, 0.12, 0.5, 0.05}, 0.3);
    return v;
}
const Instrument& bell() {
    static const Instrument v = makeInstrument({1, 0, 0.25, 0, 0.08, 0, 0.03}, {0.003, 0.3, 0.1, 0.2}, 0.07);
    return v;
}
const Instrument& flute() {
    static const Instrument v = [] {
        Instrument i = makeInstrument({1, 0.2, 0.12, 0.03}, {0.03, 0.2, 0.7, 0.25}, 0.16);
        i.vibratoSemitones = 0.15;
        return i;
    }();
    return v;
}
const Instrument& brass() {
    static const Instrument v = makeInstrument({1, 0.65, 0.5, 0.35, 0.22, 0.15, 0.08}, {0.04, 0.2, 0.8, 0.3}, 0.3);
    return v;
}

/// Eight bars, four beats each: A minor, F, C, G, twice; a bass, a pad, an arpeggio, a tune over it.
void menuLoop(std::vector<double>& out, double rate, double a4, bool loop) {
    Score s(out, rate, a4, loop, 32);
    // The backing repeats after four bars; only the tune runs the whole eight.
    Track backing = s.part(0.5), backingEchoed = s.part(0.5);
    const std::array<int, 4> roots = {45, 41, 48, 43};
    const std::array<std::array<int, 3>, 4> chords = {{{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}};
    for (int bar = 0; bar < 4; ++bar) {
        const double b = bar * 4.0;
        const int r = roots[static_cast<size_t>(bar)];
        const auto& c = chords[static_cast<size_t>(bar)];
        s.chord(backing, pad(), b, 4, c);
        s.play(backing, roundBass(), {{0, 1, r}, {1.5, 0.5, r}, {2, 1, r + 7}, {3, 0.5, r + 12}, {3.5, 0.5, r + 7}}, b);
        static constexpr std::array<int, 8> order = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e) addNote(backingEchoed, bell(), b + e * 0.5, 0.4, c[static_cast<size_t>(order[static_cast<size_t>(e)])] + 12, 1.0, a4);
        addDrum(backing, Drum::kick, b, 0.5);
        addDrum(backing, Drum::kick, b + 2.5, 0.4);
        addDrum(backing, Drum::snare, b + 1, 0.22);
        addDrum(backing, Drum::snare, b + 3, 0.22);
        for (int e = 0; e < 8; ++e) addDrum(backing, Drum::hat, b + e * 0.5, e % 2 ? 0.16 : 0.1);
    }
    tile(s.main, backing, 1.0);
    tile(s.echoed, backingEchoed, 1.0);
    s.play(s.echoed, flute(),
           {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 69},        // Am
            {4, 1.5, 72}, {5.5, 0.5, 69}, {6, 1, 65}, {7, 1, 69},        // F
            {8, 1, 67}, {9, 1, 72}, {10, 1.5, 76}, {11.5, 0.5, 74},      // C
            {12, 2, 74}, {14, 1, 71}, {15, 1, 67},                       // G
            {16, 1, 76}, {17, 1, 81}, {18, 1, 79}, {19, 1, 76},          // Am
            {20, 1.5, 77}, {21.5, 0.5, 76}, {22, 2, 72},                 // F
            {24, 1, 76}, {25, 1, 79}, {26, 1, 76}, {27, 1, 72},          // C
            {28, 3, 74}, {31, 1, 71}});                                  // G
    s.finish(out, 0.75, 0.35, 0.9);
}

/// Eight driving bars in E minor (E minor, C, G, D): a pulsing bass, four-to-the-floor drums,
/// chord stabs and, in the second half, a short riff. It sits under the engine, so it stays sparse.
void rideLoop(std::vector<double>& out, double rate, double a4, bool loop) {
    Score s(out, rate, a4, loop, 32);
    Track backing = s.part(0.5), backingEchoed = s.part(0.5);
    const std::array<int, 4> roots = {40, 36, 43, 38};
    const std::array<std::array<int, 3>, 4> chords = {{{64, 67, 71}, {64, 67, 72}, {62, 67, 71}, {62, 66, 69}}};
    for (int bar = 0; bar < 4; ++bar) {
        const double b = bar * 4.0;
        const int r = roots[static_cast<size_t>(bar)];
        const auto& c = chords[static_cast<size_t>(bar)];
        s.chord(backing, pad(), b, 4, {c[0] - 12, c[1] - 12, c[2] - 12}, 0.6);
        static constexpr std::array<int, 8> steps = {0, 0, 12, 0, 0, 0, 12, 7};
        for (int e = 0; e < 8; ++e) addNote(backing, pulseBass(), b + e * 0.5, 0.4, r + steps[static_cast<size_t>(e)], e % 2 ? 0.8 : 1.0, a4);
        s.chord(backingEchoed, bell(), b + 1.5, 0.3, c, 0.9);
        s.chord(backingEchoed, bell(), b + 3.5, 0.3, c, 0.7);
        for (int beat = 0; beat < 4; ++beat) addDrum(backing, Drum::kick, b + beat, 0.55);
        addDrum(backing, Drum::snare, b + 1, 0.35);
        addDrum(backing, Drum::snare, b + 3, 0.35);
        for (int e = 0; e < 4; ++e) addDrum(backing, Drum::hat, b + e + 0.5, 0.14);
    }
    tile(s.main, backing, 1.0);
    tile(s.echoed, backingEchoed, 1.0);
    s.play(s.echoed, flute(),
           {{0, 1.5, 71}, {1.5, 0.5, 69}, {2, 1, 67}, {3, 1, 64},
            {4, 1.5, 72}, {5.5, 0.5, 71}, {6, 2, 67},
            {8, 1.5, 74}, {9.5, 0.5, 71}, {10, 1, 67}, {11, 1, 69},
            {12, 3, 66}, {15, 1, 62}},
           16);
    s.finish(out, 0.75, 0.3, 0.9);
}

/// Beats of a sting's clip: the last notes ring out well inside them.
constexpr double kStingBeats = 10;

/// A rising C major call that lands on a held chord with a cymbal: the level is done.
void winSting(std::vector<double>& out, double rate, double a4, bool loop) {
    Score s(out, rate, a4, loop, kStingBeats);
    s.play(s.echoed, brass(), {{0, 0.5, 72}, {0.5, 0.5, 76}, {1, 0.5, 79}, {1.5, 4, 84}});
    s.chord(s.main, pad(), 1.5, 4, {60, 64, 67}, 1.5);
    s.play(s.main, roundBass(), {{1.5, 3, 48}});
    s.play(s.echoed, bell(), {{2, 0.5, 91, 1.5}, {2.25, 0.5, 88, 1.5}, {2.5, 1, 96, 1.5}});
    for (int i = 0; i < 6; ++i) addDrum(s.main, Drum::snare, i * 0.25, 0.1 + 0.05 * i);
    addDrum(s.main, Drum::kick, 1.5, 0.8);
    addDrum(s.main, Drum::hat, 1.5, 0.6);
    s.finish(out, 0.5, 0.25, 0.9);
}

/// Three falling steps and a long, wavering low note: the ride is lost.
void lossSting(std::vector<double>& out, double rate, double a4, bool loop) {
    Score s(out, rate, a4, loop, kStingBeats);
    Instrument sad = brass();
    sad.vibratoSemitones = 0.35;
    sad.vibratoHz = 5.5;
    s.play(s.echoed, sad, {{0, 0.9, 67}, {1, 0.9, 66}, {2, 0.9, 65}, {3, 3.5, 64}});
    s.chord(s.main, pad(), 3, 3.5, {52, 55, 59}, 1.2);
    s.play(s.main, roundBass(), {{3, 3, 40}});
    addDrum(s.main, Drum::kick, 3, 0.5);
    s.finish(out, 0.5, 0.2, 0.9);
}

using Render = void (*)(std::vector<double>&, double, double, bool);

const std::vector<std::pair<const char*, Render>>& tunes() {
    static const std::vector<std::pair<const char*, Render>> table = {
        {"menu_music", menuLoop},
        {"ride_music", rideLoop},
        {"sting_win", winSting},
        {"sting_loss", lossSting},
    };
    return table;
}

}  // namespace

const std::vector<const char*>& tuneNames() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> out;
        for (const auto& [name, render] : tunes()) out.push_back(name);
        return out;
    }();
    return names;
}

bool renderTune(std::string_view name, std::vector<double>& samples, double rate, double a4, bool loop) {
    for (const auto& [tune, render] : tunes())
        if (name == tune) {
            if (!samples.empty()) render(samples, rate, a4, loop);
            return true;
        }
    return false;
}

}  // namespace tw::synth
