/*
 * Turns SDL events and polled controller state into named values on the engine's Input. handle()
 * passes key changes on at once but only accumulates mouse motion, notes the left button and opens
 * or closes controllers. apply() then reads the pads, compares everything with what it sent last
 * and writes the differences, so it belongs once per frame after that frame's events. The pad
 * table ties it together: its row number is the index used by padControls(), padTravel() and the
 * sent values.
 */
#include "platform/device/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/InputMap.h"

namespace tw {

namespace {

constexpr float kMouseAxisScale = 1.0f / kPointerPixelsPerAxisUnit;
/// Stick travel ignored around the centre, as a fraction of full travel.
constexpr float kDeadZone = 0.2f;

/// Where a pad control's value comes from: a button, or one direction of an axis.
struct PadSource {
    std::string_view name;
    // Exactly one of button and axis is set in a row; the other holds kNoButton or kNoAxis, and
    // padTravel() tells them apart by the button.
    SDL_GameControllerButton button;
    SDL_GameControllerAxis axis;
    /// The direction of the axis that pushes the control; 0 for a button.
    float sign;
};

constexpr SDL_GameControllerButton kNoButton = SDL_CONTROLLER_BUTTON_INVALID;
constexpr SDL_GameControllerAxis kNoAxis = SDL_CONTROLLER_AXIS_INVALID;

// A stick axis takes two rows of opposite sign, one per direction, while a trigger rests at 0 and
// needs only one.
constexpr PadSource kPadSources[] = {
    {"A", SDL_CONTROLLER_BUTTON_A, kNoAxis, 0},
    {"B", SDL_CONTROLLER_BUTTON_B, kNoAxis, 0},
    {"X", SDL_CONTROLLER_BUTTON_X, kNoAxis, 0},
    {"Y", SDL_CONTROLLER_BUTTON_Y, kNoAxis, 0},
    {"Back", SDL_CONTROLLER_BUTTON_BACK, kNoAxis, 0},
    {"Start", SDL_CONTROLLER_BUTTON_START, kNoAxis, 0},
    {"LeftStick", SDL_CONTROLLER_BUTTON_LEFTSTICK, kNoAxis, 0},
    {"RightStick", SDL_CONTROLLER_BUTTON_RIGHTSTICK, kNoAxis, 0},
    {"LeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kNoAxis, 0},
    {"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kNoAxis, 0},
    {"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP, kNoAxis, 0},
    {"DpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN, kNoAxis, 0},
    {"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, kNoAxis, 0},
    {"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kNoAxis, 0},
    {"LeftTrigger", kNoButton, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1},
    {"RightTrigger", kNoButton, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1},
    {"LeftStickLeft", kNoButton, SDL_CONTROLLER_AXIS_LEFTX, -1},
    {"LeftStickRight", kNoButton, SDL_CONTROLLER_AXIS_LEFTX, 1},
    // SDL's sticks grow downwards; up is the negative direction.
    {"LeftStickUp", kNoButton, SDL_CONTROLLER_AXIS_LEFTY, -1},
    {"LeftStickDown", kNoButton, SDL_CONTROLLER_AXIS_LEFTY, 1},
    {"RightStickLeft", kNoButton, SDL_CONTROLLER_AXIS_RIGHTX, -1},
    {"RightStickRight", kNoButton, SDL_CONTROLLER_AXIS_RIGHTX, 1},
    {"RightStickUp", kNoButton, SDL_CONTROLLER_AXIS_RIGHTY, -1},
    {"RightStickDown", kNoButton, SDL_CONTROLLER_AXIS_RIGHTY, 1},
};
// A new row needs a higher kPadControlCount, which also sizes the sent values, and a matching
// entry in kPadNames.
static_assert(std::size(kPadSources) == InputMapper::kPadControlCount);

// Must list the rows in table order, since a position in padControls() is also the index for
// padTravel().
constexpr std::string_view kPadNames[] = {
    kPadSources[0].name,  kPadSources[1].name,  kPadSources[2].name,  kPadSources[3].name,  kPadSources[4].name,
    kPadSources[5].name,  kPadSources[6].name,  kPadSources[7].name,  kPadSources[8].name,  kPadSources[9].name,
    kPadSources[10].name, kPadSources[11].name, kPadSources[12].name, kPadSources[13].name, kPadSources[14].name,
    kPadSources[15].name, kPadSources[16].name, kPadSources[17].name, kPadSources[18].name, kPadSources[19].name,
    kPadSources[20].name, kPadSources[21].name, kPadSources[22].name, kPadSources[23].name,
};

}  // namespace

// The mapper owns the controllers it opened in handle() and closes those still connected.
InputMapper::~InputMapper() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

std::span<const std::string_view> InputMapper::padControls() { return kPadNames; }

// Scancodes name key positions, not the letters printed on them, so a binding stays in the same
// place on every keyboard layout. The ranges rely on SDL numbering these keys in sequence:
// SDL_SCANCODE_C is two past A and gives "C".
std::string InputMapper::keyName(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return std::string(1, static_cast<char>('A' + (code - SDL_SCANCODE_A)));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return std::string(1, static_cast<char>('1' + (code - SDL_SCANCODE_1)));
    // SDL places 0 after 9, so it falls outside the range above; the keypad's 0 is a separate case
    // for the same reason.
    if (code == SDL_SCANCODE_0) return "0";
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return "F" + std::to_string(1 + (code - SDL_SCANCODE_F1));
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return "Keypad" + std::to_string(1 + (code - SDL_SCANCODE_KP_1));
    switch (code) {
        case SDL_SCANCODE_KP_0: return "Keypad0";
        case SDL_SCANCODE_ESCAPE: return "Escape";
        case SDL_SCANCODE_PAGEUP: return "PageUp";
        case SDL_SCANCODE_PAGEDOWN: return "PageDown";
        case SDL_SCANCODE_LSHIFT: return "LeftShift";
        case SDL_SCANCODE_RSHIFT: return "RightShift";
        case SDL_SCANCODE_LCTRL: return "LeftCtrl";
        case SDL_SCANCODE_RCTRL: return "RightCtrl";
        case SDL_SCANCODE_LALT: return "LeftAlt";
        case SDL_SCANCODE_RALT: return "RightAlt";
        case SDL_SCANCODE_SPACE: return "Space";
        case SDL_SCANCODE_UP: return "Up";
        case SDL_SCANCODE_DOWN: return "Down";
        case SDL_SCANCODE_LEFT: return "Left";
        case SDL_SCANCODE_RIGHT: return "Right";
        case SDL_SCANCODE_RETURN: return "Return";
        case SDL_SCANCODE_TAB: return "Tab";
        case SDL_SCANCODE_BACKSPACE: return "Backspace";
        case SDL_SCANCODE_INSERT: return "Insert";
        case SDL_SCANCODE_DELETE: return "Delete";
        case SDL_SCANCODE_HOME: return "Home";
        case SDL_SCANCODE_END: return "End";
        case SDL_SCANCODE_COMMA: return "Comma";
        case SDL_SCANCODE_PERIOD: return "Period";
        case SDL_SCANCODE_SLASH: return "Slash";
        case SDL_SCANCODE_SEMICOLON: return "Semicolon";
        case SDL_SCANCODE_APOSTROPHE: return "Quote";
        case SDL_SCANCODE_LEFTBRACKET: return "LeftBracket";
        case SDL_SCANCODE_RIGHTBRACKET: return "RightBracket";
        case SDL_SCANCODE_BACKSLASH: return "Backslash";
        case SDL_SCANCODE_MINUS: return "Minus";
        case SDL_SCANCODE_EQUALS: return "Equals";
        case SDL_SCANCODE_GRAVE: return "Backquote";
        case SDL_SCANCODE_KP_ENTER: return "KeypadEnter";
        case SDL_SCANCODE_KP_PLUS: return "KeypadPlus";
        case SDL_SCANCODE_KP_MINUS: return "KeypadMinus";
        // The empty name makes handle() ignore the key.
        default: return "";
    }
}

void InputMapper::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            std::string name = keyName(e.key.keysym.scancode);
            // The system's auto-repeat sends further key-downs while a key is held; only the first
            // counts as a press, and releases always pass.
            if (!name.empty() && !(down && e.key.repeat)) pressKey(input, name, down);
            break;
        }
        case SDL_MOUSEMOTION:
            // SDL can report touches as mouse events under this id. A dragging finger comes in
            // through addPointerMotion() and would otherwise count twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                // Several motion events can arrive before one apply(), so they add up.
                mouseDx_ += static_cast<float>(e.motion.xrel);
                mouseDy_ -= static_cast<float>(e.motion.yrel);  // screen y grows downwards; the axis grows upwards
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) leftMouse_ = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // An added event carries a device index, a removed event an instance id. Keying the
            // map by instance id lets the removal find its controller.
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

// Takes the strongest reading among all connected controllers, so a resting pad does not mask one
// in use; with none connected the result is 0.
float InputMapper::stick(SDL_GameControllerAxis axis) const {
    float best = 0;
    for (const auto& [id, c] : controllers_) {
        float v = static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    if (std::fabs(best) < kDeadZone) return 0.0f;
    // Travel is measured from the edge of the dead zone so it starts at 0 without a jump and still
    // reaches 1: a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5. The clamp
    // catches the raw minimum -32768, slightly beyond -1.
    return std::clamp((best - std::copysign(kDeadZone, best)) / (1.0f - kDeadZone), -1.0f, 1.0f);
}

bool InputMapper::pad(SDL_GameControllerButton button) const {
    return std::any_of(controllers_.begin(), controllers_.end(),
                       [button](const auto& entry) { return SDL_GameControllerGetButton(entry.second, button) != 0; });
}

float InputMapper::padTravel(size_t index) const {
    const PadSource& source = kPadSources[index];
    if (source.button != kNoButton) return pad(source.button) ? 1.0f : 0.0f;
    // The sign selects one half of the axis and the maximum cuts off the other. With the left
    // stick at -0.5 vertically after the dead zone, "LeftStickUp" gets 0.5 and "LeftStickDown" 0.
    // Triggers pass through the same dead zone.
    return std::max(0.0f, stick(source.axis) * source.sign);
}

void InputMapper::apply(Input& input) {
    // Only changes are written: a console script driving the same names keeps
    // its values until the player actually moves a control.
    auto axis = [&input](const char* name, float value, float& last) {
        if (value != last) input.setAxis(name, value);
        last = value;
    };
    // When the mouse stops, the total of 0 differs from the last value sent, so the axis is set
    // back to 0 once and then left alone.
    axis("Mouse X", mouseDx_ * kMouseAxisScale, sent_.mouseX);
    axis("Mouse Y", mouseDy_ * kMouseAxisScale, sent_.mouseY);
    mouseDx_ = mouseDy_ = 0;
    // Two sources share one button, so letting go of the mouse does not release it while a pad's X
    // is held.
    bool fire = leftMouse_ || pad(SDL_CONTROLLER_BUTTON_X);
    if (fire != sent_.fire) input.setButton("Fire1", fire);
    sent_.fire = fire;
    // After the last controller is unplugged the loop still runs once, because controls that were
    // pushed have to be written back to 0; only then is there nothing to do.
    if (controllers_.empty() && std::all_of(sent_.pad.begin(), sent_.pad.end(), [](float v) { return v == 0.0f; })) return;
    for (size_t i = 0; i < kPadControlCount; ++i) {
        float travel = padTravel(i);
        if (travel == sent_.pad[i]) continue;
        pressPad(input, kPadSources[i].name, travel);
        sent_.pad[i] = travel;
    }
}

void InputMapper::releaseAll() {
    // The sent fire and mouse values are kept, so the next apply() still writes the release of a
    // button that was down.
    leftMouse_ = false;
    mouseDx_ = mouseDy_ = 0;
    // The Input lets go of the pad too; a control still held is sent again at the next apply().
    sent_.pad.fill(0.0f);
}

}  // namespace tw
