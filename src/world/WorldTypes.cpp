#include "world/WorldTypes.h"

#include "platform/Reflect.h"
#include "world/GetPoints.h"
#include "world/bottlle.h"
#include "world/items.h"

namespace tw {

void registerWorldTypes(TypeRegistry& registry) {
    registry.add<GetPoints>("GetPoints");
    registry.add<items>("items");
    registry.add<bottlle>("bottlle");
}

}  // namespace tw
