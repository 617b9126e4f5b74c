#include "menus/MenusTypes.h"

#include "menus/splash.h"
#include "platform/Reflect.h"

namespace tw {

void registerMenusTypes(TypeRegistry& registry) { registry.add<splash>("splash"); }

}  // namespace tw
