/*
 * Works out an element's rectangle by recursing up through its ancestors' rectangles to the whole
 * canvas, and registers the layout fields by name.
 */
#include "platform/UIRect.h"

#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

Rect UIRect::canvasRect() const {
    Rect parentRect{0, 0, kCanvasWidth, kCanvasHeight};
    if (Transform* p = transform().parent())
        if (auto* pr = p->gameObject().getComponentInParent<UIRect>()) parentRect = pr->canvasRect();
    if (stretch)
        return {parentRect.x + size.x, parentRect.y + size.y, parentRect.width - 2 * size.x, parentRect.height - 2 * size.y};
    // In a 1280 x 720 parent, anchor 0.5, 0.5 with no offset and size 100 x 100 gives centre 640,
    // 360 and corner 590, 310.
    float cx = parentRect.x + parentRect.width * anchor.x + offset.x;
    float cy = parentRect.y + parentRect.height * anchor.y + offset.y;
    return {cx - size.x / 2, cy - size.y / 2, size.x, size.y};
}

void UIRect::describe(TypeBuilder<UIRect>& b) {
    b.field("anchor", &UIRect::anchor).field("offset", &UIRect::offset).field("size", &UIRect::size).field("stretch", &UIRect::stretch);
}

}  // namespace tw
