#pragma once
// Starts the real gameplay scene for a chosen level and bike, and reaches
// into it the way the scene's buttons do.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/HudCameraScript.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "support/TestEngine.h"

namespace tw::test {

class GameplayFixture : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();
    HudCameraScript* hud = nullptr;

    /// Loads the gameplay scene `scene` with the given choice; the first frame runs the scene start.
    void startLevel(int level, int vehicle = 1, const std::string& scene = "Gameplay") {
        engine->store().setInt("Level", level);
        engine->store().setInt("Vehicle", vehicle);
        ASSERT_TRUE(engine->scenes().loadNow(scene));
        runFrames(*engine, 1);
        hud = HudCameraScript::instance;
        ASSERT_NE(hud, nullptr);
    }
    /// Objective dismissed and intro skipped: the player is riding.
    void startRiding(int level, int vehicle = 1, const std::string& scene = "Gameplay") {
        startLevel(level, vehicle, scene);
        click("Canvas/Objective/OK");
        hud->ActiveCam();
    }
    GameObject& object(const std::string& path) const {
        GameObject* found = engine->scene()->find(path);
        EXPECT_NE(found, nullptr) << path;
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    bool active(const std::string& path) const { return object(path).activeSelf(); }
    void click(const std::string& path) const {
        Button* button = object(path).getComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        button->click();
    }
    int clicksPlayed() const { return hud->gameObject().getComponent<AudioSource>()->oneShotCount; }
    std::string sceneName() const { return engine->scene()->name(); }
    /// How often a scene named `name` has started in this engine.
    int startsOf(const std::string& name) const {
        int n = 0;
        for (const auto& line : engine->log().history())
            if (line.text == "scene " + name) ++n;
        return n;
    }
};

}  // namespace tw::test
