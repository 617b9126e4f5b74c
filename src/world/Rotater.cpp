#include "world/Rotater.h"

namespace tw {

void Rotater::describe(TypeBuilder<Rotater>& /*b*/) {}

}  // namespace tw
