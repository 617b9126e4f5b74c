#pragma once
// Generates the game's sounds from their AudioClip recipes. Every clip is
// made here at start-up; the game ships no recorded sound files.

#include <cstdint>
#include <vector>

#include "platform/Assets.h"

namespace tw {

/// Mono signed 16-bit samples for `clip` at `sampleRate`; empty when its synth name is unknown.
/// Loopable clips end where they begin, so a looping source has no click at the seam.
std::vector<std::int16_t> synthesizeClip(const AudioClip& clip, int sampleRate);

/// Names of the generators synthesizeClip understands.
const std::vector<const char*>& knownSynths();

}  // namespace tw
