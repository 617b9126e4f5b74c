#pragma once
// The helicopter fly-by that can open a level. While the helicopter's own
// camera shows its flight, the player's camera and controls are off; when
// something enters this object's trigger zone (the helicopter arriving), a
// fixed 24-second timeline fades out and in, switches to a presentation
// camera, shows four captions one after another and hands the view and the
// controls back. Every entry starts a timeline of its own.

#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class HelecopterLogic : public Component {
public:
    /// The player's camera object.
    GameObject* maincam = nullptr;
    /// The helicopter's camera object, showing the flight.
    GameObject* helecam = nullptr;
    /// Full-screen image of the first fade.
    GameObject* fadeinimage = nullptr;
    /// Full-screen image of the second fade.
    GameObject* fadeoutimage = nullptr;
    /// The presentation camera object used while the captions show.
    GameObject* camerashow = nullptr;
    /// Kept for the designers' scripts; the fly-by itself never reads or writes it.
    static bool isactive;
    /// The on-screen ride controls (their root object).
    GameObject* controols = nullptr;
    /// The helicopter; its AudioSource carries the rotor sound.
    GameObject* hele = nullptr;
    /// The four captions, shown one at a time.
    GameObject* text1 = nullptr;
    GameObject* text2 = nullptr;
    GameObject* text3 = nullptr;
    GameObject* text4 = nullptr;
    /// Called at the end of a timeline, once the view and the controls are back (the level
    /// controller starts the ride from here).
    std::vector<ButtonBinding> onHandBack;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<HelecopterLogic>& b);

private:
    // Each step waits for its mark on the timeline that began at `entry` (game time), acts and
    // starts the next.
    Routine wait(float entry);
    Routine wait1(float entry);
    Routine wait2(float entry);
    Routine wait3(float entry);
    Routine wait4(float entry);
    Routine wait5(float entry);
    Routine wait6(float entry);
    /// The wait from now until `mark` seconds after `entry`.
    WaitSeconds until(float entry, float mark) const;
};

}  // namespace tw
