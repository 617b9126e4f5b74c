/*
 * Keeps the player's settings in step between the engine, the store and the text shown for them.
 * Each setting travels as one int, a percentage or an index into its choices, and kSettingInfos
 * says which it is and how it is stored. current() reads that int from the engine, apply() puts it
 * there and store() saves it; set() does both for changeSetting() and stepSetting().
 * loadSettings() goes the other way, checking each stored value and applying it without saving.
 * Key bindings are saved apart from these, as one text per device.
 */
#include "progress/Settings.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <span>

#include "platform/Engine.h"
#include "platform/InputMap.h"

namespace tw {

namespace {

/// One choice of a setting: its console name, how the screen shows it, and the int stored for it.
struct Choice {
    // For a setting stored as text this is also the stored value, so after a rename readStored()
    // no longer accepts what was saved under the old name.
    std::string_view name;
    std::string_view shown;
    // Takes part only when the setting is stored as a number.
    int stored;
};

/// A setting is either a percentage within min..max (stepped by `step` on the screen) or one of a
/// list of choices, stored as the choice's name (text) or its number.
struct SettingInfo {
    Setting id;
    std::string_view name;
    std::string_view label;
    std::string_view key;
    // Left empty for a percentage, which is how percent() tells the two kinds apart.
    std::span<const Choice> choices;
    bool storedAsText = false;
    // Only percentages use these, and their step must be above 0 because stepSetting() divides by
    // it.
    int min = 0, max = 100, step = 10;
    /// The default: a percentage, or an index into `choices`.
    int fallback = 100;

    bool percent() const { return choices.empty(); }
};

constexpr Choice kQualities[] = {{"low", "LOW", 0}, {"medium", "MEDIUM", 1}, {"high", "HIGH", 2}};
// The index equals the stored number here, so apply() tests for 1 to mean on. The ghost's list
// runs the other way round, and its case tests for 0.
constexpr Choice kOffOn[] = {{"off", "OFF", 0}, {"on", "ON", 1}};
// Stored as "Ghost.Off": 1 is off.
constexpr Choice kOnOff[] = {{"on", "ON", 0}, {"off", "OFF", 1}};
// The order must match kShadowResolutions, since current() and apply() use one index for both
// lists.
constexpr Choice kShadowSizes[] = {{"512", "512", 512}, {"1024", "1024", 1024}, {"2048", "2048", 2048}};
constexpr Choice kSpeedUnits[] = {{"kmh", "KM/H", 0}, {"mph", "MPH", 1}};
// The bike template's fixed views, in its order, after the chase camera (view 0).
constexpr Choice kCameraViews[] = {{"follow", "FOLLOW", 0}, {"chase", "CHASE", 1}, {"side", "SIDE", 2}, {"front", "FRONT", 3}};

// Rows stand in Setting order because infoOf() indexes by the enum value. The last four numbers
// are min, max, step and fallback; for a choice the fallback is an index, so the shadow detail's 1
// means 1024.
constexpr SettingInfo kSettingInfos[kSettingCount] = {
    {Setting::masterVolume, "masterVolume", "MASTER VOLUME", settingkeys::MasterVolume, {}, false, 0, 100, 10, 100},
    {Setting::effectsVolume, "effectsVolume", "EFFECTS VOLUME", settingkeys::EffectsVolume, {}, false, 0, 100, 10, 100},
    {Setting::musicVolume, "musicVolume", "MUSIC VOLUME", settingkeys::MusicVolume, {}, false, 0, 100, 10, 100},
    // Low is the cheapest level: the one for two cores of a software renderer.
    {Setting::quality, "quality", "QUALITY", settingkeys::Quality, kQualities, true, 0, 0, 0, 0},
    {Setting::shadows, "shadows", "SHADOWS", settingkeys::Shadows, kOffOn, false, 0, 0, 0, 0},
    {Setting::shadowResolution, "shadowResolution", "SHADOW DETAIL", settingkeys::ShadowResolution, kShadowSizes, false, 0, 0, 0, 1},
    {Setting::particles, "particles", "PARTICLES", settingkeys::Particles, {}, false, 25, 100, 25, 100},
    {Setting::renderScale, "renderScale", "RENDER SCALE", settingkeys::RenderScale, {}, false, 50, 100, 10, 100},
    {Setting::speedUnits, "speedUnits", "SPEED UNITS", settingkeys::SpeedUnits, kSpeedUnits, true, 0, 0, 0, 0},
    {Setting::cameraView, "cameraView", "CAMERA VIEW", settingkeys::CameraView, kCameraViews, true, 0, 0, 0, 0},
    {Setting::ghost, "ghost", "GHOST", settingkeys::GhostOff, kOnOff, false, 0, 0, 0, 0},
    {Setting::touchSize, "touchSize", "TOUCH CONTROLS SIZE", settingkeys::TouchSize, {}, false, 70, 130, 10, 100},
    {Setting::leftHanded, "leftHanded", "LEFT-HANDED CONTROLS", settingkeys::LeftHanded, kOffOn, false, 0, 0, 0, 0},
    {Setting::pauseOnFocusLoss, "pauseOnFocusLoss", "PAUSE ON FOCUS LOSS", settingkeys::PauseOnFocusLoss, kOffOn, false, 0, 0, 0, 1},
};

const SettingInfo& infoOf(Setting setting) {
    const SettingInfo& s = kSettingInfos[static_cast<size_t>(setting)];
    assert(s.id == setting && "kSettingInfos is in Setting order");
    return s;
}

// Rounds because a float share can come out just under its whole percentage. An infinite or NaN
// share reads as 100, since lround gives no usable result for it.
int percentOf(float share) { return std::isfinite(share) ? static_cast<int>(std::lround(share * 100.0f)) : 100; }

template <class T, size_t N>
int indexIn(const T (&values)[N], T value) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == value) return static_cast<int>(i);
    // A value missing from the list reads as the first entry, so callers get a valid index either
    // way.
    return 0;
}

// Index for index the same levels as kQualities; reordering one alone would make a choice apply a
// different level.
constexpr RenderQuality kQualityOrder[] = {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High};

/// The setting as the engine holds it: a percentage, or an index into its choices.
int current(const Engine& engine, Setting setting) {
    const PlayerSettings& p = engine.playerSettings();
    const RenderSettings& r = engine.renderSettings();
    switch (setting) {
        case Setting::masterVolume: return percentOf(p.masterVolume);
        case Setting::effectsVolume: return percentOf(p.effectsVolume);
        case Setting::musicVolume: return percentOf(p.musicVolume);
        case Setting::quality: return indexIn(kQualityOrder, r.quality);
        // Asked through shadowsOn() and not the `shadows` field, which holds no value after a
        // quality change.
        case Setting::shadows: return r.shadowsOn() ? 1 : 0;
        case Setting::shadowResolution: return indexIn(kShadowResolutions, r.shadowSize());
        case Setting::particles: return percentOf(r.particles());
        case Setting::renderScale: return percentOf(r.scale());
        case Setting::speedUnits: return p.speedUnit == SpeedUnit::mph ? 1 : 0;
        // Clamped because settingValue() and shownSettingValue() use the result as an index into
        // the choices.
        case Setting::cameraView: return std::clamp(p.cameraView, 0, static_cast<int>(std::size(kCameraViews)) - 1);
        case Setting::ghost: return p.ghost ? 0 : 1;
        case Setting::touchSize: return percentOf(p.touchScale);
        case Setting::leftHanded: return p.leftHanded ? 1 : 0;
        case Setting::pauseOnFocusLoss: return p.pauseOnFocusLoss ? 1 : 0;
    }
    return 0;
}

/// Puts a percentage or a choice's index into the engine.
void apply(Engine& engine, Setting setting, int v) {
    PlayerSettings& p = engine.playerSettings();
    RenderSettings& r = engine.renderSettings();
    // Meant for the percentage cases, where 70 becomes 0.7; for a choice `v` is an index and this
    // goes unused.
    const float share = static_cast<float>(v) / 100.0f;
    switch (setting) {
        case Setting::masterVolume: p.masterVolume = share; break;
        case Setting::effectsVolume: p.effectsVolume = share; break;
        case Setting::musicVolume: p.musicVolume = share; break;
        case Setting::quality:
            // A level chosen is the level whole: its own shadows and their detail.
            r.quality = kQualityOrder[static_cast<size_t>(v)];
            // With both overrides cleared, current() reports the shadows of the level itself,
            // which set() then saves.
            r.shadows.reset();
            r.shadowResolution = 0;
            break;
        // Either value fills the field, so a chosen "off" stays distinct from no choice at all.
        case Setting::shadows: r.shadows = v == 1; break;
        case Setting::shadowResolution: r.shadowResolution = kShadowResolutions[static_cast<size_t>(v)]; break;
        case Setting::particles: r.particleDensity = share; break;
        case Setting::renderScale: r.renderScale = share; break;
        case Setting::speedUnits: p.speedUnit = v == 1 ? SpeedUnit::mph : SpeedUnit::kmh; break;
        case Setting::cameraView: p.cameraView = v; break;
        case Setting::ghost: p.ghost = v == 0; break;
        case Setting::touchSize: p.touchScale = share; break;
        case Setting::leftHanded: p.leftHanded = v == 1; break;
        case Setting::pauseOnFocusLoss: p.pauseOnFocusLoss = v == 1; break;
    }
    ++p.revision;
}

// `v` must be a percentage or a valid index, as it is used to index the choices directly. Index 2
// is stored as 2048 for the shadow detail and as "high" for the quality, while a volume of 70 is
// stored as 70.
void store(Engine& engine, Setting setting, int v) {
    const SettingInfo& s = infoOf(setting);
    SettingsStore& st = engine.store();
    if (s.percent()) st.setInt(s.key, v);
    else if (s.storedAsText) st.setString(s.key, s.choices[static_cast<size_t>(v)].name);
    else st.setInt(s.key, s.choices[static_cast<size_t>(v)].stored);
}

// The engine comes first, because the shadow values saved after a quality change are read back
// from it.
void set(Engine& engine, Setting setting, int v) {
    apply(engine, setting, v);
    store(engine, setting, v);
    if (setting == Setting::quality) {
        // What the level draws is now the player's choice too, so a later start draws the same.
        store(engine, Setting::shadows, current(engine, Setting::shadows));
        store(engine, Setting::shadowResolution, current(engine, Setting::shadowResolution));
    }
}

// The whole text must be the number: "70" passes, while "70%", "7.5", "+70", a leading space, an
// empty text and a number too large for an int all give nothing.
std::optional<int> wholeNumber(std::string_view text) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string choiceList(const SettingInfo& s) {
    std::string out;
    for (const Choice& c : s.choices) out += (out.empty() ? "" : ", ") + std::string(c.name);
    return out;
}

std::string range(const SettingInfo& s) { return std::to_string(s.min) + " to " + std::to_string(s.max); }

/// The stored value of `s`, checked: a percentage or a choice's index; the log line's reason when bad.
std::optional<int> readStored(const SettingsStore& st, const SettingInfo& s, std::string& shown) {
    const std::string text = st.getString(s.key);
    // An empty text counts as no text, and the value is then read as a number.
    const bool isText = !text.empty();
    // Filled before any check, because the caller logs it when the value is refused; the quotes
    // mark a text.
    shown = isText ? "\"" + text + "\"" : std::to_string(st.getInt(s.key));
    // A text where a number belongs, or the other way round, is as wrong as a value out of range.
    if (s.storedAsText != isText) return std::nullopt;
    if (s.percent()) {
        int v = st.getInt(s.key);
        if (v < s.min || v > s.max) return std::nullopt;
        return v;
    }
    for (size_t i = 0; i < s.choices.size(); ++i) {
        const Choice& c = s.choices[i];
        // Returns the position and not the stored number, so a shadow detail stored as 1024 comes
        // back as 1.
        if (s.storedAsText ? c.name == text : c.stored == st.getInt(s.key)) return static_cast<int>(i);
    }
    return std::nullopt;
}

void loadBindings(Engine& engine, InputDevice device, std::string_view key) {
    SettingsStore& st = engine.store();
    // Without a saved layout the bindings stay as they are.
    if (!st.hasKey(key)) return;
    std::string error;
    InputBindings& bindings = engine.input().bindings();
    if (bindings.load(device, st.getString(key), error)) return;
    // Puts the whole device back to its default layout. The unreadable text stays in the store
    // until rebind() or resetBindings() writes over it.
    bindings.reset(device);
    engine.log().error("settings: " + std::string(key) + " cannot be read (" + error + "); using the game's own " +
                       (device == InputDevice::keyboard ? "keys" : "pad layout"));
}

}  // namespace

std::string_view settingName(Setting setting) { return infoOf(setting).name; }

std::string_view settingLabel(Setting setting) { return infoOf(setting).label; }

std::string_view settingKey(Setting setting) { return infoOf(setting).key; }

// Matches the console name exactly, including case; the label on the screen is not accepted.
std::optional<Setting> parseSetting(std::string_view name) {
    for (const SettingInfo& s : kSettingInfos)
        if (s.name == name) return s.id;
    return std::nullopt;
}

// Gives the form changeSetting() reads, a bare number or a choice's console name, unlike the text
// for the screen.
std::string settingValue(const Engine& engine, Setting setting) {
    const SettingInfo& s = infoOf(setting);
    int v = current(engine, setting);
    return s.percent() ? std::to_string(v) : std::string(s.choices[static_cast<size_t>(v)].name);
}

std::string shownSettingValue(const Engine& engine, Setting setting) {
    const SettingInfo& s = infoOf(setting);
    int v = current(engine, setting);
    return s.percent() ? std::to_string(v) + "%" : std::string(s.choices[static_cast<size_t>(v)].shown);
}

// Returns nothing on success and the message to show on failure, in which case neither the engine
// nor the store has changed.
std::optional<std::string> changeSetting(Engine& engine, Setting setting, std::string_view value) {
    const SettingInfo& s = infoOf(setting);
    if (s.percent()) {
        auto v = wholeNumber(value);
        // Any whole number in range will do, not just the screen's steps: a volume of 55 is
        // accepted.
        if (!v || *v < s.min || *v > s.max)
            return std::string(s.name) + " takes a whole number from " + range(s) + ", not \"" + std::string(value) + "\"";
        set(engine, setting, *v);
        return std::nullopt;
    }
    for (size_t i = 0; i < s.choices.size(); ++i) {
        if (s.choices[i].name != value) continue;
        set(engine, setting, static_cast<int>(i));
        return std::nullopt;
    }
    return std::string(s.name) + " takes " + choiceList(s) + ", not \"" + std::string(value) + "\"";
}

// A direction above 0 steps up and any other value steps down. Choices stop at either end of their
// list instead of wrapping round.
void stepSetting(Engine& engine, Setting setting, int direction) {
    const SettingInfo& s = infoOf(setting);
    const int now = current(engine, setting);
    int next = now;
    if (s.percent()) {
        // From a value between two steps (the command line's 0.75 render scale), the next step in that direction.
        int stepped = direction > 0 ? (now / s.step + 1) * s.step : ((now + s.step - 1) / s.step - 1) * s.step;
        // With a step of 10, 75 goes up to (7 + 1) * 10 = 80 and down to (84 / 10 - 1) * 10 = 70,
        // while 70 goes down to (79 / 10 - 1) * 10 = 60.
        next = std::clamp(stepped, s.min, s.max);
    } else {
        next = std::clamp(now + (direction > 0 ? 1 : -1), 0, static_cast<int>(s.choices.size()) - 1);
    }
    // At an end nothing is applied or stored. For the quality this also matters because applying
    // the same level again would drop the player's own shadow choices.
    if (next != now) set(engine, setting, next);
}

InputBindings::Change rebind(Engine& engine, RideAction action, InputDevice device, int slot, std::string_view control) {
    InputBindings& bindings = engine.input().bindings();
    InputBindings::Change change = bindings.bind(action, device, slot, control);
    // A refused change goes back to the caller before anything is saved or refreshed.
    if (!change.done) return change;
    engine.store().setString(device == InputDevice::keyboard ? settingkeys::Keys : settingkeys::Pad, bindings.save(device));
    // A control held across the change now drives its new action.
    refreshRideInputs(engine.input());
    // Raised here because bindings do not pass through apply(), which does it for the other
    // settings.
    ++engine.playerSettings().revision;
    return change;
}

void resetBindings(Engine& engine) {
    InputBindings& bindings = engine.input().bindings();
    for (InputDevice device : {InputDevice::keyboard, InputDevice::pad}) {
        bindings.reset(device);
        // Saves the default layout instead of removing the key, so a later load finds a layout to
        // read.
        engine.store().setString(device == InputDevice::keyboard ? settingkeys::Keys : settingkeys::Pad, bindings.save(device));
    }
    // Done once both devices are reset, so the inputs are refreshed against the complete new
    // layout.
    refreshRideInputs(engine.input());
    ++engine.playerSettings().revision;
}

void loadSettings(Engine& engine) {
    const SettingsStore& st = engine.store();
    // In Setting order: the quality level before the shadow choices it would otherwise reset.
    for (const SettingInfo& s : kSettingInfos) {
        // A setting never saved keeps what the engine already holds; the fallback is for
        // unreadable values.
        if (!st.hasKey(s.key)) continue;
        std::string shown;
        if (auto v = readStored(st, s, shown)) {
            apply(engine, s.id, *v);
            continue;
        }
        const std::string expected = s.percent() ? "a whole number from " + range(s) : "one of " + choiceList(s);
        // Applied before the message is built, because settingValue() takes the value now in use
        // from the engine. The store keeps the bad value until the setting is next saved.
        apply(engine, s.id, s.fallback);
        engine.log().error("settings: " + std::string(s.key) + " holds " + shown + ", not " + expected + "; using " +
                           settingValue(engine, s.id));
    }
    loadBindings(engine, InputDevice::keyboard, settingkeys::Keys);
    loadBindings(engine, InputDevice::pad, settingkeys::Pad);
}

}  // namespace tw
