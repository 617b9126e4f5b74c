#include "progress/SpeedUnits.h"

namespace tw {

namespace {

constexpr double kKmhPerMetrePerSecond = 3.6;
constexpr double kMphPerMetrePerSecond = 2.2369363;
// One factor each, taken in double, so round speeds stay round (75 of the bike's unit is 100 km/h,
// not 99.99999).
constexpr double kBikeUnitPerMetrePerSecond = 2.7;
static_assert(static_cast<float>(kBikeUnitPerMetrePerSecond) == kSpeedUnit);
constexpr float kKmhPerBikeUnit = static_cast<float>(kKmhPerMetrePerSecond / kBikeUnitPerMetrePerSecond);
constexpr float kMphPerBikeUnit = static_cast<float>(kMphPerMetrePerSecond / kBikeUnitPerMetrePerSecond);

}  // namespace

float speedIn(SpeedUnit unit, float bikeSpeed) { return bikeSpeed * (unit == SpeedUnit::mph ? kMphPerBikeUnit : kKmhPerBikeUnit); }

std::string_view speedUnitName(SpeedUnit unit) { return unit == SpeedUnit::mph ? "mph" : "km/h"; }

std::string_view speedUnitLabel(SpeedUnit unit) { return unit == SpeedUnit::mph ? "MPH" : "KM/H"; }

}  // namespace tw
