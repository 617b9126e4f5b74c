/*
 * Turns finishing times into medals and display text, and moves the record structs in and out of
 * the SettingsStore as plain ints. Readers and writers build their keys through the same helpers
 * and field names, so what one writes the other finds. Nothing here keeps state: a caller reads a
 * record, changes its copy and writes the whole of it back.
 */
#include "progress/Records.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Reflect.h"
#include "platform/SettingsStore.h"
#include "progress/Progress.h"

namespace tw {

namespace {

// Per-level fields.
constexpr std::string_view kBestTime = "BestTime";
constexpr std::string_view kBestPoints = "BestPoints";
constexpr std::string_view kRides = "Rides";
constexpr std::string_view kFinishes = "Finishes";
// Used for a level and for the totals; the two stay apart because a level's key also carries the
// ride and the level number.
constexpr std::string_view kCrashes = "Crashes";
// Serves a level's best medal and, under "Records.Last.", the medal of the last ride.
constexpr std::string_view kMedal = "Medal";
// Totals.
constexpr std::string_view kDistance = "Distance";
constexpr std::string_view kTimeRidden = "TimeRidden";
constexpr std::string_view kPropsSmashed = "PropsSmashed";
constexpr std::string_view kMoneyEarned = "MoneyEarned";
// The last ride.
constexpr std::string_view kTime = "Time";
constexpr std::string_view kPreviousBest = "PreviousBest";
constexpr std::string_view kNewBest = "NewBest";

// A hand-edited store may hold anything; a medal outside the four reads as none.
Medal medalFromInt(int value) {
    // Relies on None and Gold being the ends of an unbroken run of values; a medal added above
    // Gold would read as None until this bound moves.
    if (value < static_cast<int>(Medal::None) || value > static_cast<int>(Medal::Gold)) return Medal::None;
    return static_cast<Medal>(value);
}

int thresholdMs(float seconds) {
    // The negated comparison also catches NaN, so NaN, zero and negative thresholds all come out
    // as 0, which medalFor() takes as "no such medal".
    if (!(seconds > 0.0f)) return 0;
    // Rounded, not cut: 58.1 has no exact float, yet its product rounds to 58100, where cutting
    // could give 58099.
    return static_cast<int>(std::lround(static_cast<double>(seconds) * 1000.0));
}

}  // namespace

// ProgressTypes.cpp sets its limits by these field names, so a rename has to happen in both
// places.
void MedalTimes::describe(FieldsBuilder<MedalTimes>& b) {
    b.field("gold", &MedalTimes::gold).field("silver", &MedalTimes::silver).field("bronze", &MedalTimes::bronze);
}

namespace records {

std::string rideOf(std::string_view sceneName) {
    if (sceneName == scenes::GameSpacePlay1) return std::string(Snow);
    // The four names fold into one set, so a best time ridden under "GamePlay" is the one a ride
    // under "Game_Play" has to beat.
    if (sceneName == scenes::Gameplay || sceneName == scenes::GamePlay || sceneName == scenes::GameSpacePlay ||
        sceneName == scenes::Game_Play) {
        return std::string(Gameplay);
    }
    return std::string(sceneName);
}

std::string levelKey(std::string_view ride, int level, std::string_view field) {
    return std::string(Prefix) + std::string(ride) + "." + std::to_string(level) + "." + std::string(field);
}

std::string totalKey(std::string_view field) { return std::string(Prefix) + std::string(field); }

std::string lastKey(std::string_view field) { return std::string(Prefix) + "Last." + std::string(field); }

}  // namespace records

// Tries the hardest medal first, so the first threshold met is the best medal. With gold 40,
// silver 50 and bronze 0, a time of 45000 ms wins silver and 55000 ms wins none.
Medal medalFor(int timeMs, const MedalTimes& times) {
    if (timeMs <= 0) return Medal::None;
    const auto within = [timeMs](float seconds) {
        const int limit = thresholdMs(seconds);
        // A time exactly on the limit still wins the medal.
        return limit > 0 && timeMs <= limit;
    };
    if (within(times.gold)) return Medal::Gold;
    if (within(times.silver)) return Medal::Silver;
    if (within(times.bronze)) return Medal::Bronze;
    return Medal::None;
}

bool isNewBest(const LevelRecord& before, int timeMs) {
    // A tie keeps the older best. The unset best of 0 needs its own test, since no positive time
    // is below it.
    return timeMs > 0 && (before.bestTime <= 0 || timeMs < before.bestTime);
}

LevelRecord readLevelRecord(const SettingsStore& store, std::string_view ride, int level) {
    const auto get = [&](std::string_view field) { return store.getInt(records::levelKey(ride, level, field)); };
    // Filled by position, so the order must follow LevelRecord's fields; the ints would swap
    // without a compile error.
    return {get(kBestTime), get(kBestPoints), get(kRides), get(kFinishes), get(kCrashes), medalFromInt(get(kMedal))};
}

// Writes every field, changed or not, so the caller must pass a complete record; a default one
// would wipe the level's history.
void writeLevelRecord(SettingsStore& store, std::string_view ride, int level, const LevelRecord& record) {
    const auto set = [&](std::string_view field, int value) {
        store.setInt(records::levelKey(ride, level, field), value);
    };
    set(kBestTime, record.bestTime);
    set(kBestPoints, record.bestPoints);
    set(kRides, record.rides);
    set(kFinishes, record.finishes);
    set(kCrashes, record.crashes);
    set(kMedal, static_cast<int>(record.medal));
}

RecordTotals readTotals(const SettingsStore& store) {
    const auto get = [&](std::string_view field) { return store.getInt(records::totalKey(field)); };
    return {get(kDistance), get(kTimeRidden), get(kPropsSmashed), get(kCrashes), get(kMoneyEarned)};
}

void writeTotals(SettingsStore& store, const RecordTotals& totals) {
    const auto set = [&](std::string_view field, int value) { store.setInt(records::totalKey(field), value); };
    set(kDistance, totals.distance);
    set(kTimeRidden, totals.timeRidden);
    set(kPropsSmashed, totals.propsSmashed);
    set(kCrashes, totals.crashes);
    set(kMoneyEarned, totals.moneyEarned);
}

LastRide readLastRide(const SettingsStore& store) {
    const auto get = [&](std::string_view field) { return store.getInt(records::lastKey(field)); };
    return {get(kTime), get(kPreviousBest), medalFromInt(get(kMedal)), get(kNewBest) != 0};
}

void writeLastRide(SettingsStore& store, const LastRide& last) {
    const auto set = [&](std::string_view field, int value) { store.setInt(records::lastKey(field), value); };
    set(kTime, last.time);
    set(kPreviousBest, last.previousBest);
    set(kMedal, static_cast<int>(last.medal));
    set(kNewBest, last.newBest ? 1 : 0);
}

std::string_view medalName(Medal medal) {
    switch (medal) {
        case Medal::Gold: return "GOLD";
        case Medal::Silver: return "SILVER";
        case Medal::Bronze: return "BRONZE";
        // With no default label, a compiler can warn when a new medal is not handled here.
        case Medal::None: break;
    }
    return "";
}

Color medalColor(Medal medal) {
    switch (medal) {
        case Medal::Gold: return {1.0f, 0.78f, 0.18f, 1.0f};
        case Medal::Silver: return {0.78f, 0.82f, 0.88f, 1.0f};
        case Medal::Bronze: return {0.80f, 0.50f, 0.25f, 1.0f};
        case Medal::None: break;
    }
    return {0.35f, 0.37f, 0.42f, 1.0f};
}

// Cuts to hundredths instead of rounding, so the text never shows more than was ridden: 62359 ms
// gives "1:02.35". Negative times show as "0:00.00".
std::string formatRideTime(int timeMs) {
    const int total = timeMs > 0 ? timeMs : 0;
    const int hundredths = (total % 1000) / 10;
    const int seconds = (total / 1000) % 60;
    const int minutes = total / 60000;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", minutes, seconds, hundredths);
    return text;
}

std::string formatTimeGap(int gapMs) {
    const char sign = gapMs < 0 ? '-' : '+';
    // Widened before the sign is turned, because the negative of the smallest int does not fit an
    // int.
    const long long size = gapMs < 0 ? -static_cast<long long>(gapMs) : gapMs;
    const int hundredths = static_cast<int>((size % 1000) / 10);
    const int seconds = static_cast<int>((size / 1000) % 60);
    const long long minutes = size / 60000;
    char text[32];
    if (minutes > 0) {
        std::snprintf(text, sizeof text, "%c%lld:%02d.%02d", sign, minutes, seconds, hundredths);
    } else {
        std::snprintf(text, sizeof text, "%c%d.%02d", sign, seconds, hundredths);
    }
    return text;
}

// Sums in long long, where two ints cannot overflow, and then clamps: 2147483647 + 1 stays
// 2147483647.
int saturatingAdd(int a, long long b) {
    const long long sum = static_cast<long long>(a) + b;
    constexpr long long lo = std::numeric_limits<int>::min();
    constexpr long long hi = std::numeric_limits<int>::max();
    return static_cast<int>(sum < lo ? lo : (sum > hi ? hi : sum));
}

}  // namespace tw
