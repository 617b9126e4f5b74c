#include "bike/TouchControlsLayout.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"

namespace tw {

void TouchControlsLayout::awake() {
    // The scene's layout is read once, so a size set twice never compounds.
    for (Transform* child : transform().children()) {
        GameObject& control = child->gameObject();
        if (std::find(keepInPlace.begin(), keepInPlace.end(), &control) != keepInPlace.end()) continue;
        auto ordered = std::find(keepOrder.begin(), keepOrder.end(), &control);
        std::optional<size_t> order;
        if (ordered != keepOrder.end()) order = static_cast<size_t>(ordered - keepOrder.begin());
        if (auto* rect = control.getComponent<UIRect>()) placed_.push_back({rect, rect->anchor, rect->offset, rect->size, order});
        for (TextLabel* label : control.getComponentsInChildren<TextLabel>()) lettered_.push_back({label, label->fontSize});
    }
}

void TouchControlsLayout::onEnable() { applySettings(); }

void TouchControlsLayout::update() {
    if (settingsSeen_ != engine().playerSettings().revision) applySettings();
}

void TouchControlsLayout::applySettings() {
    const PlayerSettings& settings = engine().playerSettings();
    settingsSeen_ = settings.revision;
    layOut(settings.touchScale, settings.leftHanded);
}

void TouchControlsLayout::layOut(float scale, bool leftHanded) {
    std::vector<const Placed*> byOrder(keepOrder.size(), nullptr);
    for (const Placed& p : placed_)
        if (p.order) byOrder[*p.order] = &p;
    for (const Placed& p : placed_) {
        // A mirror would swap a group's order (the left arrow would land right of the right one), so a
        // grouped control takes the mirrored place of its counterpart from the other end of the group.
        const Placed* from = &p;
        if (leftHanded && p.order && byOrder[byOrder.size() - 1 - *p.order]) from = byOrder[byOrder.size() - 1 - *p.order];
        // Offsets grow with the controls, so neighbours keep their gaps and the corners stay reachable.
        Vec3 offset = from->offset * scale;
        Vec3 anchor = from->anchor;
        if (leftHanded) {
            anchor.x = 1.0f - anchor.x;
            offset.x = -offset.x;
        }
        p.rect->anchor = anchor;
        p.rect->offset = offset;
        p.rect->size = p.size * scale;
    }
    for (const Lettered& l : lettered_) l.label->fontSize = l.fontSize * scale;
}

void TouchControlsLayout::describe(TypeBuilder<TouchControlsLayout>& b) {
    b.field("keepInPlace", &TouchControlsLayout::keepInPlace).field("keepOrder", &TouchControlsLayout::keepOrder);
}

}  // namespace tw
