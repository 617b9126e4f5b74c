#include "level/LevelTypes.h"

#include "platform/Reflect.h"

namespace tw {

void registerLevelTypes(TypeRegistry& /*registry*/) {}

}  // namespace tw
