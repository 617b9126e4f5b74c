#pragma once
// A short message over the menus for a few seconds, for a button whose
// action the device cannot carry out (no program to open links, no share
// sheet), so the button never seems dead.

#include <string>

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class TextLabel;

class MenuNotice : public Component {
public:
    /// Shown while a message is up; a child of this component's object, which stays active.
    GameObject* box = nullptr;
    /// The message.
    TextLabel* label = nullptr;
    /// Real seconds a message stays up.
    float seconds = 2.5f;

    /// Puts `text` up at once, replacing any message already up, for `seconds`.
    void show(const std::string& text);
    bool showing() const { return left_ > 0.0f; }

    void update() override;
    static void describe(TypeBuilder<MenuNotice>& b);

private:
    float left_ = 0.0f;
};

namespace menus {

/// What a link button says where the device cannot open the link.
inline constexpr const char* kCannotOpenLinks = "This device has no program to open links";
/// What the share button says where the device has no share sheet.
inline constexpr const char* kCannotShare = "Sharing is not available on this device";

}  // namespace menus
}  // namespace tw
