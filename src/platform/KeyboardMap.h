#pragma once
// What the keyboard's keys mean besides themselves: the arrows and WASD move
// the "Horizontal" and "Vertical" axes, Space holds the "Jump" button. The
// window's input mapper does this for the real keyboard; the console does it
// for the keys a script presses, so `key down Up` rides the bike headless and
// in a window alike.

#include <string_view>

namespace tw {

class Input;

/// A key that pushes an axis towards `direction` while it is held.
struct AxisKey {
    std::string_view key;
    std::string_view axis;
    float direction;
};

/// A key that holds a named button while it is held.
struct ButtonKey {
    std::string_view key;
    std::string_view button;
};

inline constexpr AxisKey kAxisKeys[] = {
    {"Left", "Horizontal", -1.0f}, {"A", "Horizontal", -1.0f}, {"Right", "Horizontal", 1.0f}, {"D", "Horizontal", 1.0f},
    {"Down", "Vertical", -1.0f},   {"S", "Vertical", -1.0f},   {"Up", "Vertical", 1.0f},     {"W", "Vertical", 1.0f},
};

inline constexpr ButtonKey kButtonKeys[] = {{"Space", "Jump"}};

/// Sets the key in `input`, then the axis or button it drives, from every key now held.
void pressKey(Input& input, std::string_view key, bool held);

}  // namespace tw
