/*
 * Passes keyboard and pad input to the bike through BikeCamera while it is ridden by touch. Each
 * update first serves the Camera and Reset buttons, then reads the riding inputs and sends on
 * those that differ from the last reading; in other modes it only remembers them.
 */
#include "bike/RideKeys.h"

#include <algorithm>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "level/HudCameraScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

void RideKeys::start() {
    if (!bikeCamera) bikeCamera = gameObject().getComponent<BikeCamera>();
}

RideKeys::Keys RideKeys::read() const {
    const Input& input = engine().input();
    const float vertical = input.axis("Vertical");
    Keys k;
    // One axis feeds two values: 0.6 gives forward 0.6 and back 0, -0.4 gives forward 0 and back
    // -0.4.
    k.forward = std::max(vertical, 0.0f);
    k.back = std::min(vertical, 0.0f);
    k.steer = input.axis("Horizontal");
    k.handBrake = input.button("Jump");
    k.boost = input.keyHeldFor(RideAction::boost) || input.button("Boost");
    return k;
}

// In keyboard mode the drive step reads these same inputs itself.
bool RideKeys::ridingByTouch() const {
    const BikeControl* bike = bikeCamera ? bikeCamera->bikeScript : nullptr;
    return bike && bike->activeControl && bike->controlMode == static_cast<int>(ControlMode::touch);
}

bool RideKeys::controlsShown() const {
    const HudCameraScript* hud = HudCameraScript::instance;
    return hud && hud->controlls && hud->controlls->activeInHierarchy();
}

// The pad's stand-ins for the Cam and Reset buttons, which the level controller and the camera serve
// whatever the bike's control mode.
void RideKeys::padButtons() {
    const Input& input = engine().input();
    if (!controlsShown()) return;
    // Not null here, since controlsShown has just tested it.
    HudCameraScript* hud = HudCameraScript::instance;
    if (input.buttonDown("Camera")) {
        hud->switchCameraFunction();
        if (bikeCamera) bikeCamera->CameraSwitch();
    }
    if (input.buttonDown("Reset")) hud->ResetCar();
}

void RideKeys::update() {
    padButtons();
    Keys now = read();
    if (!ridingByTouch()) {
        // Keeps the reading current, so that a change to touch mode sends only what changes from
        // then on.
        last_ = now;
        return;
    }
    // bikeCamera is set here because ridingByTouch is false without it. Sending changes only keeps
    // idle keys from overwriting values set elsewhere on every update.
    if (now.forward != last_.forward) bikeCamera->BikeAccelForward(now.forward);
    if (now.back != last_.back) bikeCamera->BikeAccelBack(now.back);
    if (now.steer != last_.steer) bikeCamera->BikeSteer(now.steer);
    if (now.handBrake != last_.handBrake) bikeCamera->BikeHandBrake(now.handBrake);
    if (now.boost != last_.boost) bikeCamera->BikeShift(now.boost);
    last_ = now;
}

void RideKeys::describe(TypeBuilder<RideKeys>& b) { b.field("bikeCamera", &RideKeys::bikeCamera); }

}  // namespace tw
