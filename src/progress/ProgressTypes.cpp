#include "progress/ProgressTypes.h"

#include "platform/Reflect.h"

namespace tw {

void registerProgressTypes(TypeRegistry& /*registry*/) {}

}  // namespace tw
