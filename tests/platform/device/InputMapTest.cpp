// The window's keyboard and the console's `key` command give the same axes
// and buttons: real key events through the input mapper and script keys
// through the input map are checked against each other, key by key, with the
// game's own bindings and with rebound ones. The names the mapper reports
// are the names the bindings accept.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Input.h"
#include "platform/InputMap.h"
#include "platform/device/InputMapper.h"

namespace tw {
namespace {

SDL_Scancode scancodeNamed(std::string_view name) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        if (InputMapper::keyName(static_cast<SDL_Scancode>(code)) == name) return static_cast<SDL_Scancode>(code);
    return SDL_SCANCODE_UNKNOWN;
}

void realKey(InputMapper& mapper, Input& input, std::string_view name, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancodeNamed(name);
    mapper.handle(event, input);
    mapper.apply(input);
}

struct Seen {
    float horizontal, vertical;
    bool jump;
    bool operator==(const Seen&) const = default;
};

Seen seen(const Input& input) { return {input.axis("Horizontal"), input.axis("Vertical"), input.button("Jump")}; }

TEST(InputMap, ScriptKeysMoveWhatRealKeysMove) {
    InputBindings rebound;
    ASSERT_TRUE(rebound.bind(RideAction::throttle, InputDevice::keyboard, 0, "I").done);
    ASSERT_TRUE(rebound.bind(RideAction::handBrake, InputDevice::keyboard, 1, "Return").done);
    ASSERT_TRUE(rebound.bind(RideAction::steerLeft, InputDevice::keyboard, 0, "S").done);  // brake's second key
    for (const InputBindings& bindings : {InputBindings(), rebound}) {
        for (RideAction action : kRideActions) {
            for (const std::string& key : bindings.keys(action)) {
                if (key.empty()) continue;
                SCOPED_TRACE(key);
                ASSERT_NE(scancodeNamed(key), SDL_SCANCODE_UNKNOWN);
                InputMapper mapper;
                Input real, scripted;
                real.bindings() = bindings;
                scripted.bindings() = bindings;
                realKey(mapper, real, key, true);
                pressKey(scripted, key, true);
                EXPECT_EQ(seen(real), seen(scripted));
                EXPECT_TRUE(real.keyHeldFor(action));
                realKey(mapper, real, key, false);
                pressKey(scripted, key, false);
                EXPECT_EQ(seen(real), seen(scripted));
                EXPECT_EQ(seen(real), (Seen{0, 0, false}));
            }
        }
    }
}

TEST(InputMap, EveryNameTheMapperReportsCanBeBound) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        std::string name = InputMapper::keyName(static_cast<SDL_Scancode>(code));
        if (name.empty()) continue;
        EXPECT_TRUE(isKeyName(name)) << name;
    }
    for (std::string_view control : InputMapper::padControls()) EXPECT_TRUE(isPadControlName(control)) << control;
    // And every default binding is a name the mapper can report.
    const InputBindings defaults;
    for (RideAction action : kRideActions) {
        for (const std::string& key : defaults.keys(action)) {
            if (key.empty()) continue;
            EXPECT_NE(scancodeNamed(key), SDL_SCANCODE_UNKNOWN) << key;
        }
        for (const std::string& control : defaults.pad(action)) {
            if (control.empty()) continue;
            auto names = InputMapper::padControls();
            EXPECT_NE(std::find(names.begin(), names.end(), control), names.end()) << control;
        }
    }
}

}  // namespace
}  // namespace tw
