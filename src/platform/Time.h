#pragma once
// Game time. The engine writes it once per frame; components only read it,
// except the global time scale, which game logic sets to freeze or resume play.

namespace tw {

/// Frames per second of game time in headless runs, tests and benchmarks. Fixed, so that
/// a headless run repeats exactly whatever the machine's speed.
constexpr int kHeadlessFrameRate = 60;
/// One headless frame, in seconds.
constexpr float kHeadlessFrame = 1.0f / kHeadlessFrameRate;

struct Time {
    /// Global time scale: 0 freezes physics, clocks and every timed wait; 1 is normal play.
    float timeScale = 1.0f;
    /// Scaled seconds of this step: the frame delta in frame steps, the fixed step in physics steps.
    float deltaTime = 0.0f;
    /// Real seconds of the current frame, unaffected by the time scale.
    float unscaledDeltaTime = 0.0f;
    /// Length of one physics step in scaled seconds.
    float fixedDeltaTime = 1.0f / 50.0f;
    /// Most physics steps one frame may run to catch up; the rest of the backlog is dropped.
    int maxCatchUpSteps = 8;
    /// Scaled seconds since the game started.
    float time = 0.0f;
    /// Real seconds since the game started.
    float unscaledTime = 0.0f;
    /// Scaled seconds since the running scene was loaded.
    float timeSinceLevelLoad = 0.0f;
    /// Frames run since the game started.
    long frameCount = 0;
    /// True while the engine runs physics steps, so deltaTime holds the fixed step.
    bool inFixedStep = false;
};

}  // namespace tw
