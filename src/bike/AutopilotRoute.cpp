/*
 * Looks up the speed limit at a point, unlimited beyond the list's end, and registers both lists
 * for reflection.
 */
#include "bike/AutopilotRoute.h"

#include "platform/Reflect.h"

#include <limits>

namespace tw {

float AutopilotRoute::speedAt(size_t k) const {
    return k < speeds.size() ? speeds[k] : std::numeric_limits<float>::max();
}

void AutopilotRoute::describe(TypeBuilder<AutopilotRoute>& b) {
    b.field("points", &AutopilotRoute::points).field("speeds", &AutopilotRoute::speeds);
}

}  // namespace tw
