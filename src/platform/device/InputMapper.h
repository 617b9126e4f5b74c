#pragma once
// Keyboard, mouse and game-controller state from SDL events, written to the
// engine's named Input: keys by name as they go down and up, the pad's
// controls by name once a frame ("A", "Start", "RightTrigger",
// "LeftStickLeft", ...), both through the input map, which turns the bound
// ones into the ride's axes and buttons; and the "Mouse X" and "Mouse Y"
// axes and the "Fire1" button (left mouse button or the pad's X).

#include <SDL.h>

#include <array>
#include <span>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tw {

class Input;

class InputMapper {
public:
    InputMapper() = default;
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;
    ~InputMapper();

    /// Takes in one event; keys go straight to `input`, motion and sticks are gathered for apply().
    void handle(const SDL_Event& event, Input& input);
    /// Writes this frame's axes and buttons, then starts gathering the next frame's mouse motion.
    void apply(Input& input);
    /// Adds pointer movement in pixels (y up) to this frame's "Mouse X" and "Mouse Y", for a finger dragging.
    void addPointerMotion(float dx, float dy) {
        mouseDx_ += dx;
        mouseDy_ += dy;
    }
    /// Forgets everything held (focus lost); the caller also releases the Input itself.
    void releaseAll();

    /// The Input name of an SDL key, or "" for keys the game does not name.
    static std::string keyName(SDL_Scancode code);
    /// Every pad control the mapper reads, by its Input name.
    static std::span<const std::string_view> padControls();
    static constexpr size_t kPadControlCount = 24;

private:
    float stick(SDL_GameControllerAxis axis) const;
    bool pad(SDL_GameControllerButton button) const;
    /// How far the pad control at `index` of padControls() is pushed, 0..1.
    float padTravel(size_t index) const;

    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    float mouseDx_ = 0, mouseDy_ = 0;
    bool leftMouse_ = false;
    /// What apply() last wrote, so it writes only what the player changed.
    struct Sent {
        float mouseX = 0, mouseY = 0;
        bool fire = false;
        std::array<float, kPadControlCount> pad{};
    };
    Sent sent_;
};

}  // namespace tw
