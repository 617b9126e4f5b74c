#pragma once
// Places a user-interface element on the canvas. The canvas is 1280 x 720
// units and scales to fit the window; anchors are fractions of the parent
// rectangle (0,0 bottom-left, 1,1 top-right), so layouts hold on any screen.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

class UIRect : public Component {
public:
    /// Anchor point in the parent rectangle (x, y; z unused).
    Vec3 anchor{0.5f, 0.5f, 0};
    /// Offset of the element's centre from the anchor, in canvas units.
    Vec3 offset;
    /// Width and height in canvas units; with stretch the element fills its parent less this margin.
    Vec3 size{100, 100, 0};
    bool stretch = false;

    /// The element's rectangle in canvas units, from its chain of parent rectangles.
    Rect canvasRect() const;
    static void describe(TypeBuilder<UIRect>& b);
};

constexpr float kCanvasWidth = 1280.0f;
constexpr float kCanvasHeight = 720.0f;

}  // namespace tw
