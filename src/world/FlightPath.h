#pragma once
// Flies its object along a smooth curve through waypoints in game time: the
// helicopter into a fly-by's trigger zone, a presentation camera's slow
// dolly. Waypoints are in the space of the object's parent, so a set piece
// placed anywhere flies its own route. The object faces along its course,
// nose dipped and banked into the turns, or watches `lookAt` when one is
// set. A paused game (time scale 0) holds it where it is.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class FlightPath : public Component {
public:
    /// Waypoints in the parent's space (world space without a parent); the curve passes through every one.
    std::vector<Vec3> points;
    /// Metres per second at each waypoint, eased in between; `speed` where the list runs short.
    std::vector<float> speeds;
    /// Metres per second where `speeds` gives none.
    float speed = 20.0f;
    /// Most degrees of roll in a turn.
    float bank = 12.0f;
    /// Degrees the nose dips in level flight.
    float pitch = 4.0f;
    /// Watched instead of facing along the course (a camera on a dolly).
    Transform* lookAt = nullptr;
    /// State: metres flown along the path since it was switched on.
    float distance = 0.0f;

    /// Where the path puts its object after `metres` along it, in the parent's space.
    Vec3 positionAt(float metres) const;
    /// Metres from the first waypoint to the last, along the chords between them.
    float length() const;

    void onEnable() override;
    void update() override;
    static void describe(TypeBuilder<FlightPath>& b);

private:
    /// Segment index and the fraction into it of `metres` along the path.
    void locate(float metres, size_t& segment, float& u) const;
    Vec3 curve(size_t segment, float u) const;
    float speedAt(size_t segment, float u) const;
    void place();

    float roll_ = 0.0f;
    float lastYaw_ = 0.0f;
    bool placed_ = false;
};

}  // namespace tw
