#pragma once
// What keys and pad controls mean besides themselves, by the input's
// bindings: the keys and pad controls of throttle and brake move the
// "Vertical" axis, those of the steering "Horizontal", the hand brake's hold
// the "Jump" button; the pad's controls of boost, camera, reset and pause
// hold the buttons "Boost", "Camera", "Reset" and "Pause". (Their keys are
// read by action, Input::keyDownFor.) The window's input mapper feeds the
// real keyboard and pads through here and the console the keys a script
// presses, so `key down Up` rides the bike headless and in a window alike.

#include <string_view>

#include "platform/InputBindings.h"

namespace tw {

class Input;

/// The axis, or the button, a ride action drives.
struct ActionOutput {
    RideAction action;
    /// An axis pushed towards `direction`, or "" for a button.
    std::string_view axis;
    float direction;
    /// The button held, or "" for an axis.
    std::string_view button;
    /// The action's keys hold the button as well as its pad controls.
    bool keysToo;
};

inline constexpr ActionOutput kActionOutputs[] = {
    {RideAction::throttle, "Vertical", 1.0f, "", true},    {RideAction::brake, "Vertical", -1.0f, "", true},
    {RideAction::steerLeft, "Horizontal", -1.0f, "", true}, {RideAction::steerRight, "Horizontal", 1.0f, "", true},
    {RideAction::handBrake, "", 0.0f, "Jump", true},        {RideAction::boost, "", 0.0f, "Boost", false},
    {RideAction::camera, "", 0.0f, "Camera", false},        {RideAction::reset, "", 0.0f, "Reset", false},
    {RideAction::pause, "", 0.0f, "Pause", false},
};

/// Sets the key in `input`, then the axis or button its action drives.
void pressKey(Input& input, std::string_view key, bool held);
/// Sets a pad control's travel (0..1) in `input`, then the axis or button its action drives.
void pressPad(Input& input, std::string_view control, float value);
/// Writes every action's axis and button again from what is held now, after the bindings changed.
void refreshRideInputs(Input& input);

}  // namespace tw
