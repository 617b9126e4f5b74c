/*
 * Runs the settings screen: it steps named settings, rebinds controls and keeps the labels in line
 * with what the engine holds. Button calls change a setting or binding through the engine and then
 * redraw the rows from it, so the labels never keep a copy of their own. Rebinding takes two
 * stages: Capture remembers a slot, and a later update hands the first control pressed to
 * captureFrom. update does nothing unless Open has been called, and an outstanding capture takes
 * its input before the closing key is considered.
 */
#include "menus/SettingsScreen.h"

#include <charconv>
#include <sstream>
#include <tuple>

#include "menus/MenuActions.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "progress/Settings.h"

namespace tw {

namespace {

constexpr std::string_view kCancelKey = "Escape";

// A label left unset in the scene is skipped, so callers need no check of their own.
void setText(TextLabel* label, std::string_view text) {
    if (label) label->text = std::string(text);
}

/// "throttle key 0" as a slot; nothing when a part is wrong.
std::optional<std::tuple<RideAction, InputDevice, int>> parseSlot(const std::string& text) {
    std::istringstream in(text);
    std::string action, device, slot;
    in >> action >> device >> slot;
    auto a = parseRideAction(action);
    auto d = parseInputDevice(device);
    // The number must fill its whole word: "1x" stops the parse before the end and is refused, and
    // a missing third word gives an error code. The range check matters because showBindings
    // compares n with real slot positions and rebind is given it as it stands.
    int n = -1;
    auto [ptr, ec] = std::from_chars(slot.data(), slot.data() + slot.size(), n);
    if (!a || !d || ec != std::errc() || ptr != slot.data() + slot.size() || n < 0 || n >= kBindingSlots) return std::nullopt;
    return std::tuple{*a, *d, n};
}

}  // namespace

void SettingsScreen::SettingRow::describe(FieldsBuilder<SettingRow>& b) {
    b.field("setting", &SettingRow::setting).field("value", &SettingRow::value);
}

void SettingsScreen::BindingRow::describe(FieldsBuilder<BindingRow>& b) {
    b.field("action", &BindingRow::action)
        .field("key1", &BindingRow::key1)
        .field("key2", &BindingRow::key2)
        .field("pad1", &BindingRow::pad1)
        .field("pad2", &BindingRow::pad2);
}

// Only reports. Rows with a wrong name stay in their lists, and showValues and showBindings pass
// over them.
void SettingsScreen::awake() {
    // A row naming no setting would never show anything; the scene is wrong, so say where.
    for (const SettingRow& row : rows)
        if (!parseSetting(row.setting)) engine().log().error("SettingsScreen: no setting named \"" + row.setting + "\"");
    for (const BindingRow& row : bindingRows)
        if (!parseRideAction(row.action)) engine().log().error("SettingsScreen: no ride action named \"" + row.action + "\"");
}

void SettingsScreen::Open() {
    playClickSound();
    open_ = true;
    // Back may have closed the screen while Escape was still held, leaving this set; without the
    // reset the new opening would close itself.
    closing_ = false;
    capture_.reset();
    for (GameObject* covered : hideWhileOpen) menus::setActive(covered, false);
    menus::setActive(panel, true);
    say("");
    ShowPage(0);
}

void SettingsScreen::Close() {
    // Without this check a second Close would switch on the covered objects although this screen
    // is not what hid them.
    if (!open_) return;
    playClickSound();
    open_ = false;
    capture_.reset();
    menus::setActive(panel, false);
    for (GameObject* covered : hideWhileOpen) menus::setActive(covered, true);
}

// Drops a waiting capture first, so a key pressed on another page is not taken as a binding and no
// label is redrawn as "...". A number that matches no page hides them all and highlights no tab.
void SettingsScreen::ShowPage(int page) {
    capture_.reset();
    for (size_t i = 0; i < pages.size(); ++i) menus::setActive(pages[i], static_cast<int>(i) == page);
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]) tabs[i]->color = static_cast<int>(i) == page ? openTabColor : tabColor;
    showValues();
    showBindings();
}

void SettingsScreen::Next(std::string setting) { step(setting, 1); }

void SettingsScreen::Previous(std::string setting) { step(setting, -1); }

// Shared by Next (+1) and Previous (-1). An unknown name is logged and changes nothing, not even
// the message on screen.
void SettingsScreen::step(const std::string& setting, int direction) {
    auto which = parseSetting(setting);
    if (!which) {
        engine().log().error("SettingsScreen: no setting named \"" + setting + "\"");
        return;
    }
    playClickSound();
    stepSetting(engine(), *which, direction);
    say("");
    // One setting may move others (a quality level brings its own shadows).
    showValues();
}

// Only notes which slot is waiting; the press itself is picked up by update. Calling it again
// while waiting moves the wait to the new slot, and the redraw puts the old slot's binding back on
// its label.
void SettingsScreen::Capture(std::string slot) {
    auto parsed = parseSlot(slot);
    if (!parsed) {
        engine().log().error("SettingsScreen: \"" + slot + "\" is not a binding slot (\"throttle key 0\")");
        return;
    }
    playClickSound();
    auto [action, device, n] = *parsed;
    capture_ = Slot{action, device, n};
    showBindings();
    say(std::string(device == InputDevice::keyboard ? "Press a key for " : "Press a pad button for ") +
        std::string(rideActionLabel(action)) + " (Escape cancels)");
}

void SettingsScreen::ResetBindings() {
    playClickSound();
    // Cleared before the redraw, or the waiting slot would still read "..." after the reset.
    capture_.reset();
    resetBindings(engine());
    showBindings();
    say("Keys and pad back to the game's own layout");
}

void SettingsScreen::update() {
    if (!open_) return;
    const Input& input = engine().input();
    // While a slot waits, Escape means cancel. Returning here keeps that same press from setting
    // closing_, so one press never both cancels the capture and closes the screen.
    if (capture_) {
        if (input.keyDown(kCancelKey)) {
            capture_.reset();
            showBindings();
            say("");
            return;
        }
        // Only the slot's own device is read, so a pad button does nothing while a key is awaited.
        // An empty result means no press this frame, and the wait goes on.
        std::string_view pressed = capture_->device == InputDevice::keyboard ? input.firstKeyDown() : input.firstPadDown();
        if (!pressed.empty()) captureFrom(pressed);
        return;
    }
    // Closed as Escape comes back up, so the menu behind never sees it held.
    if (input.keyDown(kCancelKey)) closing_ = true;
    if (closing_ && !input.key(kCancelKey)) {
        closing_ = false;
        Close();
    }
}

void SettingsScreen::captureFrom(std::string_view control) {
    // The slot is copied out before the reset destroys it, and the reset comes before the redraw
    // so that the label shows the new binding instead of "...".
    const Slot slot = *capture_;
    capture_.reset();
    InputBindings::Change change = rebind(engine(), slot.action, slot.device, slot.slot, control);
    showBindings();
    say(change.message);
}

void SettingsScreen::showValues() {
    for (const SettingRow& row : rows)
        if (auto which = parseSetting(row.setting)) setText(row.value, shownSettingValue(engine(), *which));
}

// Redraws every row and not just the changed one, since a rebind can trade controls between two
// actions.
void SettingsScreen::showBindings() {
    const InputBindings& bindings = engine().input().bindings();
    for (const BindingRow& row : bindingRows) {
        auto action = parseRideAction(row.action);
        if (!action) continue;
        auto show = [&](TextLabel* label, InputDevice device, int slot) {
            if (!label) return;
            // All three parts must match, so for "throttle key 0" only the key1 label of the
            // throttle row shows "...". An unbound slot shows "-".
            const bool waiting = capture_ && capture_->action == *action && capture_->device == device && capture_->slot == slot;
            const std::string& bound = bindings.slots(*action, device)[static_cast<size_t>(slot)];
            label->text = waiting ? "..." : (bound.empty() ? "-" : bound);
        };
        show(row.key1, InputDevice::keyboard, 0);
        show(row.key2, InputDevice::keyboard, 1);
        show(row.pad1, InputDevice::pad, 0);
        show(row.pad2, InputDevice::pad, 1);
    }
}

// Empty text clears the label and is kept out of the log.
void SettingsScreen::say(const std::string& text) {
    setText(message, text);
    // The console's readers (and testers) see every answer the screen gives.
    if (!text.empty()) engine().log().info("settings: " + text);
}

void SettingsScreen::playClickSound() { menus::playOnce(*this, click); }

void SettingsScreen::describe(TypeBuilder<SettingsScreen>& b) {
    b.field("panel", &SettingsScreen::panel)
        .field("hideWhileOpen", &SettingsScreen::hideWhileOpen)
        .field("pages", &SettingsScreen::pages)
        .field("tabs", &SettingsScreen::tabs)
        .field("tabColor", &SettingsScreen::tabColor)
        .field("openTabColor", &SettingsScreen::openTabColor)
        .field("rows", &SettingsScreen::rows)
        .field("bindingRows", &SettingsScreen::bindingRows)
        .field("message", &SettingsScreen::message)
        .field("click", &SettingsScreen::click);
    b.op("Open", &SettingsScreen::Open)
        .op("Close", &SettingsScreen::Close)
        .op("ShowPage", &SettingsScreen::ShowPage)
        .op("Next", &SettingsScreen::Next)
        .op("Previous", &SettingsScreen::Previous)
        .op("Capture", &SettingsScreen::Capture)
        .op("ResetBindings", &SettingsScreen::ResetBindings);
}

}  // namespace tw
