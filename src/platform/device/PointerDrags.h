#pragma once
// Turns pointers held on a drag receiver into drag events: a pointer (the
// mouse or a finger) that goes down where the top-most element is a
// DragReceiver drags it; each movement sends a drag event, lifting it the
// end of the drag. Buttons and visible panels on top keep the pointer.

#include <map>

#include "platform/Math.h"

namespace tw {

class DragReceiver;
class Scene;

class PointerDrags {
public:
    /// A pointer went down at `canvasPoint` (`pixel` in window pixels): true when it now drags a receiver.
    bool down(const Scene& scene, long pointer, Vec3 canvasPoint, Vec3 pixel);
    /// The pointer moved to `pixel`: a drag event when it drags; true when it does.
    bool moved(long pointer, Vec3 pixel);
    /// The pointer lifted: the end of its drag.
    void up(long pointer, Vec3 pixel);
    /// Ends every drag (focus lost).
    void releaseAll();
    /// Drops every drag without a call, for when its scene is gone.
    void forget() { held_.clear(); }
    bool dragging(long pointer) const { return held_.count(pointer) > 0; }

    /// The receiver a pointer going down at `canvasPoint` would drag: the top-most element there
    /// when it is a receiver; null when a button or a visible image lies above it, or nothing is there.
    static DragReceiver* hitTest(const Scene& scene, Vec3 canvasPoint);

private:
    struct Held {
        DragReceiver* receiver = nullptr;
        Vec3 last;
    };
    std::map<long, Held> held_;
};

}  // namespace tw
