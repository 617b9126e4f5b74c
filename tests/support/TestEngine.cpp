/*
 * Boots an engine over an in-memory store and steps it by a fixed frame length, so test time
 * depends on the frame count and not on the machine's speed.
 */
#include "support/TestEngine.h"

#include <cmath>

#include "app/Boot.h"
#include "level/HudCameraScript.h"

namespace tw::test {

std::unique_ptr<Engine> makeEngine() { return makeEngine(std::make_unique<AppServices>()); }

std::unique_ptr<Engine> makeEngine(std::unique_ptr<AppServices> app) {
    return bootEngine(TARNWICK_ASSET_DIR, SettingsStore::openInMemory(), std::move(app));
}

void runFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(kHeadlessFrame);
}

void runSeconds(Engine& engine, float seconds) {
    // Rounded to the nearest whole frame, so 1.5 s at 60 frames per second is 90 frames.
    runFrames(engine, static_cast<int>(std::lround(seconds * static_cast<float>(kHeadlessFrameRate))));
}

HudCameraScript* startGameplay(Engine& engine, int level, int vehicle, std::string_view scene) {
    // The choices are stored before the load, so the scene finds them from its first frame.
    engine.store().setInt("Level", level);
    engine.store().setInt("Vehicle", vehicle);
    if (!engine.scenes().loadNow(scene)) return nullptr;
    runFrames(engine, 1);
    HudCameraScript* hud = HudCameraScript::instance;
    if (hud) hud->ObjectiveOk();
    return hud;
}

std::vector<std::string> errors(const Engine& engine) {
    std::vector<std::string> out;
    // The cast is there to reach the log, which is just read.
    for (const auto& line : const_cast<Engine&>(engine).log().history())
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

}  // namespace tw::test
