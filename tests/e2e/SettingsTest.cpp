// The player's settings through the real game's console, across a restart:
// what one run chooses, the next run reads and acts on (a rebound key rides
// the bike, the master volume reaches the listener, focus loss pauses the
// ride), and the player's progress is left as it was. In a window the same
// choices reach the devices: shadows off leaves the renderer's shadow pass
// empty and the volume is the sound device's listener gain.

#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"

namespace tw::test {
namespace {

constexpr const char* kRide =
    "store set FlyBySeen1 1\nstore set Vehicle 1\nstore set Level 1\nload Gameplay\nframes 1\n"
    "call HudCameraScript.ObjectiveOk\ncall HudCameraScript.ActiveCam\nframes 2\n";

// What a player chooses, as the console writes it; `settings` prints them back in this form.
constexpr const char* kChoices[][2] = {
    {"masterVolume", "40"}, {"effectsVolume", "60"},    {"musicVolume", "0"},     {"quality", "medium"},
    {"shadows", "off"},     {"shadowResolution", "2048"}, {"particles", "50"},  {"renderScale", "70"},
    {"speedUnits", "mph"},  {"cameraView", "chase"},    {"ghost", "off"},         {"touchSize", "120"},
    {"leftHanded", "on"},   {"pauseOnFocusLoss", "on"},
};

float number(const ScriptRun& run, const std::string& name) {
    const std::string v = run.value(name);
    EXPECT_FALSE(v.empty()) << name << "\n" << run.output;
    return v.empty() ? 0.0f : std::stof(v);
}

/// The part of the output after the line `echo mark` printed.
std::string after(const ScriptRun& run, const std::string& mark) {
    auto at = run.output.find("\n" + mark + "\n");
    EXPECT_NE(at, std::string::npos) << mark << "\n" << run.output;
    return at == std::string::npos ? "" : run.output.substr(at);
}

TEST(SettingsInTheGame, WhatOneRunChoosesTheNextReadsAndActsOn) {
    TempDir dir;
    const auto store = dir.path() / "progress.db";
    std::string choose = "store set TotalEarning 1250\nstore set UnlockedLevel 3\nstore set Vehicle3 1\n";
    for (const auto& [name, value] : kChoices) choose += std::string("setting ") + name + " " + value + "\n";
    choose += "bind throttle key 0 I\nbind throttle pad 0 X\n";
    auto first = runScript(choose, store);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.hasLine("bind: THROTTLE: key I")) << first.output;

    auto next = runScript(std::string("settings\nbindings\nstore get TotalEarning\nstore get UnlockedLevel\n"
                                      "store get Vehicle3\n") +
                              kRide + "key down Up\nwait 1\necho with Up\nget BikeControl.speed\nkey up Up\n"
                                      "key down I\nwait 2\necho with I\nget BikeControl.speed\naudio\nkey up I\n"
                                      "focus lost\nframes 1\necho focus lost\ntime\nactive Canvas/PauseMenu\naudio\n",
                          store);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    for (const auto& [name, value] : kChoices) EXPECT_TRUE(next.hasLine(std::string(name) + " = " + value)) << name << "\n" << next.output;
    EXPECT_TRUE(next.hasLine("throttle = key I,W pad X,LeftStickUp")) << next.output;
    EXPECT_EQ(next.value("TotalEarning"), "1250");
    EXPECT_EQ(next.value("UnlockedLevel"), "3");
    EXPECT_EQ(next.value("Vehicle3"), "1");

    // Up no longer opens the throttle; I does.
    const std::string withUp = after(next, "with Up");
    ScriptRun standing{0, withUp.substr(0, withUp.find("with I"))};
    EXPECT_LT(number(standing, "BikeControl.speed"), 1.0f) << next.output;
    const std::string withI = after(next, "with I");
    ScriptRun riding{0, withI.substr(0, withI.find("focus lost"))};
    EXPECT_GT(number(riding, "BikeControl.speed"), 10.0f) << next.output;
    EXPECT_FLOAT_EQ(number(riding, "listenerGain"), 0.4f) << "the master volume over a running ride's full sound";
    EXPECT_FLOAT_EQ(number(riding, "effectsVolume"), 0.6f);
    EXPECT_FLOAT_EQ(number(riding, "musicVolume"), 0.0f);

    ScriptRun away{0, after(next, "focus lost")};
    EXPECT_TRUE(away.hasLine("timeScale = 0")) << next.output;
    EXPECT_TRUE(away.hasLine("Canvas/PauseMenu active=true")) << next.output;
    EXPECT_EQ(away.value("listenerGain"), "0");
}

TEST(SettingsInTheGame, WithPauseOnFocusLossOffTheRideGoesOnInTheBackground) {
    TempDir dir;
    auto run = runScript(std::string("setting pauseOnFocusLoss off\n") + kRide + "focus lost\nframes 1\ntime\nactive Canvas/PauseMenu\n",
                         dir.path() / "progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.hasLine("timeScale = 1")) << run.output;
    EXPECT_TRUE(run.hasLine("Canvas/PauseMenu active=false")) << run.output;
}

TEST(SettingsInTheGame, InAWindowShadowsOffReachTheRendererAndTheVolumeTheListener) {
    TempDir dir;
    auto run = runWindowedScript(std::string("setting quality medium\n") + kRide +
                                     "frames 2\necho shadows on\nrender\nlistener\n"
                                     "setting shadows off\nsetting masterVolume 30\nframes 2\necho shadows off\nrender\nlistener\n"
                                     // Through the window's own event queue, as the window system reports it.
                                     "focus lost\nframes 2\necho focus lost\ntime\nlistener\n",
                                 dir.path() / "progress.db", true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string on = after(run, "shadows on");
    ScriptRun shadowed{0, on.substr(0, on.find("shadows off"))};
    EXPECT_GT(number(shadowed, "shadowCasters"), 0.0f) << run.output;
    EXPECT_GT(number(shadowed, "shadowedDraws"), 0.0f) << run.output;
    EXPECT_FLOAT_EQ(number(shadowed, "listener"), 1.0f) << run.output;

    const std::string off = after(run, "shadows off");
    ScriptRun unshadowed{0, off.substr(0, off.find("focus lost"))};
    EXPECT_EQ(unshadowed.value("shadowCasters"), "0") << run.output;
    EXPECT_EQ(unshadowed.value("shadowedDraws"), "0") << run.output;
    EXPECT_FLOAT_EQ(number(unshadowed, "listener"), 0.3f) << run.output;

    ScriptRun away{0, after(run, "focus lost")};
    EXPECT_TRUE(away.hasLine("timeScale = 0")) << run.output;
    EXPECT_EQ(away.value("listener"), "0") << run.output;
}

}  // namespace
}  // namespace tw::test
