/*
 * Fills the records screen from the settings store and swaps it with the main menu. Open reads the
 * totals and the level table afresh, so nothing is cached between visits. The chosen record set,
 * ride, is the one piece of state that steers the display: showRide changes it, showTable reads
 * its records and showTabs highlights the matching tab. The two public text helpers turn raw
 * metres and milliseconds into short labels.
 */
#include "menus/StatsPanel.h"

#include <cstdio>

#include "menus/MenuActions.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "progress/Progress.h"
#include "progress/Records.h"

namespace tw {

namespace {

constexpr Color kTabShown{0.95f, 0.55f, 0.1f, 1.0f};
constexpr Color kTabHidden{0.2f, 0.22f, 0.3f, 1.0f};
// A level never finished has no best time or points to show.
constexpr const char* kNone = "-";

void setText(TextLabel* label, const std::string& text) {
    if (label) label->text = text;
}

// The line break goes in front of each line but the first, so a column has no blank line at its
// end and line n stays level n.
void addLine(std::string& column, const std::string& line) {
    if (!column.empty()) column += '\n';
    column += line;
}

}  // namespace

// 850 gives "850 m", 12345 gives "12.3 km", and 123456 gives "123 km" because the whole-number
// division drops the rest. Negative input reads as "0 m".
std::string StatsPanel::distanceText(int metres) {
    if (metres < 1000) return std::to_string(metres > 0 ? metres : 0) + " m";
    char text[32];
    if (metres < 100000) {
        std::snprintf(text, sizeof text, "%.1f km", metres / 1000.0);
    } else {
        std::snprintf(text, sizeof text, "%d km", metres / 1000);
    }
    return text;
}

// Part seconds are dropped, so 59999 gives "0:59". 245000 is 245 seconds, shown as "4:05"; 3723000
// is 3723 seconds, which splits into 1, 62 % 60 = 2 and 3, shown as "1:02:03". Negative input
// counts as zero.
std::string StatsPanel::durationText(int milliseconds) {
    const int total = milliseconds > 0 ? milliseconds / 1000 : 0;
    char text[32];
    if (total < 3600) {
        std::snprintf(text, sizeof text, "%d:%02d", total / 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", total / 3600, (total / 60) % 60, total % 60);
    }
    return text;
}

// The labels are filled before the panel is switched on, so it never appears with the figures of
// an earlier visit.
void StatsPanel::Open() {
    playClickSound();
    showTotals();
    showTable();
    showTabs();
    menus::setActive(panel, true);
    // As the other menu screens do: the main menu's controller rests while another screen shows.
    menus::setActive(mainMenuPanel, false);
    menus::setActive(mainMenuScript, false);
}

void StatsPanel::Close() {
    playClickSound();
    menus::setActive(mainMenuScript, true);
    menus::setActive(mainMenuPanel, true);
    menus::setActive(panel, false);
}

// The name has to equal an entry of rideNames for a tab to light up. The totals are left alone, as
// they do not depend on the chosen set.
void StatsPanel::showRide(const std::string& name) {
    playClickSound();
    ride = name;
    showTable();
    showTabs();
}

void StatsPanel::showTotals() {
    const RecordTotals totals = readTotals(engine().store());
    setText(distanceTxt, distanceText(totals.distance));
    setText(timeTxt, durationText(totals.timeRidden));
    setText(propsTxt, std::to_string(totals.propsSmashed));
    setText(crashesTxt, std::to_string(totals.crashes));
    setText(moneyTxt, "$ " + std::to_string(totals.moneyEarned));
}

// The five columns grow together, one line each per level, and that is what keeps a level's
// figures on the same row across separate labels.
void StatsPanel::showTable() {
    std::string bestTime;
    std::string bestPoints;
    std::string rides;
    std::string finishes;
    std::string crashes;
    for (int level = 1; level <= progress::kLastLevel; ++level) {
        const LevelRecord record = readLevelRecord(engine().store(), ride, level);
        // Time and points decide differently whether there is a record: a best time of 0 means
        // none, while points go by the finish count, so a level finished with 0 points shows "0"
        // and not "-".
        addLine(bestTime, record.bestTime > 0 ? formatRideTime(record.bestTime) : kNone);
        addLine(bestPoints, record.finishes > 0 ? std::to_string(record.bestPoints) : kNone);
        addLine(rides, std::to_string(record.rides));
        addLine(finishes, std::to_string(record.finishes));
        addLine(crashes, std::to_string(record.crashes));
        // Level 1 uses medals[0]. The scene may supply fewer discs than levels, or leave some
        // unset.
        const size_t i = static_cast<size_t>(level - 1);
        if (i < medals.size() && medals[i]) medals[i]->color = medalColor(record.medal);
    }
    setText(bestTimeColumn, bestTime);
    setText(bestPointsColumn, bestPoints);
    setText(ridesColumn, rides);
    setText(finishesColumn, finishes);
    setText(crashesColumn, crashes);
}

void StatsPanel::showTabs() {
    for (size_t i = 0; i < rideTabs.size(); ++i) {
        if (!rideTabs[i]) continue;
        // Tabs and names pair up by position; a tab with no name beside it is drawn as not shown.
        const bool shown = i < rideNames.size() && rideNames[i] == ride;
        rideTabs[i]->color = shown ? kTabShown : kTabHidden;
    }
}

void StatsPanel::playClickSound() { menus::playOnce(*this, click); }

void StatsPanel::describe(TypeBuilder<StatsPanel>& b) {
    b.field("click", &StatsPanel::click)
        .field("panel", &StatsPanel::panel)
        .field("mainMenuPanel", &StatsPanel::mainMenuPanel)
        .field("mainMenuScript", &StatsPanel::mainMenuScript)
        .field("distanceTxt", &StatsPanel::distanceTxt)
        .field("timeTxt", &StatsPanel::timeTxt)
        .field("propsTxt", &StatsPanel::propsTxt)
        .field("crashesTxt", &StatsPanel::crashesTxt)
        .field("moneyTxt", &StatsPanel::moneyTxt)
        .field("bestTimeColumn", &StatsPanel::bestTimeColumn)
        .field("bestPointsColumn", &StatsPanel::bestPointsColumn)
        .field("ridesColumn", &StatsPanel::ridesColumn)
        .field("finishesColumn", &StatsPanel::finishesColumn)
        .field("crashesColumn", &StatsPanel::crashesColumn)
        .field("medals", &StatsPanel::medals)
        .field("ride", &StatsPanel::ride)
        .field("rideNames", &StatsPanel::rideNames)
        .field("rideTabs", &StatsPanel::rideTabs);
    b.op("Open", &StatsPanel::Open).op("Close", &StatsPanel::Close).op("showRide", &StatsPanel::showRide);
}

}  // namespace tw
