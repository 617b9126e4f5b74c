#pragma once
// Sizes and sides of the on-screen ride controls, as the player set them:
// every control under this object (the canvas's ride controls) grows or
// shrinks about its anchor by the touch-controls size, labels with it, and
// for the left hand the layout is mirrored, pedals on the left and steering
// on the right. The scene's layout is the one at size 1, right-handed; what
// `keepInPlace` lists (the dashboard in the middle) stays as laid out, and
// what `keepOrder` lists (the steering pair) moves across as a group, its
// left button still on the left.

#include <optional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class TextLabel;
class UIRect;

class TouchControlsLayout : public Component {
public:
    /// Children left as the scene lays them out.
    std::vector<GameObject*> keepInPlace;
    /// Controls listed left to right whose order the left-hand layout keeps.
    std::vector<GameObject*> keepOrder;

    /// Lays the controls out for `scale` and `leftHanded` from the scene's own layout.
    void layOut(float scale, bool leftHanded);

    void awake() override;
    void onEnable() override;
    void update() override;
    static void describe(TypeBuilder<TouchControlsLayout>& b);

private:
    /// A control as the scene laid it out.
    struct Placed {
        UIRect* rect;
        Vec3 anchor, offset, size;
        /// Where in keepOrder, if listed there.
        std::optional<size_t> order;
    };
    struct Lettered {
        TextLabel* label;
        float fontSize;
    };
    void applySettings();

    std::vector<Placed> placed_;
    std::vector<Lettered> lettered_;
    std::optional<unsigned> settingsSeen_;
};

}  // namespace tw
