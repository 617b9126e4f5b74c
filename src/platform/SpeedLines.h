#pragma once
// Streaks over a camera's view that rush out from its centre toward the
// edges, the eye's cue of speed. The renderer draws them over the 3D view and
// under the interface, for the camera that draws the frame, and only while
// `strength` is above 0; game logic sets `strength` from how fast the player
// goes.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class SpeedLines : public Component {
public:
    /// 0 (none drawn) .. 1 (every line, at full length and opacity).
    float strength = 0.0f;
    /// Lines around the view at full strength; fewer show while it is lower.
    int lines = 48;
    /// Colour and opacity of a line at full strength.
    Color color{1, 1, 1, 0.6f};
    /// Where the lines start, as a share of the way from the centre to the corners: the middle
    /// of the view, where the road ahead is, stays clear.
    float clearCentre = 0.45f;

    static void describe(TypeBuilder<SpeedLines>& b);
};

}  // namespace tw
