#pragma once
// Starts the real menu scene on a fresh in-memory store and drives it the
// way a finger on its buttons would.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "support/TestEngine.h"

namespace tw::test {

class MenuFixture : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = makeEngine();

    static constexpr const char* kShowroom = "Canvas/VehicleSelectionPanel";
    static constexpr const char* kLevels = "Canvas/LevelSelectionPanel";

    void SetUp() override { openMenu(); }

    /// Loads "Mainmenu"; the first frame runs the scene start.
    void openMenu() {
        ASSERT_TRUE(engine->scenes().loadNow("Mainmenu"));
        runFrames(*engine, 1);
    }
    /// Play, then the loading wait: the showroom is up.
    void openShowroom() {
        click("Canvas/MainMenuPanel/Play");
        runSeconds(*engine, 2.1f);
        ASSERT_TRUE(active(kShowroom));
    }
    /// Showroom, Next on the shown (owned) bike, then the wait: level selection is up.
    void openLevels() {
        openShowroom();
        click(std::string(kShowroom) + "/NextButton");
        runSeconds(*engine, 2.1f);
        ASSERT_TRUE(active(kLevels));
    }

    GameObject& object(const std::string& path) const {
        GameObject* found = engine->scene()->find(path);
        EXPECT_NE(found, nullptr) << path;
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    template <class T>
    T& component(const std::string& path) const {
        T* found = object(path).getComponent<T>();
        if (!found) throw std::runtime_error("no such component on " + path);
        return *found;
    }
    /// The object's own active flag.
    bool active(const std::string& path) const { return object(path).activeSelf(); }
    /// Clicks like a finger: a hidden or disabled button does nothing.
    void click(const std::string& path) const { component<Button>(path).click(); }
    std::string text(const std::string& path) const { return component<TextLabel>(path).text; }
    /// One-shot sounds played so far on a controller's own audio source.
    int soundsOn(const std::string& path) const { return component<AudioSource>(path).oneShotCount; }
    std::string sceneName() const { return engine->scene()->name(); }
    int storeInt(const char* key) const { return engine->store().getInt(key); }
    bool logged(const std::string& line) const {
        for (const auto& l : engine->log().history())
            if (l.text == line) return true;
        return false;
    }
};

}  // namespace tw::test
