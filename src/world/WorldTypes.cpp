#include "world/WorldTypes.h"

#include "platform/Reflect.h"

namespace tw {

void registerWorldTypes(TypeRegistry& /*registry*/) {}

}  // namespace tw
