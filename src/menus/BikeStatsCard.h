#pragma once
// The stats card shown beside a bike in the showroom. The numbers come
// from the showroom's list of BikeStats records, one per bike, which
// tools/build_showroom.py writes from assets/bikes.json: the tuning values the
// ride uses and the top speed the bike was measured to reach.

#include <string>

#include "platform/Component.h"
#include "platform/PlayerSettings.h"
#include "platform/ReflectFwd.h"

namespace tw {

class TextLabel;
class Image;

/// What the card says about one bike.
struct BikeStats {
    /// The bike's name on the card.
    std::string displayName;
    /// Engine power; mirrors BikeSetting.bikePower.
    float power = 0.0f;
    /// The speed held after a minute of full throttle on a level road, in the game's speed unit (the
    /// bike's `speed`); the card shows it in the player's unit, as the dashboard does.
    float topSpeed = 0.0f;
    /// Tyre grip against the shared bike template's (BikeSetting.stiffness / the template's), 1 = the same.
    float grip = 1.0f;
    /// Engine power while boosting; mirrors BikeSetting.shiftPower.
    float boost = 0.0f;

    static void describe(FieldsBuilder<BikeStats>& b);
};

class BikeStatsCard : public Component {
public:
    TextLabel* nameText = nullptr;
    TextLabel* powerText = nullptr;
    TextLabel* topSpeedText = nullptr;
    TextLabel* gripText = nullptr;
    TextLabel* boostText = nullptr;
    /// Optional gauges filled in proportion to the values below.
    Image* powerBar = nullptr;
    Image* topSpeedBar = nullptr;
    Image* gripBar = nullptr;
    Image* boostBar = nullptr;
    /// Values that fill a gauge completely.
    float fullPower = 200.0f;
    float fullTopSpeed = 200.0f;
    float fullGrip = 1.5f;
    float fullBoost = 260.0f;

    /// Writes the record into the labels and gauges.
    void show(const BikeStats& stats);

    /// Texts as the card shows them.
    static std::string powerLabel(float power);
    /// The top speed (game units) in the player's unit: "196 km/h".
    static std::string topSpeedLabel(float topSpeed, SpeedUnit unit);
    static std::string gripLabel(float grip);

    static void describe(TypeBuilder<BikeStatsCard>& b);
};

}  // namespace tw
