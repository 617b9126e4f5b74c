/*
 * Measures one ride and folds it into the stored records. After begin(), the clock and the
 * controls open the time count, advance() sums seconds and metres frame by frame, and write() ends
 * the ride and stores the level, the totals and the last ride. Every write starts from a snapshot
 * of the records taken at the first one.
 */
#include "progress/RideRecord.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/SettingsStore.h"
#include "progress/Progress.h"

namespace tw {

void RideRecord::begin(std::string ride, int level, MedalTimes medals) {
    assert(level > 0 && "levels are numbered from 1");
    *this = RideRecord{};
    ride_ = std::move(ride);
    level_ = level;
    medals_ = medals;
}

// After stop() a clock start has no effect, so an ended ride cannot resume.
void RideRecord::clockStarted() { running_ = !stopped_; }

void RideRecord::controlsShown() {
    if (controlsSeen_) return;
    controlsSeen_ = true;
    seconds_ = 0.0;
}

void RideRecord::stop() {
    stopped_ = true;
    running_ = false;
}

void RideRecord::advance(float seconds, Vec3 bike, int points, int propsSmashed) {
    // Points scored in the frame the bike reached the end zone still count.
    points_ = std::max(points_, points);
    propsSmashed_ = std::max(propsSmashed_, propsSmashed);
    if (!running_) {
        // Forgetting the position keeps moves made while the clock stands out of the distance.
        hasPosition_ = false;
        return;
    }
    seconds_ += seconds;
    if (hasPosition_) {
        const float step = tw::distance(lastPosition_, bike);
        // A reset that moves the bike 30 adds nothing, and the next step is measured from the new
        // place.
        if (step <= kLongestRiddenStep) distance_ += step;
    }
    lastPosition_ = bike;
    hasPosition_ = true;
}

RideResult RideRecord::write(SettingsStore& store, std::string_view gameOver, int earning) {
    assert(active());
    // Whatever the outcome, the ride is over once it is written.
    stop();
    // A second write must not read the store again, since this ride is already in it: with 4 rides
    // before, a finish and then a crash both write 5.
    if (!taken_) {
        levelBefore_ = readLevelRecord(store, ride_, level_);
        totalsBefore_ = readTotals(store);
        taken_ = true;
    }
    const bool finished = gameOver == outcomes::LevelComplete;
    const bool crashed = gameOver == outcomes::Crash;
    constexpr double kLongestMs = std::numeric_limits<int>::max();
    // Capped before rounding, so the cast cannot overflow.
    const int rideMs = static_cast<int>(std::lround(std::min(seconds_ * 1000.0, kLongestMs)));

    RideResult result;
    result.time = finished ? rideMs : 0;
    result.medal = medalFor(result.time, medals_);
    result.newBest = finished && isNewBest(levelBefore_, result.time);

    LevelRecord level = levelBefore_;
    level.rides = saturatingAdd(level.rides, 1);
    if (finished) {
        level.finishes = saturatingAdd(level.finishes, 1);
        level.bestPoints = std::max(level.bestPoints, points_);
        if (result.newBest) level.bestTime = result.time;
        // Medals rise in value, so the maximum is the better one.
        level.medal = std::max(level.medal, result.medal);
    }
    if (crashed) level.crashes = saturatingAdd(level.crashes, 1);
    result.level = level;

    RecordTotals totals = totalsBefore_;
    totals.distance = saturatingAdd(totals.distance, std::llround(distance_));
    totals.timeRidden = saturatingAdd(totals.timeRidden, rideMs);
    totals.propsSmashed = saturatingAdd(totals.propsSmashed, propsSmashed_);
    if (crashed) totals.crashes = saturatingAdd(totals.crashes, 1);
    totals.moneyEarned = saturatingAdd(totals.moneyEarned, earning);

    writeLevelRecord(store, ride_, level_, level);
    writeTotals(store, totals);
    writeLastRide(store, {result.time, levelBefore_.bestTime, result.medal, result.newBest});
    return result;
}

}  // namespace tw
