#pragma once
// The settings screen, reached from the main menu and from the pause panel:
// pages of sound, graphics, ride and control settings. Each setting row
// steps through its choices with < and >, and the change is stored and takes
// effect at once. The controls page rebinds every ride action: a slot is
// clicked, then the next key (or pad control) pressed takes it; Escape
// cancels, and a key of another action trades places with the one it
// replaces, saying so. While the screen is up, what it covers (the main
// menu, the pause panel) is put away; Escape, or Back, brings it back.

#include <optional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/InputBindings.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Image;
class TextLabel;

class SettingsScreen : public Component {
public:
    /// One setting's row: its console name ("masterVolume") and the label showing its value.
    struct SettingRow {
        std::string setting;
        TextLabel* value = nullptr;
        static void describe(FieldsBuilder<SettingRow>& b);
    };
    /// One ride action's row on the controls page: its name ("throttle") and its slots' labels.
    struct BindingRow {
        std::string action;
        TextLabel* key1 = nullptr;
        TextLabel* key2 = nullptr;
        TextLabel* pad1 = nullptr;
        TextLabel* pad2 = nullptr;
        static void describe(FieldsBuilder<BindingRow>& b);
    };

    /// What the screen draws; shown while open.
    GameObject* panel = nullptr;
    /// Put away while the screen is open and brought back when it closes.
    std::vector<GameObject*> hideWhileOpen;
    /// The pages, and their tab buttons' images, in the same order.
    std::vector<GameObject*> pages;
    std::vector<Image*> tabs;
    Color tabColor{0.22f, 0.25f, 0.32f, 1.0f};
    Color openTabColor{1.0f, 0.62f, 0.1f, 1.0f};
    std::vector<SettingRow> rows;
    std::vector<BindingRow> bindingRows;
    /// What the last change did, or what the screen waits for.
    TextLabel* message = nullptr;
    AudioClip* click = nullptr;

    /// Shows the screen on its first page and puts away what it covers.
    void Open();
    /// Hides the screen and brings back what it covered.
    void Close();
    /// Shows page `page` (0-based).
    void ShowPage(int page);
    /// The next or previous choice of the setting named `setting`.
    void Next(std::string setting);
    void Previous(std::string setting);
    /// Waits for the key or pad control that goes into a slot: "throttle key 0", "boost pad 1".
    void Capture(std::string slot);
    /// Every key and pad control back to the game's own layout.
    void ResetBindings();

    bool isOpen() const { return open_; }
    /// The slot waiting for a key or pad control, if any.
    bool capturing() const { return capture_.has_value(); }

    void awake() override;
    void update() override;
    static void describe(TypeBuilder<SettingsScreen>& b);

private:
    struct Slot {
        RideAction action;
        InputDevice device;
        int slot;
    };
    void step(const std::string& setting, int direction);
    void captureFrom(std::string_view control);
    void showValues();
    void showBindings();
    void say(const std::string& text);
    void playClickSound();

    bool open_ = false;
    std::optional<Slot> capture_;
    /// Escape went down while the screen was up; it closes when the key comes up, so nothing behind
    /// the screen sees it held.
    bool closing_ = false;
};

}  // namespace tw
