/*
 * Fills the showroom's stats card from one BikeStats record. show() turns each number into text
 * through the static label helpers and into a gauge fill through setFill, so a text and its gauge
 * come from the same value. The card keeps no copy of the record, and the player's speed unit is
 * read during show(), so a changed unit appears only when show() runs again.
 */
#include "menus/BikeStatsCard.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "progress/SpeedUnits.h"

namespace tw {

namespace {

void setText(TextLabel* label, const std::string& text) {
    if (label) label->text = text;
}

void setFill(Image* bar, float value, float full) {
    if (!bar) return;
    // A gauge runs from 0 to 1: 100 of 200 gives 0.5, and 260 of 200 is held at 1. A full value of
    // zero or less gives an empty gauge instead of a division by zero.
    bar->fill = full > 0.0f ? std::clamp(value / full, 0.0f, 1.0f) : 0.0f;
}

// Rounds to the nearest whole number, halves away from zero: 199.5 becomes "200".
std::string whole(float value) { return std::to_string(static_cast<long>(std::lround(value))); }

}  // namespace

void BikeStats::describe(FieldsBuilder<BikeStats>& b) {
    b.field("displayName", &BikeStats::displayName)
        .field("power", &BikeStats::power)
        .field("topSpeed", &BikeStats::topSpeed)
        .field("grip", &BikeStats::grip)
        .field("boost", &BikeStats::boost);
}

std::string BikeStatsCard::powerLabel(float power) { return whole(power) + " hp"; }

// What the speedometer shows at that speed, so the card and the ride agree.
std::string BikeStatsCard::topSpeedLabel(float topSpeed, SpeedUnit unit) {
    return whole(speedIn(unit, topSpeed)) + " " + std::string(speedUnitName(unit));
}

// Grip is a ratio, so 1.25 reads "125%".
std::string BikeStatsCard::gripLabel(float grip) { return whole(grip * 100.0f) + "%"; }

void BikeStatsCard::show(const BikeStats& stats) {
    setText(nameText, stats.displayName);
    setText(powerText, powerLabel(stats.power));
    setText(topSpeedText, topSpeedLabel(stats.topSpeed, engine().playerSettings().speedUnit));
    setText(gripText, gripLabel(stats.grip));
    // Boost is an engine power too, so it shares the power label and its unit.
    setText(boostText, powerLabel(stats.boost));
    setFill(powerBar, stats.power, fullPower);
    // The gauge compares game units with game units; only the text is converted, so the fill is
    // the same in either speed unit.
    setFill(topSpeedBar, stats.topSpeed, fullTopSpeed);
    setFill(gripBar, stats.grip, fullGrip);
    setFill(boostBar, stats.boost, fullBoost);
}

void BikeStatsCard::describe(TypeBuilder<BikeStatsCard>& b) {
    b.field("nameText", &BikeStatsCard::nameText)
        .field("powerText", &BikeStatsCard::powerText)
        .field("topSpeedText", &BikeStatsCard::topSpeedText)
        .field("gripText", &BikeStatsCard::gripText)
        .field("boostText", &BikeStatsCard::boostText)
        .field("powerBar", &BikeStatsCard::powerBar)
        .field("topSpeedBar", &BikeStatsCard::topSpeedBar)
        .field("gripBar", &BikeStatsCard::gripBar)
        .field("boostBar", &BikeStatsCard::boostBar)
        .field("fullPower", &BikeStatsCard::fullPower)
        .field("fullTopSpeed", &BikeStatsCard::fullTopSpeed)
        .field("fullGrip", &BikeStatsCard::fullGrip)
        .field("fullBoost", &BikeStatsCard::fullBoost);
}

}  // namespace tw
