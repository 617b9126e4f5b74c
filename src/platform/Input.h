#pragma once
// Named input the game logic reads: axes, buttons, keys and the pointer.
// The window back end and the automation console are the only writers.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace tw {

class Input {
public:
    /// Axis value in -1..1 ("Horizontal", "Vertical", "Mouse X", "Mouse Y"); 0 when never set.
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

    void setAxis(std::string_view name, float value);
    void setButton(std::string_view name, bool held);
    void setKey(std::string_view name, bool held);
    void setPointer(Vec3 position) { pointer_ = position; }
    void setCanvasPointer(Vec3 position) { canvasPointer_ = position; }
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
    Vec3 pointer_;
    Vec3 canvasPointer_;
};

}  // namespace tw
