/*
 * Holds input state as named values plus sets of held, went-down and went-up names. Buttons, keys
 * and pad controls share press(), which records an edge only when the held state changes.
 * endFrame() clears the edges but keeps held names and values, so edges must be read before it
 * runs.
 */
#include "platform/Input.h"

namespace tw {

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool isPointerMovementAxis(std::string_view name) { return name == "Mouse X" || name == "Mouse Y"; }

void Input::setAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    // Pointer movement is a distance, not a stick's travel: a fast swipe must not be cut short.
    float clamped = isPointerMovementAxis(name) ? value : clamp(value, -1.0f, 1.0f);
    if (it == axes_.end()) axes_.emplace(std::string(name), clamped);
    else it->second = clamped;
}

// Repeating the same state records nothing. A press and release within one frame leaves the name
// in both edge sets but not in the held set.
void Input::press(NameSet& held, NameSet& down, NameSet& up, std::string_view name, bool isHeld) {
    bool wasHeld = contains(held, name);
    if (isHeld == wasHeld) return;
    if (isHeld) {
        held.emplace(name);
        down.emplace(name);
    } else {
        // The lookup cannot fail, because this branch is reached only when the name was held.
        held.erase(held.find(name));
        up.emplace(name);
    }
}

void Input::setButton(std::string_view name, bool held) { press(buttonsHeld_, buttonsDown_, buttonsUp_, name, held); }

void Input::setKey(std::string_view name, bool held) { press(keysHeld_, keysDown_, keysUp_, name, held); }

bool Input::keyHeldFor(RideAction action) const {
    // Empty entries are skipped, so a blank binding matches no key.
    for (const std::string& k : bindings_.keys(action))
        if (!k.empty() && key(k)) return true;
    return false;
}

// Reads the edge set, so a tap pressed and released within one frame is still seen here, though
// keyHeldFor() misses it.
bool Input::keyDownFor(RideAction action) const {
    for (const std::string& k : bindings_.keys(action))
        if (!k.empty() && keyDown(k)) return true;
    return false;
}

float Input::pad(std::string_view control) const {
    auto it = pad_.find(control);
    return it == pad_.end() ? 0.0f : it->second;
}

void Input::setPad(std::string_view control, float value) {
    float clamped = clamp(value, 0.0f, 1.0f);
    auto it = pad_.find(control);
    if (it == pad_.end()) pad_.emplace(std::string(control), clamped);
    else it->second = clamped;
    // Exactly 0.5 does not count as pressed; 0.51 does.
    press(padHeld_, padDown_, padUp_, control, clamped > 0.5f);
}

void Input::setFocused(bool focused) {
    // Only the change from focused to unfocused sets the mark, and regaining focus in the same
    // frame does not clear it.
    if (focused_ && !focused) lostFocus_ = true;
    focused_ = focused;
}

void Input::releaseAll() {
    for (auto& [name, value] : axes_) value = 0.0f;
    for (auto& [name, value] : pad_) value = 0.0f;
    // Iterates over a copy because press() erases from the held set. Going through press() also
    // records the went-up edges, so readers see an ordinary release.
    for (const auto& name : NameSet(padHeld_)) press(padHeld_, padDown_, padUp_, name, false);
    for (const auto& name : NameSet(buttonsHeld_)) setButton(name, false);
    for (const auto& name : NameSet(keysHeld_)) setKey(name, false);
}

void Input::endFrame() {
    buttonsDown_.clear();
    buttonsUp_.clear();
    keysDown_.clear();
    keysUp_.clear();
    padDown_.clear();
    padUp_.clear();
    lostFocus_ = false;
}

}  // namespace tw
