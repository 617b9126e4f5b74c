#pragma once
// What the player chose on the settings screen, as the engine's devices and
// the game read it. The settings module (src/progress/Settings) fills it
// from the store at start-up, checks every value, and changes it (and the
// store) when the player does; nobody looks a setting up in the store while
// riding. `revision` grows with every change, so whatever shapes itself
// from a setting (the dashboard's unit, the touch controls' layout) redoes
// that only when it moved. Graphics live in RenderSettings and the key and
// pad bindings in Input, beside what they steer.

namespace tw {

enum class SpeedUnit { kmh, mph };

struct PlayerSettings {
    /// 0..1 each. The listener hears master x the pause rule's listener volume; effects scale every
    /// sound source, music the scene's Music.
    float masterVolume = 1.0f;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    /// How the dashboard and the showroom cards show speed.
    SpeedUnit speedUnit = SpeedUnit::kmh;
    /// The view the bike camera starts a ride in: 0 the chase, k >= 1 the bike's fixed view k.
    int cameraView = 0;
    /// A ghost rides the level's best ride beside the bike.
    bool ghost = true;
    /// Size of the on-screen ride controls, 1 as laid out in the scene.
    float touchScale = 1.0f;
    /// The on-screen ride controls mirrored: pedals on the left, steering on the right.
    bool leftHanded = false;
    /// The window losing the focus pauses a ride, as the pause button does.
    bool pauseOnFocusLoss = true;

    /// Grows by one with every change of any setting above (or of the graphics or bindings).
    unsigned revision = 0;
};

}  // namespace tw
