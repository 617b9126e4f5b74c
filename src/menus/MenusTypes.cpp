#include "menus/MenusTypes.h"

#include "menus/BikeStatsCard.h"
#include "menus/Levelselection.h"
#include "menus/MainMenu.h"
#include "menus/MenuNotice.h"
#include "menus/ShareAndRate.h"
#include "menus/ShowroomTurntable.h"
#include "menus/VehicleSelection.h"
#include "menus/splash.h"
#include "platform/Reflect.h"

namespace tw {

void registerMenusTypes(TypeRegistry& registry) {
    registry.add<splash>("splash");
    registry.add<MainMenu>("MainMenu");
    registry.add<ShareAndRate>("ShareAndRate");
    registry.add<VehicleSelection>("VehicleSelection");
    registry.add<BikeStatsCard>("BikeStatsCard");
    registry.add<Levelselection>("Levelselection");
    registry.add<ShowroomTurntable>("ShowroomTurntable");
    registry.add<MenuNotice>("MenuNotice");
}

}  // namespace tw
