/*
 * Makes the menu components known to the engine's type registry and bounds the numbers their
 * fields may hold. registerMenusTypes adds each component under a string name, then hands the same
 * registry to limitFields, which gives selected numeric fields a lower bound. Nothing is kept here
 * between calls; all of the result lives in the registry passed in.
 */
#include "menus/MenusTypes.h"

#include "menus/BikeStatsCard.h"
#include "menus/LevelMedals.h"
#include "menus/Levelselection.h"
#include "menus/MainMenu.h"
#include "menus/MenuCameraHome.h"
#include "menus/MenuNotice.h"
#include "menus/RideModeChoice.h"
#include "menus/SettingsScreen.h"
#include "menus/ShareAndRate.h"
#include "menus/ShowroomTurntable.h"
#include "menus/StatsPanel.h"
#include "menus/VehicleSelection.h"
#include "menus/splash.h"
#include "menus/vehicleselection1.h"
#include "platform/Reflect.h"

namespace tw {

namespace {

/// The values each field accepts; files and the console may not leave them.
void limitFields(TypeRegistry& registry) {
    // Zero is allowed and lets a bike go for nothing, while unlockFunction turns down any cost
    // below 0, so a negative price would leave a bike that cannot be bought. The first bike has no
    // price field because onEnable gives it to the player.
    registry.limits<VehicleSelection>()
        .atLeast("Vehicle2Price", 0)
        .atLeast("Vehicle3Price", 0)
        .atLeast("Vehicle4Price", 0)
        .atLeast("Vehicle5Price", 0)
        .atLeast("Vehicle6Price", 0)
        .atLeast("Vehicle7Price", 0)
        .atLeast("Vehicle8Price", 0)
        .atLeast("vehiclepricetext", 0);
    registry.limits<vehicleselection1>()
        .atLeast("Vehicle2Price", 0)
        .atLeast("Vehicle3Price", 0)
        .atLeast("Vehicle4Price", 0)
        .atLeast("Vehicle5Price", 0);
    registry.limits<MenuCameraHome>().atLeast("rate", 0);
    // A stat itself may be zero, as it is the part being shared out and not the divisor.
    registry.limits<BikeStats>().atLeast("topSpeed", 0).atLeast("power", 0).atLeast("grip", 0).atLeast("boost", 0);
    // A card shows a stat as a share of these: zero would divide by zero.
    registry.limits<BikeStatsCard>()
        .atLeast("fullTopSpeed", 1e-3)
        .atLeast("fullPower", 1e-3)
        .atLeast("fullGrip", 1e-3)
        .atLeast("fullBoost", 1e-3);
    registry.limits<MenuNotice>().atLeast("seconds", 0);
}

}  // namespace

void registerMenusTypes(TypeRegistry& registry) {
    registry.add<splash>("splash");
    registry.add<MainMenu>("MainMenu");
    registry.add<ShareAndRate>("ShareAndRate");
    registry.add<VehicleSelection>("VehicleSelection");
    registry.add<vehicleselection1>("vehicleselection1");
    registry.add<RideModeChoice>("RideModeChoice");
    registry.add<MenuCameraHome>("MenuCameraHome");
    registry.add<BikeStatsCard>("BikeStatsCard");
    registry.add<Levelselection>("Levelselection");
    registry.add<ShowroomTurntable>("ShowroomTurntable");
    registry.add<MenuNotice>("MenuNotice");
    registry.add<SettingsScreen>("SettingsScreen");
    registry.add<LevelMedals>("LevelMedals");
    registry.add<StatsPanel>("StatsPanel");
    // Runs after the add calls, so the components it limits are registered by then.
    limitFields(registry);
}

}  // namespace tw
