#pragma once
// The real gameplay scene ridden by the autopilot, as a player would ride it
// from the objective's OK, with the ride recorder, the ghost and the replay
// player of the scene at hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "bike/Autopilot.h"
#include "bike/BikeControl.h"
#include "bike/GhostRider.h"
#include "bike/ReplayPlayer.h"
#include "bike/RideRecorder.h"
#include "bike/RideStore.h"
#include "level/HudCameraScript.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "progress/ReplayKeys.h"
#include "support/TestEngine.h"

namespace tw::test {

class RideFixture : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();
    HudCameraScript* hud = nullptr;

    /// `level` of `scene` on bike `vehicle` loaded, the objective dismissed, the controls handed over
    /// and the autopilot riding, all before the ride's first frame.
    void ride(int level, int vehicle = 1, std::string_view scene = "Gameplay") {
        engine->store().setInt("FlyBySeen1", 1);
        engine->store().setInt("FlyBySeen15", 1);
        hud = startGameplay(*engine, level, vehicle, scene);
        ASSERT_NE(hud, nullptr);
        hud->ActiveCam();
        Autopilot::engage(*engine->scene()).On();
    }
    /// Frames until the running scene is `name` (at most `seconds` of game time); true when it is.
    bool until(const std::string& name, float seconds = 300.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (engine->scene()->name() == name) return true;
            runFrames(*engine, 1);
        }
        return engine->scene()->name() == name;
    }
    /// Rides `level` to its results screen.
    void rideToResults(int level, int vehicle = 1, std::string_view scene = "Gameplay") {
        ride(level, vehicle, scene);
        ASSERT_TRUE(until("Game Over")) << "the autopilot finishes level " << level;
    }

    Scene& scene() const { return *engine->scene(); }
    GameObject& object(const std::string& path) const {
        GameObject* found = scene().find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    template <class T>
    T& only() const {
        for (GameObject* o : scene().objects())
            if (T* c = o->getComponent<T>()) return *c;
        throw std::runtime_error("no such component in the scene");
    }
    void click(const std::string& path) const { object(path).getComponent<Button>()->click(); }
    BikeControl& bike() const { return *hud->Loader->getComponent<BikeControl>(); }

    /// The ride kept at `key`; fails the test when there is none.
    RideRecording stored(std::string_view key) const {
        RideRecording ride;
        std::string error;
        EXPECT_TRUE(readStoredRide(engine->store(), key, ride, error)) << key << ": " << error;
        return ride;
    }
};

}  // namespace tw::test
