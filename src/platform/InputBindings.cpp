/*
 * Checks, changes and stores which controls drive each ride action, on top of fixed tables of
 * action, key and pad names. The enum value of an action indexes both its names and its slots, so
 * these orders must agree. bind() and load() check names and reserved keys before they write, and
 * both keep a control in one slot per device at most. actionOf() relies on that when it stops at
 * the first match, and bind() uses it to find the owner a control is taken from.
 */
#include "platform/InputBindings.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace tw {

namespace {

struct ActionNames {
    std::string_view name;
    std::string_view label;
};

// Entries are found by position, so they must follow the order of RideAction. A `name` goes into
// the saved text, which load() cuts at spaces, '=' and ',', so it must contain none of these; a
// `label` is only shown and may, as "STEER LEFT" does.
constexpr ActionNames kActionNames[kRideActionCount] = {
    {"throttle", "THROTTLE"},   {"brake", "BRAKE"},   {"steerLeft", "STEER LEFT"}, {"steerRight", "STEER RIGHT"},
    {"handBrake", "HAND BRAKE"}, {"boost", "BOOST"}, {"camera", "CAMERA"},        {"reset", "RESET"},
    {"pause", "PAUSE"},
};

constexpr std::string_view kNamedKeys[] = {
    "Escape", "PageUp",   "PageDown",  "LeftShift",  "RightShift", "LeftCtrl",   "RightCtrl",    "LeftAlt",
    "RightAlt", "Space",  "Up",        "Down",       "Left",       "Right",      "Return",       "Tab",
    "Backspace", "Insert", "Delete",   "Home",       "End",        "Comma",      "Period",       "Slash",
    "Semicolon", "Quote", "LeftBracket", "RightBracket", "Backslash", "Minus",   "Equals",       "Backquote",
    "KeypadEnter", "KeypadPlus", "KeypadMinus",
};

constexpr std::string_view kPadControls[] = {
    "A",          "B",           "X",           "Y",           "Back",          "Start",         "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DpadUp",    "DpadDown",      "DpadLeft",      "DpadRight",
    "LeftTrigger", "RightTrigger", "LeftStickLeft", "LeftStickRight", "LeftStickUp", "LeftStickDown",
    "RightStickLeft", "RightStickRight", "RightStickUp", "RightStickDown",
};

struct Reserved {
    std::string_view key;
    std::string_view use;
};

// These are valid key names too, so isKeyName() accepts "R", and bind() and load() look here
// separately. Each `use` must read on from the key: "R restarts the level and cannot be bound".
constexpr Reserved kReservedKeys[] = {
    {"R", "restarts the level"},          {"E", "switches the police lights"},
    {"PageUp", "shifts up a gear"},       {"PageDown", "shifts down a gear"},
    {"F1", "opens the developer panel"},  {"F2", "saves a screenshot in the browser"},
    {"F11", "switches full screen"},
};

/// "A".."Z", "0".."9", "F1".."F12", "Keypad0".."Keypad9".
bool isGeneratedKeyName(std::string_view name) {
    if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
    auto number = [](std::string_view digits, int low, int high) {
        // The two-digit limit also keeps `n` from overflowing. Refusing a leading zero gives each
        // key a single spelling: "F1" passes, "F01" does not.
        if (digits.empty() || digits.size() > 2 || digits[0] == '0') return false;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            // For "F12", n goes 1, then 1 * 10 + 2 = 12, the highest allowed; "F13" ends at 13 and
            // fails the range.
            n = n * 10 + (c - '0');
        }
        return n >= low && n <= high;
    };
    // A lone "F" never gets here, as the single-character test above has already taken it for the
    // letter.
    if (name[0] == 'F') return number(name.substr(1), 1, 12);
    constexpr std::string_view keypad = "Keypad";
    return name.size() == keypad.size() + 1 && name.substr(0, keypad.size()) == keypad && name.back() >= '0' &&
           name.back() <= '9';
}

std::string shown(InputDevice device, std::string_view control) {
    return std::string(device == InputDevice::keyboard ? "key " : "pad ") + std::string(control);
}

size_t index(RideAction action) { return static_cast<size_t>(action); }

// Empty parts are dropped, so doubled or trailing separators vanish: "Up," gives one part, "Up,-"
// two. The parts are views into `text` and live only as long as its characters do.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        size_t at = text.find(separator);
        std::string_view part = text.substr(0, at);
        if (!part.empty()) parts.push_back(part);
        // Without this stop the last part would loop forever, since npos + 1 wraps to 0 and
        // removes nothing.
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return parts;
}

}  // namespace

std::string_view rideActionName(RideAction action) { return kActionNames[index(action)].name; }

std::string_view rideActionLabel(RideAction action) { return kActionNames[index(action)].label; }

std::optional<RideAction> parseRideAction(std::string_view name) {
    for (RideAction a : kRideActions)
        if (rideActionName(a) == name) return a;
    return std::nullopt;
}

std::string_view inputDeviceName(InputDevice device) { return device == InputDevice::keyboard ? "key" : "pad"; }

std::optional<InputDevice> parseInputDevice(std::string_view name) {
    if (name == "key") return InputDevice::keyboard;
    if (name == "pad") return InputDevice::pad;
    return std::nullopt;
}

bool isKeyName(std::string_view name) {
    return isGeneratedKeyName(name) || std::find(std::begin(kNamedKeys), std::end(kNamedKeys), name) != std::end(kNamedKeys);
}

bool isPadControlName(std::string_view name) {
    return std::find(std::begin(kPadControls), std::end(kPadControls), name) != std::end(kPadControls);
}

std::optional<std::string_view> reservedKeyUse(std::string_view key) {
    for (const Reserved& r : kReservedKeys)
        if (r.key == key) return r.use;
    return std::nullopt;
}

InputBindings::InputBindings() : keys_(defaults(InputDevice::keyboard)), pad_(defaults(InputDevice::pad)) {}

// Written without the checks of bind() and load(), so a change here must itself avoid reserved
// keys, unknown names and a control used twice on one device. Otherwise load() would refuse what
// save() writes for the default layout.
InputBindings::Table InputBindings::defaults(InputDevice device) {
    Table t;
    // Leaving out `second` makes the second slot an empty string, which counts as unbound.
    auto set = [&t](RideAction a, std::string first, std::string second = {}) { t[index(a)] = {std::move(first), std::move(second)}; };
    if (device == InputDevice::keyboard) {
        set(RideAction::throttle, "Up", "W");
        set(RideAction::brake, "Down", "S");
        set(RideAction::steerLeft, "Left", "A");
        set(RideAction::steerRight, "Right", "D");
        set(RideAction::handBrake, "Space");
        set(RideAction::boost, "LeftShift", "RightShift");
        set(RideAction::camera, "C");
        set(RideAction::reset, "G");
        set(RideAction::pause, "Escape", "P");
    } else {
        set(RideAction::throttle, "RightTrigger", "LeftStickUp");
        set(RideAction::brake, "LeftTrigger", "LeftStickDown");
        set(RideAction::steerLeft, "LeftStickLeft");
        set(RideAction::steerRight, "LeftStickRight");
        set(RideAction::handBrake, "A");
        set(RideAction::boost, "B", "RightShoulder");
        set(RideAction::camera, "Y");
        set(RideAction::reset, "Back");
        set(RideAction::pause, "Start");
    }
    return t;
}

const InputBindings::Slots& InputBindings::slots(RideAction action, InputDevice device) const {
    return table(device)[index(action)];
}

std::optional<RideAction> InputBindings::actionOf(InputDevice device, std::string_view control) const {
    // Empty slots hold "", so without this an empty name would match the first action that has a
    // free slot.
    if (control.empty()) return std::nullopt;
    for (RideAction a : kRideActions) {
        const Slots& s = slots(a, device);
        if (std::find(s.begin(), s.end(), control) != s.end()) return a;
    }
    return std::nullopt;
}

// From the default keys, binding "S" to throttle's slot 0 displaces "Up": brake goes from Down,S
// to Down,Up and throttle becomes S,W. The message reads "THROTTLE: key S (was BRAKE's; BRAKE now
// has key Up)".
InputBindings::Change InputBindings::bind(RideAction action, InputDevice device, int slot, std::string_view control) {
    assert(slot >= 0 && slot < kBindingSlots);
    const bool known = device == InputDevice::keyboard ? isKeyName(control) : isPadControlName(control);
    if (!known) return {false, "\"" + std::string(control) + "\" is not a " + (device == InputDevice::keyboard ? "key" : "pad control") + " the game knows"};
    if (device == InputDevice::keyboard) {
        if (auto use = reservedKeyUse(control)) return {false, std::string(control) + " " + std::string(*use) + " and cannot be bound"};
    }
    Slots& target = table(device)[index(action)];
    std::string label = std::string(rideActionLabel(action)) + ": " + shown(device, control);
    if (target[static_cast<size_t>(slot)] == control) return {true, label};
    // A copy, because the slot is overwritten below while the message still needs the old control.
    std::string displaced = target[static_cast<size_t>(slot)];
    // Looked up before the slot is written; afterwards the search could find the new place instead
    // of the old owner.
    std::optional<RideAction> owner = actionOf(device, control);
    if (owner) {
        // The control trades places with the one it displaces, so the old action keeps as many controls.
        Slots& from = table(device)[index(*owner)];
        // If the displaced slot was empty, this writes "" and the old owner simply loses a
        // control. When the owner is `action` itself, its two slots trade places.
        std::replace(from.begin(), from.end(), std::string(control), displaced);
    }
    target[static_cast<size_t>(slot)] = std::string(control);
    if (!owner || *owner == action) return {true, label};
    std::string ownerLabel(rideActionLabel(*owner));
    label += " (was " + ownerLabel + "'s; " + ownerLabel;
    label += displaced.empty() ? " has one control less)" : " now has " + shown(device, displaced) + ")";
    return {true, label};
}

// Nothing is handed on, and an action may end up with no control at all on the device.
void InputBindings::clear(RideAction action, InputDevice device, int slot) {
    assert(slot >= 0 && slot < kBindingSlots);
    table(device)[index(action)][static_cast<size_t>(slot)].clear();
}

void InputBindings::reset(InputDevice device) { table(device) = defaults(device); }

std::string InputBindings::save(InputDevice device) const {
    std::string out;
    for (RideAction a : kRideActions) {
        if (!out.empty()) out += ' ';
        out += std::string(rideActionName(a)) + "=";
        const Slots& s = slots(a, device);
        // The "-" is needed because split() drops empty parts: a bare "C," would come back as one
        // control and fail load()'s count of two.
        for (size_t i = 0; i < s.size(); ++i) out += (i ? "," : "") + (s[i].empty() ? std::string("-") : s[i]);
    }
    return out;
}

// Entries may come in any order, but each action must appear exactly once. The error returns use
// the comma operator: they assign `error`, then return false. On success `error` keeps its old
// text.
bool InputBindings::load(InputDevice device, std::string_view text, std::string& error) {
    // Built aside and checked whole, so a damaged table changes nothing.
    Table read;
    std::array<bool, kRideActionCount> seen{};
    // Views into `text`, which outlives them here. One list spans all actions, so a repeat is
    // caught within an action as well as between two.
    std::vector<std::string_view> used;
    for (std::string_view entry : split(text, ' ')) {
        size_t eq = entry.find('=');
        auto action = eq == std::string_view::npos ? std::nullopt : parseRideAction(entry.substr(0, eq));
        if (!action) return error = "\"" + std::string(entry) + "\" names no ride action", false;
        if (seen[index(*action)]) return error = std::string(rideActionName(*action)) + " is listed twice", false;
        seen[index(*action)] = true;
        std::vector<std::string_view> controls = split(entry.substr(eq + 1), ',');
        if (controls.size() != kBindingSlots) return error = "\"" + std::string(entry) + "\" needs two slots", false;
        for (size_t i = 0; i < controls.size(); ++i) {
            std::string_view c = controls[i];
            // Skipped before the duplicate check, so any number of slots may be empty; the slot in
            // `read` is already "".
            if (c == "-") continue;
            bool known = device == InputDevice::keyboard ? isKeyName(c) && !reservedKeyUse(c) : isPadControlName(c);
            if (!known) return error = "\"" + std::string(c) + "\" cannot be bound", false;
            if (std::find(used.begin(), used.end(), c) != used.end()) return error = std::string(c) + " is bound twice", false;
            used.push_back(c);
            read[index(*action)][i] = std::string(c);
        }
    }
    // This also refuses empty text, which yields no entries and leaves every flag false.
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) return error = "not every ride action is listed", false;
    table(device) = read;
    return true;
}

}  // namespace tw
