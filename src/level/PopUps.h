#pragma once
// Short texts that pop up on the HUD where something happened in the world
// ("+25 s" over the rider at a checkpoint gate, "+20" at a pickup), rise a
// little and fade. Each stays where the event was seen on screen when it
// happened: at riding speed the spot itself is behind the camera within a
// second. A fixed pool of labels is reused, oldest first, so a pop costs no
// allocation and only the pops alive are touched each frame.

#include <string_view>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Reflect.h"

namespace tw {

class Camera;
class TextLabel;

class PopUps : public Component {
public:
    /// The camera the world points are seen through (the ride camera).
    Camera* camera = nullptr;
    /// The pool: labels whose objects carry a UIRect anchored at the canvas's bottom-left corner.
    std::vector<TextLabel*> labels;
    /// Real seconds a pop stays up.
    float seconds = 1.2f;
    /// Canvas units a pop climbs over its life.
    float rise = 80.0f;

    /// Pops `text` where `world` is seen now, in `color`, over the oldest pop when every label is in
    /// use. Nothing pops for a point behind the camera; one just off the screen pops at its edge.
    void pop(Vec3 world, std::string_view text, Color color);
    /// Pops alive now.
    int live() const;

    /// Where `world` appears on the 1280 x 720 canvas through `cam` (its view has the canvas's shape);
    /// false when the point is behind the camera.
    static bool toCanvas(const Camera& cam, Vec3 world, Vec3& canvas);

    void start() override;
    void update() override;
    static void describe(TypeBuilder<PopUps>& b);

private:
    struct Slot {
        /// Canvas point it popped at.
        Vec3 at;
        Color color;
        /// Seconds since it popped; negative while unused.
        float age = -1.0f;
    };
    void place(size_t index);
    /// The height at `at` that clears the pops alive now.
    float clearOfOthers(Vec3 at) const;

    std::vector<Slot> slots_;
};

}  // namespace tw
