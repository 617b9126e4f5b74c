#include "menus/MenusTypes.h"

#include "platform/Reflect.h"

namespace tw {

void registerMenusTypes(TypeRegistry& /*registry*/) {}

}  // namespace tw
