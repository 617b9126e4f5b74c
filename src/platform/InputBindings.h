#pragma once
// Which keys and game-pad controls ride the bike. Every ride action has two
// key slots and two pad slots. A key (or pad control) belongs to one action
// at most: binding it to another moves it there and hands its old action the
// key it displaced, so no press ever does two things. A few keys keep jobs
// of their own (R restarts the level, the function keys serve the window)
// and are refused. The settings screen and the console rebind through here;
// the input layer reads the table when a key or pad control changes.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

enum class RideAction { throttle, brake, steerLeft, steerRight, handBrake, boost, camera, reset, pause };
inline constexpr int kRideActionCount = 9;
inline constexpr RideAction kRideActions[kRideActionCount] = {
    RideAction::throttle, RideAction::brake,  RideAction::steerLeft, RideAction::steerRight, RideAction::handBrake,
    RideAction::boost,    RideAction::camera, RideAction::reset,     RideAction::pause};

enum class InputDevice { keyboard, pad };
/// Key or pad controls one action can have.
inline constexpr int kBindingSlots = 2;

/// "throttle", "steerLeft", ...: the console's and the stored table's names.
std::string_view rideActionName(RideAction action);
std::optional<RideAction> parseRideAction(std::string_view name);
/// "THROTTLE", "STEER LEFT", ...: as the settings screen shows it.
std::string_view rideActionLabel(RideAction action);
/// "key" or "pad".
std::string_view inputDeviceName(InputDevice device);
std::optional<InputDevice> parseInputDevice(std::string_view name);

/// Every key name the input layer reports ("A".."Z", "0".."9", "F1".."F12", "Up", "LeftShift", "Space", ...).
bool isKeyName(std::string_view name);
/// Every pad control name ("A", "B", "Start", "LeftShoulder", "RightTrigger", "LeftStickLeft", "DpadUp", ...).
bool isPadControlName(std::string_view name);
/// The fixed job that keeps `key` from being bound ("restarts the level"), or nothing.
std::optional<std::string_view> reservedKeyUse(std::string_view key);

class InputBindings {
public:
    /// The controls of one action on one device; "" is an empty slot.
    using Slots = std::array<std::string, kBindingSlots>;

    /// What a bind did, in words for the player.
    struct Change {
        bool done = false;
        std::string message;
    };

    /// The game's own layout: arrows and WASD, Space, the shift keys, C, G, Escape and P; the pad's
    /// triggers and left stick, A, B and the right shoulder, Y, Back and Start.
    InputBindings();

    const Slots& slots(RideAction action, InputDevice device) const;
    const Slots& keys(RideAction action) const { return slots(action, InputDevice::keyboard); }
    const Slots& pad(RideAction action) const { return slots(action, InputDevice::pad); }
    /// The action `control` is bound to on `device`, if any.
    std::optional<RideAction> actionOf(InputDevice device, std::string_view control) const;

    /// Puts `control` into `slot` (0 or 1) of `action`. A control of another action (or of this
    /// action's other slot) trades places with the one it replaces; an unknown or reserved one is
    /// refused and nothing changes.
    Change bind(RideAction action, InputDevice device, int slot, std::string_view control);
    /// Empties a slot.
    void clear(RideAction action, InputDevice device, int slot);
    /// Back to the game's own layout on `device`.
    void reset(InputDevice device);

    /// The table of one device as stored: "throttle=Up,W brake=Down,S ..." ("-" marks an empty slot).
    std::string save(InputDevice device) const;
    /// Reads what save() wrote into `device`'s table; on any fault (an unknown action or control, a
    /// reserved key, a control bound twice) nothing changes and `error` says what was wrong.
    bool load(InputDevice device, std::string_view text, std::string& error);

    bool operator==(const InputBindings& other) const = default;

private:
    using Table = std::array<Slots, kRideActionCount>;
    static Table defaults(InputDevice device);
    Table& table(InputDevice device) { return device == InputDevice::keyboard ? keys_ : pad_; }
    const Table& table(InputDevice device) const { return device == InputDevice::keyboard ? keys_ : pad_; }

    Table keys_;
    Table pad_;
};

}  // namespace tw
