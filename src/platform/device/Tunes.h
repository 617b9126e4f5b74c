#pragma once
// The game's music, written as notes: the menu loop, the quieter ride loop
// and the results screen's two stings. Each lasts a fixed number of beats,
// so a clip's length sets its tempo; its frequency tunes the A above middle C.

#include <string_view>
#include <vector>

namespace tw::synth {

/// Names of the tunes renderTune knows.
const std::vector<const char*>& tuneNames();

/// Renders tune `name` into `samples` (its size is the clip's length); false when there is no such tune.
/// A looping tune carries what rings past its end over into its start.
bool renderTune(std::string_view name, std::vector<double>& samples, double rate, double a4, bool loop);

}  // namespace tw::synth
