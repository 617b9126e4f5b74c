/*
 * Adds the console commands that show and change player settings, ride bindings, pad input, window
 * focus and volumes. Each handler cuts its words from the rest of the line, checks them, and
 * passes the change to the engine or the settings functions; a bad argument is thrown as a
 * runtime_error before anything is changed here. The handlers hold the console and engine by
 * reference, so both must outlive the registered commands.
 */
#include "app/SettingsCommands.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/Console.h"
#include "platform/Engine.h"
#include "platform/InputMap.h"
#include "progress/Settings.h"

namespace tw {

namespace {

// Splits off the first word and returns it with the remainder, whose leading spaces are dropped: "
// throttle key 0 W" gives "throttle" and "key 0 W". Both are views into the caller's text and live
// only as long as it does. Without a second word the remainder is empty. Only spaces separate; a
// tab stays part of a word.
std::pair<std::string_view, std::string_view> word(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    size_t space = s.find(' ');
    if (space == std::string_view::npos) return {s, {}};
    std::string_view rest = s.substr(space);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return {s.substr(0, space), rest};
}

std::string shownNumber(float v) {
    char buf[32];
    // Writes the shortest text that reads back as the same float, so 0.8f shows as 0.8. No
    // terminating zero is written, which is why the string is built up to r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string slotsText(const InputBindings::Slots& slots) {
    std::string out;
    // An empty slot becomes "-", so the text is non-empty after the first slot and the comma test
    // holds: slots "W" and "" give "W,-".
    for (const std::string& s : slots) out += (out.empty() ? "" : ",") + (s.empty() ? std::string("-") : s);
    return out;
}

void listBindings(Console& console, const Engine& engine) {
    const InputBindings& b = engine.input().bindings();
    for (RideAction a : kRideActions)
        console.print(std::string(rideActionName(a)) + " = key " + slotsText(b.keys(a)) + " pad " + slotsText(b.pad(a)));
}

void setting(Console& console, Engine& engine, std::string_view rest) {
    auto [name, value] = word(rest);
    auto which = parseSetting(name);
    if (!which) throw std::runtime_error("no setting named \"" + std::string(name) + "\" (settings lists them)");
    // With no value the command only prints. After a change the value is read back from the
    // engine, so the line shows what is now in force, not what was typed.
    if (!value.empty()) {
        if (auto problem = changeSetting(engine, *which, value)) throw std::runtime_error(*problem);
    }
    console.print(std::string(name) + " = " + settingValue(engine, *which));
}

void bind(Console& console, Engine& engine, std::string_view rest) {
    if (rest == "reset") {
        resetBindings(engine);
        return console.print("bind: keys and pad back to the game's own layout");
    }
    auto [actionName, afterAction] = word(rest);
    auto [deviceName, afterDevice] = word(afterAction);
    // The last split leaves everything after the slot as the control, so a control name may
    // contain spaces.
    auto [slotText, control] = word(afterDevice);
    auto action = parseRideAction(actionName);
    auto device = parseInputDevice(deviceName);
    const bool slotOk = slotText == "0" || slotText == "1";
    if (!action || !device || !slotOk || control.empty())
        throw std::runtime_error("bind needs ACTION key|pad 0|1 NAME (throttle key 0 W), or reset");
    // The slot text is known to be "0" or "1" by now, so anything but "1" means slot 0. The
    // message of the change serves both as the error and as the printed result.
    InputBindings::Change change = rebind(engine, *action, *device, slotText == "1" ? 1 : 0, control);
    if (!change.done) throw std::runtime_error(change.message);
    console.print("bind: " + change.message);
}

void pad(Engine& engine, std::string_view rest) {
    auto [name, value] = word(rest);
    if (!isPadControlName(name)) throw std::runtime_error("no pad control named \"" + std::string(name) + "\"");
    float v = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The whole text must be the number, so "0.5x" is refused, and so is a missing value.
    // from_chars also accepts "nan", which would pass both range comparisons; isfinite stops it.
    if (ec != std::errc() || ptr != value.data() + value.size() || !std::isfinite(v) || v < 0 || v > 1)
        throw std::runtime_error("pad needs NAME and how far it is pushed, 0 to 1");
    pressPad(engine.input(), name, v);
}

void focus(Engine& engine, std::string_view rest) {
    if (rest != "lost" && rest != "gained") throw std::runtime_error("focus needs lost|gained");
    const bool focused = rest == "gained";
    // As the window does: whatever was held when the focus went would never see its release.
    if (!focused) engine.input().releaseAll();
    engine.input().setFocused(focused);
}

void audio(Console& console, const Engine& engine) {
    const PlayerSettings& p = engine.playerSettings();
    console.print("listenerGain = " + shownNumber(engine.listenerGain()));
    console.print("effectsVolume = " + shownNumber(p.effectsVolume));
    console.print("musicVolume = " + shownNumber(p.musicVolume));
}

}  // namespace

void addSettingsCommands(Console& console, Engine& engine) {
    console.addCommand("settings", "settings", "prints every setting as NAME = VALUE", [&console, &engine](std::string_view) {
        // The cast relies on the Setting values running from 0 to kSettingCount - 1 without gaps.
        for (int i = 0; i < kSettingCount; ++i) {
            auto s = static_cast<Setting>(i);
            console.print(std::string(settingName(s)) + " = " + settingValue(engine, s));
        }
    });
    console.addCommand("setting", "setting NAME [VALUE]", "prints a setting, or changes it (stored and applied at once)",
                       [&console, &engine](std::string_view rest) { setting(console, engine, rest); });
    console.addCommand("bind", "bind ACTION key|pad 0|1 NAME | reset",
                       "puts a key or pad control into a ride action's slot; a control of another action trades places",
                       [&console, &engine](std::string_view rest) { bind(console, engine, rest); });
    console.addCommand("bindings", "bindings", "prints every ride action's keys and pad controls",
                       [&console, &engine](std::string_view) { listBindings(console, engine); });
    console.addCommand("pad", "pad NAME VALUE", "pushes a game-pad control (A, Start, RightTrigger, LeftStickLeft, ...) 0 to 1",
                       [&engine](std::string_view rest) { pad(engine, rest); });
    console.addCommand("focus", "focus lost|gained", "the window loses or gains the player's focus",
                       [&engine](std::string_view rest) { focus(engine, rest); });
    console.addCommand("audio", "audio", "prints the listener's gain and the effects and music volumes the sound device applies",
                       [&console, &engine](std::string_view) { audio(console, engine); });
}

}  // namespace tw
