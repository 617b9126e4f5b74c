#pragma once
// The moment between a crash and the end it brings. A crash zone, a crash
// wall or a crash panel used to end the ride in the very frame the bike met
// it, so the player never saw what happened. Here the rider is thrown off as
// a ragdoll, the crash sound plays and "CRASHED" shows for about a second of
// game time; then the end the track's rule asks for (reload the level, the
// crash panel in place, or the results scene) runs, exactly as it would have
// at once. From the crash on the ride is over: no other end (a second crash,
// the finish, a fail zone, the clock) may follow it.

#include <functional>

#include "platform/Component.h"
#include "platform/ReflectFwd.h"
#include "platform/Routine.h"

namespace tw {

class Engine;

class CrashMoment : public Component {
public:
    /// The "CRASHED" banner, shown for the moment.
    GameObject* label = nullptr;
    /// Seconds of game time between the crash and its end.
    float seconds = 1.0f;

    /// Plays the moment for `bike` (the ridden bike's object) and then `end`. In a scene without a
    /// moment `end` runs at once. False, and nothing happens, once the ride has already ended.
    static bool play(Engine& engine, GameObject* bike, std::function<void()> end);
    /// True from a crash on: the ride is over, and no other end may follow.
    static bool rideOver(Engine& engine);

    static void describe(TypeBuilder<CrashMoment>& b);

private:
    static CrashMoment* of(Engine& engine);
    void begin(GameObject* bike, std::function<void()> end);
    Routine hold(std::function<void()> end);

    bool over_ = false;
};

}  // namespace tw
