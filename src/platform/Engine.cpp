/*
 * Wires the services together and advances the game one frame at a time. frame() updates the
 * clock, runs the current scene's steps if there is one, then clears the input edges and applies a
 * pending scene change, so scene code sees this frame's input and is not swapped out midway.
 */
#include "platform/Engine.h"

#include <cassert>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace tw {

Engine::Engine(std::string assetDir, std::unique_ptr<SettingsStore> store, std::unique_ptr<AppServices> app)
    : assetDir_(std::move(assetDir)), store_(std::move(store)), app_(std::move(app)), templates_(*this), scenes_(*this) {
    assert(store_ && app_);
    // log_ is declared before app_ and so destroyed after it, which keeps this pointer valid.
    app_->setLog(&log_);
}

Engine::~Engine() = default;

// Each volume is clamped before multiplying: 0.5 and 0.5 give 0.25.
float Engine::listenerGain() const { return clamp01(listenerVolume) * clamp01(playerSettings_.masterVolume); }

void Engine::frame(float realSeconds) {
    Time& t = time_;
    t.unscaledDeltaTime = realSeconds;
    t.unscaledTime += realSeconds;
    float scaled = realSeconds * t.timeScale;
    t.deltaTime = scaled;
    t.time += scaled;
    t.timeSinceLevelLoad += scaled;
    ++t.frameCount;
    gui_.beginFrame();

    Scene* s = scene();
    if (s) {
        s->runStarts();
        fixedAccumulator_ += scaled;
        int steps = 0;
        // With a fixed step of 0.02, 0.05 accumulated seconds run two steps and carry about 0.01
        // over.
        while (fixedAccumulator_ >= t.fixedDeltaTime && steps < t.maxCatchUpSteps) {
            t.inFixedStep = true;
            t.deltaTime = t.fixedDeltaTime;
            s->fixedStep(t.fixedDeltaTime);
            fixedAccumulator_ -= t.fixedDeltaTime;
            ++steps;
        }
        // A long stall drops the backlog instead of spiralling into ever longer frames.
        if (steps == t.maxCatchUpSteps && fixedAccumulator_ > t.fixedDeltaTime) fixedAccumulator_ = 0.0f;
        t.inFixedStep = false;
        t.deltaTime = scaled;
        // Gives components added during the physics steps their start() before the frame step.
        s->runStarts();
        s->frameStep();
        s->lateStep();
        if (onRender) onRender(*s);
        s->endOfFrame();
    }
    input_.endFrame();
    scenes_.applyPending();
}

}  // namespace tw
