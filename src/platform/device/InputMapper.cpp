#include "platform/device/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"

namespace tw {

namespace {

constexpr float kMouseAxisScale = 1.0f / kPointerPixelsPerAxisUnit;
/// Stick travel ignored around the centre, as a fraction of full travel.
constexpr float kDeadZone = 0.2f;

float keyAxis(bool negative, bool positive) { return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f); }

}  // namespace

InputMapper::~InputMapper() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

std::string InputMapper::keyName(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return std::string(1, static_cast<char>('A' + (code - SDL_SCANCODE_A)));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return std::string(1, static_cast<char>('1' + (code - SDL_SCANCODE_1)));
    if (code == SDL_SCANCODE_0) return "0";
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return "F" + std::to_string(1 + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_ESCAPE: return "Escape";
        case SDL_SCANCODE_PAGEUP: return "PageUp";
        case SDL_SCANCODE_PAGEDOWN: return "PageDown";
        case SDL_SCANCODE_LSHIFT: return "LeftShift";
        case SDL_SCANCODE_RSHIFT: return "RightShift";
        case SDL_SCANCODE_SPACE: return "Space";
        case SDL_SCANCODE_UP: return "Up";
        case SDL_SCANCODE_DOWN: return "Down";
        case SDL_SCANCODE_LEFT: return "Left";
        case SDL_SCANCODE_RIGHT: return "Right";
        case SDL_SCANCODE_RETURN: return "Return";
        case SDL_SCANCODE_TAB: return "Tab";
        default: return "";
    }
}

void InputMapper::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            if (down) keys_.insert(e.key.keysym.scancode);
            else keys_.erase(e.key.keysym.scancode);
            std::string name = keyName(e.key.keysym.scancode);
            if (!name.empty() && !(down && e.key.repeat)) input.setKey(name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                mouseDx_ += static_cast<float>(e.motion.xrel);
                mouseDy_ -= static_cast<float>(e.motion.yrel);  // screen y grows downwards; the axis grows upwards
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) leftMouse_ = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            break;
        default: break;
    }
}

float InputMapper::stick(SDL_GameControllerAxis axis) const {
    float best = 0;
    for (const auto& [id, c] : controllers_) {
        float v = static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    if (std::fabs(best) < kDeadZone) return 0.0f;
    return std::clamp((best - std::copysign(kDeadZone, best)) / (1.0f - kDeadZone), -1.0f, 1.0f);
}

bool InputMapper::pad(SDL_GameControllerButton button) const {
    return std::any_of(controllers_.begin(), controllers_.end(),
                       [button](const auto& entry) { return SDL_GameControllerGetButton(entry.second, button) != 0; });
}

void InputMapper::apply(Input& input) {
    float horizontal = keyAxis(held(SDL_SCANCODE_LEFT) || held(SDL_SCANCODE_A), held(SDL_SCANCODE_RIGHT) || held(SDL_SCANCODE_D));
    float vertical = keyAxis(held(SDL_SCANCODE_DOWN) || held(SDL_SCANCODE_S), held(SDL_SCANCODE_UP) || held(SDL_SCANCODE_W));
    // Keys win over a resting stick; a stick only speaks when the keys are silent.
    if (horizontal == 0.0f) horizontal = stick(SDL_CONTROLLER_AXIS_LEFTX);
    if (vertical == 0.0f) vertical = -stick(SDL_CONTROLLER_AXIS_LEFTY);
    if (vertical == 0.0f) vertical = stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) - stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    // Only changes are written: a console script driving the same names keeps
    // its values until the player actually moves a control.
    auto axis = [&input](const char* name, float value, float& last) {
        if (value != last) input.setAxis(name, value);
        last = value;
    };
    auto button = [&input](const char* name, bool value, bool& last) {
        if (value != last) input.setButton(name, value);
        last = value;
    };
    axis("Horizontal", horizontal, sent_.horizontal);
    axis("Vertical", vertical, sent_.vertical);
    axis("Mouse X", mouseDx_ * kMouseAxisScale, sent_.mouseX);
    axis("Mouse Y", mouseDy_ * kMouseAxisScale, sent_.mouseY);
    mouseDx_ = mouseDy_ = 0;
    button("Jump", held(SDL_SCANCODE_SPACE) || pad(SDL_CONTROLLER_BUTTON_A), sent_.jump);
    button("Fire1", leftMouse_ || pad(SDL_CONTROLLER_BUTTON_X), sent_.fire);
    // The pad's stand-ins for the ride's on-screen Pause, Boost, Cam and Reset buttons.
    button("Pause", pad(SDL_CONTROLLER_BUTTON_START), sent_.pause);
    button("Boost", pad(SDL_CONTROLLER_BUTTON_B) || pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), sent_.boost);
    button("Camera", pad(SDL_CONTROLLER_BUTTON_Y), sent_.camera);
    button("Reset", pad(SDL_CONTROLLER_BUTTON_BACK), sent_.reset);
}

void InputMapper::releaseAll() {
    keys_.clear();
    leftMouse_ = false;
    mouseDx_ = mouseDy_ = 0;
}

}  // namespace tw
