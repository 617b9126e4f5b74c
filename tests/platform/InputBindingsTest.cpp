// The ride's key and pad table: a control belongs to one action at most, a
// rebind trades places instead of leaving a press that does two things, keys
// with fixed jobs are refused, and the stored text reads back exactly or not
// at all.

#include <gtest/gtest.h>

#include <string>

#include "platform/InputBindings.h"

namespace tw {
namespace {

/// How many slots of every action on `device` hold `control`.
int owners(const InputBindings& b, InputDevice device, const std::string& control) {
    int n = 0;
    for (RideAction a : kRideActions)
        for (const std::string& s : b.slots(a, device)) n += s == control ? 1 : 0;
    return n;
}

TEST(InputBindings, AControlTakenFromAnotherActionTradesPlacesWithTheOneItReplaces) {
    InputBindings b;
    // S is brake's second key; throttle's first key (Up) goes to brake in its place.
    auto change = b.bind(RideAction::throttle, InputDevice::keyboard, 0, "S");
    ASSERT_TRUE(change.done);
    EXPECT_EQ(b.keys(RideAction::throttle), (InputBindings::Slots{"S", "W"}));
    EXPECT_EQ(b.keys(RideAction::brake), (InputBindings::Slots{"Down", "Up"}));
    EXPECT_EQ(change.message, "THROTTLE: key S (was BRAKE's; BRAKE now has key Up)");
    for (const char* key : {"S", "Up", "W", "Down"}) EXPECT_EQ(owners(b, InputDevice::keyboard, key), 1) << key;

    // Into an empty slot: the old action is left one control short, and says so.
    change = b.bind(RideAction::handBrake, InputDevice::keyboard, 1, "W");
    ASSERT_TRUE(change.done);
    EXPECT_EQ(b.keys(RideAction::throttle), (InputBindings::Slots{"S", ""}));
    EXPECT_EQ(change.message, "HAND BRAKE: key W (was THROTTLE's; THROTTLE has one control less)");

    // An action's own other slot swaps the two.
    ASSERT_TRUE(b.bind(RideAction::boost, InputDevice::keyboard, 0, "RightShift").done);
    EXPECT_EQ(b.keys(RideAction::boost), (InputBindings::Slots{"RightShift", "LeftShift"}));

    // The pad keeps its own table.
    ASSERT_TRUE(b.bind(RideAction::camera, InputDevice::pad, 0, "A").done);
    EXPECT_EQ(b.pad(RideAction::camera), (InputBindings::Slots{"A", ""}));
    EXPECT_EQ(b.pad(RideAction::handBrake), (InputBindings::Slots{"Y", ""}));
    EXPECT_EQ(b.keys(RideAction::camera), (InputBindings::Slots{"C", ""}));
}

TEST(InputBindings, UnknownAndReservedControlsAreRefusedAndChangeNothing) {
    struct Case {
        InputDevice device;
        const char* control;
        const char* message;
    };
    const Case cases[] = {
        {InputDevice::keyboard, "R", "R restarts the level and cannot be bound"},
        {InputDevice::keyboard, "F1", "F1 opens the developer panel and cannot be bound"},
        {InputDevice::keyboard, "PageUp", "PageUp shifts up a gear and cannot be bound"},
        {InputDevice::keyboard, "Banana", "\"Banana\" is not a key the game knows"},
        {InputDevice::keyboard, "", "\"\" is not a key the game knows"},
        {InputDevice::keyboard, "F13", "\"F13\" is not a key the game knows"},
        {InputDevice::pad, "Space", "\"Space\" is not a pad control the game knows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        InputBindings b;
        auto change = b.bind(RideAction::throttle, c.device, 0, c.control);
        EXPECT_FALSE(change.done);
        EXPECT_EQ(change.message, c.message);
        EXPECT_EQ(b, InputBindings());
    }
}

TEST(InputBindings, TheStoredTextReadsBackWholeOrNotAtAll) {
    InputBindings rebound;
    ASSERT_TRUE(rebound.bind(RideAction::throttle, InputDevice::keyboard, 0, "I").done);
    ASSERT_TRUE(rebound.bind(RideAction::pause, InputDevice::pad, 1, "X").done);
    rebound.clear(RideAction::boost, InputDevice::keyboard, 1);
    InputBindings read;
    std::string error;
    ASSERT_TRUE(read.load(InputDevice::keyboard, rebound.save(InputDevice::keyboard), error)) << error;
    ASSERT_TRUE(read.load(InputDevice::pad, rebound.save(InputDevice::pad), error)) << error;
    EXPECT_EQ(read, rebound);

    const std::string good = InputBindings().save(InputDevice::keyboard);
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {replaced("throttle=Up,W", "throttle=R,W"), "\"R\" cannot be bound"},
        {replaced("throttle=Up,W", "throttle=Up,Nope"), "\"Nope\" cannot be bound"},
        {replaced("throttle=Up,W", "throttle=Up,S"), "S is bound twice"},
        {replaced("throttle=Up,W", "throttle=Up"), "\"throttle=Up\" needs two slots"},
        {replaced("throttle=Up,W", "throttle=Up,W,X"), "\"throttle=Up,W,X\" needs two slots"},
        {replaced("throttle=Up,W", "wheelie=Up,W"), "\"wheelie=Up,W\" names no ride action"},
        {replaced("brake=Down,S", "throttle=Down,S"), "throttle is listed twice"},
        {replaced(" pause=Escape,P", ""), "not every ride action is listed"},
        {"", "not every ride action is listed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputBindings b = rebound;
        std::string why;
        EXPECT_FALSE(b.load(InputDevice::keyboard, c.text, why));
        EXPECT_EQ(why, c.error);
        EXPECT_EQ(b, rebound);
    }
}

}  // namespace
}  // namespace tw
