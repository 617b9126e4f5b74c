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

void Input::press(NameSet& held, NameSet& down, NameSet& up, std::string_view name, bool isHeld) {
    bool wasHeld = contains(held, name);
    if (isHeld == wasHeld) return;
    if (isHeld) {
        held.emplace(name);
        down.emplace(name);
    } else {
        held.erase(held.find(name));
        up.emplace(name);
    }
}

void Input::setButton(std::string_view name, bool held) { press(buttonsHeld_, buttonsDown_, buttonsUp_, name, held); }

void Input::setKey(std::string_view name, bool held) { press(keysHeld_, keysDown_, keysUp_, name, held); }

void Input::releaseAll() {
    for (auto& [name, value] : axes_) value = 0.0f;
    for (const auto& name : NameSet(buttonsHeld_)) setButton(name, false);
    for (const auto& name : NameSet(keysHeld_)) setKey(name, false);
}

void Input::endFrame() {
    buttonsDown_.clear();
    buttonsUp_.clear();
    keysDown_.clear();
    keysUp_.clear();
}

}  // namespace tw
