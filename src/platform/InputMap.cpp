#include "platform/InputMap.h"

#include <algorithm>

#include "platform/Input.h"

namespace tw {

namespace {

/// Furthest any pad control of `action` is pushed.
float padTravel(const Input& input, RideAction action) {
    float most = 0.0f;
    for (const std::string& control : input.bindings().pad(action))
        if (!control.empty()) most = std::max(most, input.pad(control));
    return most;
}

/// -1, 0 or 1 from the keys: opposite keys held together cancel, as on the keyboard.
float keyAxis(const Input& input, std::string_view axis) {
    float value = 0.0f;
    for (const ActionOutput& o : kActionOutputs)
        if (o.axis == axis && input.keyHeldFor(o.action)) value += o.direction;
    return value;
}

/// The pad's share of an axis: how far its positive actions are pushed less its negative ones.
float padAxis(const Input& input, std::string_view axis) {
    float value = 0.0f;
    for (const ActionOutput& o : kActionOutputs)
        if (o.axis == axis) value += o.direction * padTravel(input, o.action);
    return value;
}

void writeOutput(Input& input, const ActionOutput& o) {
    if (!o.axis.empty()) {
        // Keys win over a resting stick; the pad only speaks while the keys are silent.
        float keys = keyAxis(input, o.axis);
        input.setAxis(o.axis, keys != 0.0f ? keys : padAxis(input, o.axis));
        return;
    }
    bool held = padTravel(input, o.action) > 0.5f || (o.keysToo && input.keyHeldFor(o.action));
    input.setButton(o.button, held);
}

const ActionOutput& outputOf(RideAction action) {
    for (const ActionOutput& o : kActionOutputs)
        if (o.action == action) return o;
    return kActionOutputs[0];
}

}  // namespace

void pressKey(Input& input, std::string_view key, bool held) {
    input.setKey(key, held);
    if (auto action = input.bindings().actionOf(InputDevice::keyboard, key)) writeOutput(input, outputOf(*action));
}

void pressPad(Input& input, std::string_view control, float value) {
    input.setPad(control, value);
    if (auto action = input.bindings().actionOf(InputDevice::pad, control)) writeOutput(input, outputOf(*action));
}

void refreshRideInputs(Input& input) {
    for (const ActionOutput& o : kActionOutputs) writeOutput(input, o);
}

}  // namespace tw
