#pragma once
// The player's settings: for each one its stored key, its choices, its
// default, and how it reaches the engine. The keys are the game's own,
// beside the progress keys, which they never touch. At start-up
// loadSettings() reads them all; a stored value that is not one of the
// choices falls back to the default with a log line and stays in the store
// as it was until the player picks another. A change goes to the store and
// to the engine at once (PlayerSettings, RenderSettings, the bindings), so
// it shows without a restart and nothing reads the store while riding.

#include <optional>
#include <string>
#include <string_view>

#include "platform/InputBindings.h"

namespace tw {

class Engine;

namespace settingkeys {
/// Volumes in percent (int).
inline constexpr std::string_view MasterVolume = "Settings.MasterVolume";
inline constexpr std::string_view EffectsVolume = "Settings.EffectsVolume";
inline constexpr std::string_view MusicVolume = "Settings.MusicVolume";
/// "low", "medium" or "high" (string).
inline constexpr std::string_view Quality = "Settings.Quality";
/// Sun shadows: 1 on, 0 off (int).
inline constexpr std::string_view Shadows = "Settings.Shadows";
/// Texels along the shadow map's side: 512, 1024 or 2048 (int).
inline constexpr std::string_view ShadowResolution = "Settings.ShadowResolution";
/// Particle density and render scale in percent (int).
inline constexpr std::string_view Particles = "Settings.Particles";
inline constexpr std::string_view RenderScale = "Settings.RenderScale";
/// "kmh" or "mph" (string).
inline constexpr std::string_view SpeedUnits = "Settings.SpeedUnits";
/// "follow", "chase", "side" or "front" (string).
inline constexpr std::string_view CameraView = "Settings.CameraView";
/// 1: no ghost rides beside the bike (int). The ghost reads it at the start of a ride; never written
/// means ghosts are shown.
inline constexpr std::string_view GhostOff = "Ghost.Off";
/// Size of the on-screen ride controls in percent (int).
inline constexpr std::string_view TouchSize = "Settings.TouchSize";
/// 1: the on-screen ride controls mirrored for the left hand (int).
inline constexpr std::string_view LeftHanded = "Settings.LeftHanded";
/// 1 (or never written): losing the window's focus pauses a ride; 0: it does not (int).
inline constexpr std::string_view PauseOnFocusLoss = "Settings.PauseOnFocusLoss";
/// The key and pad bindings, one text each (InputBindings::save()).
inline constexpr std::string_view Keys = "Settings.Keys";
inline constexpr std::string_view Pad = "Settings.Pad";
}  // namespace settingkeys

enum class Setting {
    masterVolume,
    effectsVolume,
    musicVolume,
    quality,
    shadows,
    shadowResolution,
    particles,
    renderScale,
    speedUnits,
    cameraView,
    ghost,
    touchSize,
    leftHanded,
    pauseOnFocusLoss,
};
inline constexpr int kSettingCount = 14;

/// "masterVolume", "quality", ...: the console's name.
std::string_view settingName(Setting setting);
std::optional<Setting> parseSetting(std::string_view name);
/// "MASTER VOLUME": as the settings screen shows it.
std::string_view settingLabel(Setting setting);
/// The stored key.
std::string_view settingKey(Setting setting);

/// The value as the console writes it: "80", "low", "on", "kmh".
std::string settingValue(const Engine& engine, Setting setting);
/// The value as the settings screen shows it: "80%", "LOW", "ON", "KM/H".
std::string shownSettingValue(const Engine& engine, Setting setting);
/// Sets a setting from its console form, stores it and applies it at once; the reason when `value`
/// is not one of its choices (nothing changes then).
std::optional<std::string> changeSetting(Engine& engine, Setting setting, std::string_view value);
/// The next (+1) or previous (-1) choice, stored and applied; the first and last choices stay put.
void stepSetting(Engine& engine, Setting setting, int direction);

/// Rebinds a ride action (InputBindings::bind), stores the table and applies it; the player's message.
InputBindings::Change rebind(Engine& engine, RideAction action, InputDevice device, int slot, std::string_view control);
/// Both tables back to the game's own layout, stored and applied.
void resetBindings(Engine& engine);

/// Reads every stored setting and both binding tables into the engine; settings never stored keep
/// what the engine holds (the defaults, or the graphics the command line asked for).
void loadSettings(Engine& engine);

}  // namespace tw
