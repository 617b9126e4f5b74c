#pragma once
// One ride as the records see it: the level controller feeds it game time,
// the bike's position and the score every frame, and the outcome writers hand
// it to writeOutcome(), which writes its share of the records in the same
// commit as the outcome record.
//
// Finishing time: game seconds from the moment the rider first gets the
// controls (the intro flight ended or was skipped) to the moment the bike
// enters the end zone. The clock's run during the intro is not counted,
// since nobody can ride then; a ride that never showed the controls counts
// from the clock's start. Headless runs step a fixed 1/60 s, so the time is
// the same on every run of the same script.

#include <string>
#include <string_view>

#include "platform/Math.h"
#include "progress/Records.h"

namespace tw {

class SettingsStore;

/// What the outcome just written did to the level's records.
struct RideResult {
    /// Finishing time in milliseconds; 0 when the ride did not finish.
    int time = 0;
    Medal medal = Medal::None;
    /// This finish is the level's best: the ride to keep as the level's best ride.
    bool newBest = false;
    /// The level's record as it now stands.
    LevelRecord level;
};

class RideRecord {
public:
    /// A ride of `level` counting for the record set `ride`, medals by `medals`.
    void begin(std::string ride, int level, MedalTimes medals);
    /// False until begin(): an outcome written then leaves the records alone.
    bool active() const { return level_ > 0; }
    const std::string& ride() const { return ride_; }
    int level() const { return level_; }

    /// The level clock started: from now on game time counts.
    void clockStarted();
    /// The rider has the controls; the first call sets the ride time back to zero.
    void controlsShown();
    /// The ride is over (the bike is in the end zone, or it failed): time and distance stop.
    void stop();
    /// One frame of `seconds` game time with the bike at `bike`, `points` scored and `propsSmashed` so far.
    /// Allocation-free: it runs every riding frame.
    void advance(float seconds, Vec3 bike, int points, int propsSmashed);

    /// Game seconds ridden so far.
    double seconds() const { return seconds_; }
    /// Metres ridden so far.
    double distance() const { return distance_; }

    /// Writes the records as this ride ending with `gameOver` and `earning` leaves them. A ride whose
    /// outcome is written again (a crash during the finish wait) replaces what it wrote before, so
    /// every ride counts once, as the outcome the results screen shows.
    RideResult write(SettingsStore& store, std::string_view gameOver, int earning);

private:
    std::string ride_;
    int level_ = 0;
    MedalTimes medals_;

    bool running_ = false;
    bool stopped_ = false;
    bool controlsSeen_ = false;
    // Summed in double: a float drifts by milliseconds over thousands of frames.
    double seconds_ = 0.0;
    double distance_ = 0.0;
    bool hasPosition_ = false;
    Vec3 lastPosition_;
    int points_ = 0;
    int propsSmashed_ = 0;

    // The records as they were before this ride's first outcome.
    bool taken_ = false;
    LevelRecord levelBefore_;
    RecordTotals totalsBefore_;
};

/// A frame's move longer than this is the bike being put somewhere (a reset), not ridden.
inline constexpr float kLongestRiddenStep = 25.0f;

}  // namespace tw
