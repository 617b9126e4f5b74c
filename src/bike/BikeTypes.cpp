#include "bike/BikeTypes.h"

#include "platform/Reflect.h"

namespace tw {

void registerBikeTypes(TypeRegistry& /*registry*/) {}

}  // namespace tw
