#pragma once
// Brings the menu scene's main camera back to where the scene put it. The
// snow showroom glides that camera out to its own bikes and leaves it there;
// on the object of a panel that shows the scene's own view (the main menu),
// this eases it home again, and then lets go of it, so anything else that
// turns the camera in place keeps doing so.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Camera;

class MenuCameraHome : public Component {
public:
    /// Rate at which the camera closes on its home, per second (as the showroom's glide).
    float rate = 5.0f;

    /// True while the camera is on its way home.
    bool returning() const { return away; }

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<MenuCameraHome>& b);

private:
    Camera* camera = nullptr;
    Vec3 homePosition;
    Quat homeRotation;
    bool away = false;
};

}  // namespace tw
