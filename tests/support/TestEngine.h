#pragma once
// A ready engine for tests: in-memory store, headless services, every game type.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace tw {
class HudCameraScript;
}

namespace tw::test {

/// Engine over the game's real assets with a fresh in-memory store.
std::unique_ptr<Engine> makeEngine();
/// The same over other device services (a phone's, a desktop without a link opener).
std::unique_ptr<Engine> makeEngine(std::unique_ptr<AppServices> app);
/// Runs `frames` headless frames of 1/60 s.
void runFrames(Engine& engine, int frames);
/// Runs frames until `seconds` of real time have passed at 60 frames per second.
void runSeconds(Engine& engine, float seconds);
/// Loads the gameplay scene (or the ride `scene`) for `level` on bike `vehicle`, runs its first frame
/// and presses the objective's OK, so the clock runs; the level controller, or null when the scene did
/// not load.
HudCameraScript* startGameplay(Engine& engine, int level, int vehicle = 1, std::string_view scene = "Gameplay");
/// Error lines logged so far.
std::vector<std::string> errors(const Engine& engine);

}  // namespace tw::test
