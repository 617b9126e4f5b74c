#pragma once
// Named input the game logic reads: axes, buttons, keys and the pointer,
// the game pad's controls, whether the window has the focus, and which keys
// and pad controls ride the bike (the bindings). The window back end and the
// automation console are the only writers of the input itself.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/InputBindings.h"
#include "platform/Math.h"

namespace tw {

/// Pointer pixels per unit of the "Mouse X" and "Mouse Y" axes.
inline constexpr float kPointerPixelsPerAxisUnit = 10.0f;

/// True for the axes that carry pointer movement ("Mouse X", "Mouse Y") rather than a -1..1 control.
bool isPointerMovementAxis(std::string_view name);

class Input {
public:
    /// Axis value: -1..1 for "Horizontal" and "Vertical"; "Mouse X" and "Mouse Y" are this frame's pointer
    /// movement in units of kPointerPixelsPerAxisUnit pixels, unbounded. 0 when never set.
    float axis(std::string_view name) const;
    /// Named button ("Jump", "Fire1") held this frame.
    bool button(std::string_view name) const { return contains(buttonsHeld_, name); }
    bool buttonDown(std::string_view name) const { return contains(buttonsDown_, name); }
    bool buttonUp(std::string_view name) const { return contains(buttonsUp_, name); }
    /// Keys by name: "Escape", "PageUp", "PageDown", "LeftShift", "RightShift", "G", "Space", ...
    bool key(std::string_view name) const { return contains(keysHeld_, name); }
    bool keyDown(std::string_view name) const { return contains(keysDown_, name); }
    bool keyUp(std::string_view name) const { return contains(keysUp_, name); }
    /// Pointer position in window pixels, origin bottom-left.
    Vec3 pointer() const { return pointer_; }
    /// The same point on the 1280 x 720 user-interface canvas (see UIRect), where on-screen controls sit.
    Vec3 canvasPointer() const { return canvasPointer_; }
    /// A key bound to `action` is held, or went down this frame.
    bool keyHeldFor(RideAction action) const;
    bool keyDownFor(RideAction action) const;
    /// How far a game-pad control is pushed, 0..1 ("A", "RightTrigger", "LeftStickLeft"); 0 when never set.
    float pad(std::string_view control) const;
    /// The first key, or pad control, that went down this frame; "" when none did (a binding being captured).
    std::string_view firstKeyDown() const { return keysDown_.empty() ? std::string_view() : std::string_view(*keysDown_.begin()); }
    std::string_view firstPadDown() const { return padDown_.empty() ? std::string_view() : std::string_view(*padDown_.begin()); }
    /// The window has the player's focus (headless runs always have it).
    bool focused() const { return focused_; }
    /// The window lost the focus this frame.
    bool lostFocus() const { return lostFocus_; }

    /// Which keys and pad controls ride the bike; the input layer reads it as keys and pad controls change.
    InputBindings& bindings() { return bindings_; }
    const InputBindings& bindings() const { return bindings_; }
    /// Size of the screen the pointer moves on, in the same pixels (x width, y height).
    Vec3 screenSize() const { return screenSize_; }

    void setAxis(std::string_view name, float value);
    void setButton(std::string_view name, bool held);
    void setKey(std::string_view name, bool held);
    void setPointer(Vec3 position) { pointer_ = position; }
    void setCanvasPointer(Vec3 position) { canvasPointer_ = position; }
    /// A pad control's travel, 0..1; a control pushed past half way counts as pressed.
    void setPad(std::string_view control, float value);
    void setFocused(bool focused);
    void setScreenSize(Vec3 size) { screenSize_ = size; }
    /// Releases everything held, e.g. when the window loses focus.
    void releaseAll();
    /// Clears the went-down and went-up sets; the engine calls it after each frame.
    void endFrame();

private:
    using NameSet = std::set<std::string, std::less<>>;
    static bool contains(const NameSet& set, std::string_view name) { return set.find(name) != set.end(); }
    static void press(NameSet& held, NameSet& down, NameSet& up, std::string_view name, bool isHeld);

    std::map<std::string, float, std::less<>> axes_;
    NameSet buttonsHeld_, buttonsDown_, buttonsUp_;
    NameSet keysHeld_, keysDown_, keysUp_;
    std::map<std::string, float, std::less<>> pad_;
    NameSet padHeld_, padDown_, padUp_;
    Vec3 pointer_;
    Vec3 canvasPointer_;
    InputBindings bindings_;
    bool focused_ = true;
    bool lostFocus_ = false;
    // Headless runs have no window; they aim as if at the game's default window.
    Vec3 screenSize_{1280, 720, 0};
};

}  // namespace tw
