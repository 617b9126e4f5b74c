#pragma once
// Turns pointers (the mouse and each touching finger) into Button presses,
// releases and clicks. Several pointers work at once, so a player can hold
// throttle and steering together.

#include <map>
#include <vector>

#include "platform/Math.h"

namespace tw {

class Button;
class Scene;

class PointerRouter {
public:
    /// The pointer id the mouse uses; fingers use their own ids.
    static constexpr long kMouse = -1;

    /// A pointer went down at a canvas point: presses the top-most interactable button there.
    void down(Scene& scene, long pointer, Vec3 canvasPoint);
    /// The pointer went up: releases its button, and clicks it when still over it.
    void up(Scene& scene, long pointer, Vec3 canvasPoint);
    /// Releases every held button (focus lost, window hidden).
    void releaseAll();
    /// Drops every held button without calling it, for when its scene is gone.
    void forget() { held_.clear(); }
    /// The button `pointer` holds, or null.
    Button* holding(long pointer) const;

    /// The button a pointer at `canvasPoint` would hit: the top-most element there that
    /// is a button or a visible image, and the button it belongs to; null when none.
    static Button* hitTest(const Scene& scene, Vec3 canvasPoint);

private:
    int holders(const Button* button) const;

    std::map<long, Button*> held_;
};

}  // namespace tw
