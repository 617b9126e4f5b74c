#pragma once
// Keyboard, mouse and game-controller state from SDL events, written to the
// engine's named Input once a frame: keys by name, the "Horizontal",
// "Vertical", "Mouse X" and "Mouse Y" axes and the "Jump" and "Fire1" buttons;
// the pad's Start, B or right shoulder, Y and Back are the buttons "Pause",
// "Boost", "Camera" and "Reset".

#include <SDL.h>

#include <map>
#include <set>
#include <string>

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

private:
    bool held(SDL_Scancode code) const { return keys_.count(code) > 0; }
    float stick(SDL_GameControllerAxis axis) const;
    bool pad(SDL_GameControllerButton button) const;

    std::set<SDL_Scancode> keys_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    float mouseDx_ = 0, mouseDy_ = 0;
    bool leftMouse_ = false;
    /// What apply() last wrote, so it writes only what the player changed.
    struct Sent {
        float horizontal = 0, vertical = 0, mouseX = 0, mouseY = 0;
        bool jump = false, fire = false, pause = false, boost = false, camera = false, reset = false;
    };
    Sent sent_;
};

}  // namespace tw
