/*
 * Makes one bike of a list the active one: the camera is told to follow it and its BikeControl is
 * switched on, while the other bikes' controls are switched off in the same pass.
 */
#include "bike/BikeSwitch.h"

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

void BikeSwitch::CurrentBikeActive(int current) {
    for (size_t i = 0; i < Bikes.size(); ++i) {
        Transform* bike = Bikes[i];
        if (!bike) continue;
        auto* control = bike->gameObject().getComponent<BikeControl>();
        // An index outside the list, such as -1, matches no bike: all controls go off and the
        // camera keeps its target.
        const bool chosen = static_cast<int>(i) == current;
        if (chosen && MyCamera) {
            if (auto* camera = MyCamera->gameObject().getComponent<BikeCamera>()) {
                camera->follow(bike);
                camera->Switch = 0;
            }
        }
        if (control) control->activeControl = chosen;
    }
}

void BikeSwitch::describe(TypeBuilder<BikeSwitch>& b) {
    b.field("Bikes", &BikeSwitch::Bikes).field("MyCamera", &BikeSwitch::MyCamera);
    b.op("CurrentBikeActive", &BikeSwitch::CurrentBikeActive);
}

}  // namespace tw
