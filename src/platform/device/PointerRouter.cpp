#include "platform/device/PointerRouter.h"

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/device/CanvasLayout.h"

namespace tw {

Button* PointerRouter::hitTest(const Scene& scene, Vec3 p) {
    std::vector<CanvasElement> elements = collectCanvas(scene);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        bool blocks = it->button || (it->image && it->image->color.a > 0.0f);
        if (!blocks || !elementContains(*it, p)) continue;
        // An icon or caption inside a button belongs to that button; any other
        // visible panel on top shields what lies beneath it.
        Button* button = it->object->getComponentInParent<Button>();
        if (!button || !button->interactable || !button->isActiveAndEnabled()) return nullptr;
        return button;
    }
    return nullptr;
}

void PointerRouter::down(Scene& scene, long pointer, Vec3 p) {
    if (held_.count(pointer)) up(scene, pointer, p);
    Button* button = hitTest(scene, p);
    if (!button) return;
    held_[pointer] = button;
    if (holders(button) == 1) button->press();
}

void PointerRouter::up(Scene& scene, long pointer, Vec3 p) {
    auto it = held_.find(pointer);
    if (it == held_.end()) return;
    Button* button = it->second;
    held_.erase(it);
    // Another finger still on the same button keeps it held.
    if (holders(button) > 0) return;
    if (hitTest(scene, p) == button) button->click();  // releases, then the click bindings
    else button->release();
}

void PointerRouter::releaseAll() {
    auto held = held_;
    held_.clear();
    for (auto& [pointer, button] : held) button->release();
}

Button* PointerRouter::holding(long pointer) const {
    auto it = held_.find(pointer);
    return it == held_.end() ? nullptr : it->second;
}

int PointerRouter::holders(const Button* button) const {
    int n = 0;
    for (const auto& [pointer, b] : held_) n += b == button ? 1 : 0;
    return n;
}

}  // namespace tw
