// The window's keyboard and the console's `key` command give the same axes
// and buttons: the input mapper (real keys) and the shared key table (script
// keys) are checked against each other key by key, so neither can drift.

#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/KeyboardMap.h"
#include "platform/device/InputMapper.h"

namespace tw {
namespace {

SDL_Scancode scancodeNamed(std::string_view name) {
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
        if (InputMapper::keyName(static_cast<SDL_Scancode>(code)) == name) return static_cast<SDL_Scancode>(code);
    return SDL_SCANCODE_UNKNOWN;
}

/// What the window's input shows after the real key went down.
Input afterRealKey(std::string_view name) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancodeNamed(name);
    InputMapper mapper;
    Input input;
    mapper.handle(event, input);
    mapper.apply(input);
    return input;
}

TEST(KeyboardMap, ScriptKeysMoveWhatRealKeysMove) {
    for (const AxisKey& k : kAxisKeys) {
        SCOPED_TRACE(std::string(k.key));
        ASSERT_NE(scancodeNamed(k.key), SDL_SCANCODE_UNKNOWN);
        Input scripted;
        pressKey(scripted, k.key, true);
        EXPECT_EQ(afterRealKey(k.key).axis(k.axis), k.direction);
        EXPECT_EQ(scripted.axis(k.axis), k.direction);
    }
    for (const ButtonKey& b : kButtonKeys) {
        SCOPED_TRACE(std::string(b.key));
        Input scripted;
        pressKey(scripted, b.key, true);
        EXPECT_TRUE(afterRealKey(b.key).button(b.button));
        EXPECT_TRUE(scripted.button(b.button));
    }
}

}  // namespace
}  // namespace tw
