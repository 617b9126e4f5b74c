#pragma once
// The racing line of one level: points along the track in riding order, each
// with the highest bike speed the autopilot should carry there. The level
// build tool writes one under every track root, beside the track it follows.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class AutopilotRoute : public Component {
public:
    /// World positions of the line, about where the bike's origin rides.
    std::vector<Vec3> points;
    /// Per point, the speed to hold there (bike speed units); missing entries mean no limit.
    std::vector<float> speeds;

    /// The speed limit at point `k`.
    float speedAt(size_t k) const;

    static void describe(TypeBuilder<AutopilotRoute>& b);
};

}  // namespace tw
