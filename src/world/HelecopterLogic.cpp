#include "world/HelecopterLogic.h"

#include <algorithm>

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

bool HelecopterLogic::isactive = false;

namespace {

void setActive(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

// The timeline's marks, seconds after entry.
constexpr float kFirstFade = 3.0f;
constexpr float kSecondFade = 6.0f;
constexpr float kFirstCaption = 8.0f;
constexpr float kSecondCaption = 13.0f;
constexpr float kThirdCaption = 17.0f;
constexpr float kFourthCaption = 20.0f;
constexpr float kHandBack = 24.0f;
/// The game clock sums float frame steps, so the frame that reaches a mark can read a hair short
/// of it; waiting this much less keeps each step on that frame instead of the next one.
constexpr float kClockSlack = 1e-3f;

}  // namespace

void HelecopterLogic::start() {
    // The helicopter's camera, active in the scene, shows the flight meanwhile.
    setActive(maincam, false);
    setActive(controols, false);
}

void HelecopterLogic::onTriggerEnter(Collider& /*other*/) {
    engine().log().info("Entered");
    startRoutine(wait(engine().time().time));
}

WaitSeconds HelecopterLogic::until(float entry, float mark) const {
    // Measured from the entry rather than from the previous step, so a step that ran a frame
    // late does not push every later one back too.
    return {std::max(0.0f, entry + mark - engine().time().time - kClockSlack)};
}

Routine HelecopterLogic::wait(float entry) {
    co_await until(entry, kFirstFade);
    setActive(fadeinimage, true);
    setActive(helecam, false);
    startRoutine(wait1(entry));
}

Routine HelecopterLogic::wait1(float entry) {
    co_await until(entry, kSecondFade);
    setActive(fadeinimage, false);
    setActive(fadeoutimage, true);
    startRoutine(wait2(entry));
}

Routine HelecopterLogic::wait2(float entry) {
    co_await until(entry, kFirstCaption);
    setActive(fadeoutimage, false);
    if (hele)
        if (auto* rotor = hele->getComponent<AudioSource>()) rotor->setEnabled(false);
    setActive(camerashow, true);
    setActive(text1, true);
    startRoutine(wait3(entry));
}

Routine HelecopterLogic::wait3(float entry) {
    co_await until(entry, kSecondCaption);
    setActive(text1, false);
    setActive(text2, true);
    startRoutine(wait4(entry));
}

Routine HelecopterLogic::wait4(float entry) {
    co_await until(entry, kThirdCaption);
    setActive(text2, false);
    setActive(text3, true);
    startRoutine(wait5(entry));
}

Routine HelecopterLogic::wait5(float entry) {
    co_await until(entry, kFourthCaption);
    setActive(text3, false);
    setActive(text4, true);
    startRoutine(wait6(entry));
}

Routine HelecopterLogic::wait6(float entry) {
    co_await until(entry, kHandBack);
    setActive(text4, false);
    setActive(camerashow, false);
    setActive(maincam, true);
    setActive(controols, true);
    // Copy: the level controller may remove this set piece when it takes over.
    auto calls = onHandBack;
    for (const ButtonBinding& call : calls) invokeBinding(engine(), call);
}

void HelecopterLogic::describe(TypeBuilder<HelecopterLogic>& b) {
    b.field("maincam", &HelecopterLogic::maincam)
        .field("helecam", &HelecopterLogic::helecam)
        .field("fadeinimage", &HelecopterLogic::fadeinimage)
        .field("fadeoutimage", &HelecopterLogic::fadeoutimage)
        .field("camerashow", &HelecopterLogic::camerashow)
        .field("controols", &HelecopterLogic::controols)
        .field("hele", &HelecopterLogic::hele)
        .field("text1", &HelecopterLogic::text1)
        .field("text2", &HelecopterLogic::text2)
        .field("text3", &HelecopterLogic::text3)
        .field("text4", &HelecopterLogic::text4)
        .field("onHandBack", &HelecopterLogic::onHandBack);
}

}  // namespace tw
