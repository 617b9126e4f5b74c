/*
 * Redraws the medal badges, best times and medal totals of level selection from the settings
 * store. onEnable() and the registered "refresh" operation both run refresh(), which picks the
 * ride, reads one record per level and tallies the medals on the way. Nothing is cached between
 * runs, so a record or ride changed while the panel is up shows only after another refresh.
 */
#include "menus/LevelMedals.h"

#include <algorithm>
#include <array>

#include "menus/MenuActions.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "progress/Progress.h"
#include "progress/Records.h"

namespace tw {

void LevelMedals::onEnable() { refresh(); }

void LevelMedals::refresh() {
    const SettingsStore& store = engine().store();
    // Level 1 is open even before level selection first writes "UnlockedLevel".
    const int unlocked = std::max(1, store.getInt(keys::UnlockedLevel));
    // Only the exact snow value selects the snow records; anything else stored counts as the
    // normal ride.
    const bool snowRide = store.getInt(keys::Selectedmode) == progress::kSnowMode;
    const std::string ride = records::rideOf(snowRide ? scenes::GameSpacePlay1 : scenes::Gameplay);
    // The two lists may differ in length: with 10 badges and 8 times the loop runs to 10, and the
    // index checks below skip the missing times.
    const size_t levels = std::max(medals.size(), bestTimes.size());
    // Indexed by the numeric value of Medal, which must therefore stay within 0 to 3.
    std::array<int, 4> count{};
    for (size_t i = 0; i < levels; ++i) {
        const int level = static_cast<int>(i) + 1;
        const LevelRecord record = readLevelRecord(store, ride, level);
        // Counted before the open check, so the totals do not depend on which badges are visible.
        ++count[static_cast<size_t>(record.medal)];
        // A locked button keeps its lock overlay clear of badges.
        const bool open = level <= unlocked;
        if (i < medals.size() && medals[i]) {
            menus::setActive(&medals[i]->gameObject(), open && record.medal != Medal::None);
            medals[i]->color = medalColor(record.medal);
        }
        if (i < bestTimes.size() && bestTimes[i]) {
            // A best time of 0 means no finish yet and leaves the label blank.
            bestTimes[i]->text = open && record.bestTime > 0 ? formatRideTime(record.bestTime) : "";
        }
    }
    if (goldCount) goldCount->text = std::to_string(count[static_cast<size_t>(Medal::Gold)]);
    if (silverCount) silverCount->text = std::to_string(count[static_cast<size_t>(Medal::Silver)]);
    if (bronzeCount) bronzeCount->text = std::to_string(count[static_cast<size_t>(Medal::Bronze)]);
}

void LevelMedals::describe(TypeBuilder<LevelMedals>& b) {
    b.field("medals", &LevelMedals::medals)
        .field("bestTimes", &LevelMedals::bestTimes)
        .field("goldCount", &LevelMedals::goldCount)
        .field("silverCount", &LevelMedals::silverCount)
        .field("bronzeCount", &LevelMedals::bronzeCount);
    b.op("refresh", &LevelMedals::refresh);
}

}  // namespace tw
