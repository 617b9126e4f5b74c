/*
 * Ties each pressed pointer to the DragReceiver found under it, so moves go on reaching that
 * receiver wherever the pointer travels, until up() or releaseAll() ends the drag.
 */
#include "platform/device/PointerDrags.h"

#include "platform/Button.h"
#include "platform/DragReceiver.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/device/CanvasLayout.h"

namespace tw {

DragReceiver* PointerDrags::hitTest(const Scene& scene, Vec3 p) {
    std::vector<CanvasElement> elements = collectCanvas(scene);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!elementContains(*it, p)) continue;
        if (it->dragReceiver) return it->dragReceiver;
        // A button or an image that is not fully transparent blocks receivers earlier in the list.
        if (it->button || (it->image && it->image->color.a > 0.0f)) return nullptr;
    }
    return nullptr;
}

bool PointerDrags::down(const Scene& scene, long pointer, Vec3 canvasPoint, Vec3 pixel) {
    // Ends any drag this pointer still holds, so its receiver gets endDrag().
    up(pointer, pixel);
    DragReceiver* receiver = hitTest(scene, canvasPoint);
    if (!receiver) return false;
    held_[pointer] = {receiver, pixel};
    return true;
}

bool PointerDrags::moved(long pointer, Vec3 pixel) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return false;
    Held& h = it->second;
    Vec3 delta = pixel - h.last;
    if (delta == Vec3::zero()) return true;
    h.last = pixel;
    h.receiver->drag({pixel, delta});
    return true;
}

void PointerDrags::up(long pointer, Vec3 pixel) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return;
    DragReceiver* receiver = it->second.receiver;
    // Erased before the callback, so the pointer already counts as released when endDrag() runs.
    held_.erase(it);
    receiver->endDrag({pixel, {}});
}

void PointerDrags::releaseAll() {
    // Works on a copy, so callbacks cannot disturb the loop by changing held_.
    auto held = held_;
    held_.clear();
    for (auto& [pointer, h] : held) h.receiver->endDrag({h.last, {}});
}

}  // namespace tw
