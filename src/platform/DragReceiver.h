#pragma once
// A screen element that takes drags: a pointer (the mouse or a finger) that
// goes down on it and moves sends drag events, and lifting it sends one
// end-of-drag event. Each event calls the bindings in its list, so scenes
// and components can both hook in (an orbit camera appends its own pair when
// it starts). Usually a stretched, invisible UIRect behind the buttons.

#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class Scene;

/// One pointer event as a receiver's handlers see it, in window pixels (origin bottom-left).
struct PointerEventData {
    Vec3 position;
    /// Movement since the previous event of the same drag.
    Vec3 delta;

    static void describe(FieldsBuilder<PointerEventData>& b);
};

class DragReceiver : public Component {
public:
    /// Called on every drag movement.
    std::vector<ButtonBinding> onDrag;
    /// Called once when the dragging pointer lifts.
    std::vector<ButtonBinding> onEndDrag;
    /// State: a drag is in progress.
    bool dragging = false;
    /// State: the last event delivered.
    PointerEventData lastEvent;

    /// A drag movement: calls every onDrag binding.
    void drag(const PointerEventData& event);
    /// The drag ended: calls every onEndDrag binding; nothing when no drag is in progress.
    void endDrag(const PointerEventData& event);

    /// The first active, enabled receiver of the scene in creation order; null when none.
    static DragReceiver* first(const Scene& scene);
    static void describe(TypeBuilder<DragReceiver>& b);

private:
    void invoke(const std::vector<ButtonBinding>& bindings);
};

}  // namespace tw
