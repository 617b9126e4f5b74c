#pragma once
// What the numbers of speed mean. The game measures a bike's `speed` in its
// own unit, 2.7 x metres per second, and every rule that reads it does so in
// that unit; the player sees km/h (3.6 x m/s) or mph (2.237 x m/s), on the
// dashboard and the showroom cards alike.

#include <string_view>

#include "platform/PlayerSettings.h"

namespace tw {

/// The game's speed unit: a bike's `speed` is this many times its velocity in metres per second, and
/// every speed threshold of the bike, its rider and its cameras is in this unit.
inline constexpr float kSpeedUnit = 2.7f;

/// A bike `speed` (game units) in `unit`.
float speedIn(SpeedUnit unit, float bikeSpeed);
/// "km/h" or "mph".
std::string_view speedUnitName(SpeedUnit unit);
/// "KM/H" or "MPH", for captions.
std::string_view speedUnitLabel(SpeedUnit unit);

}  // namespace tw
