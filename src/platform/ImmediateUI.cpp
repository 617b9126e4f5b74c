#include "platform/ImmediateUI.h"

#include <cassert>

namespace tw {

void ImmediateUI::beginPanel(Vec3 topLeft) {
    assert(!open_ && "a panel is already open");
    if (panelCount_ == panels_.size()) panels_.emplace_back();
    Panel& p = panels_[panelCount_++];
    p.topLeft = topLeft;
    p.count = 0;
    open_ = true;
}

bool ImmediateUI::button(std::string_view label) {
    assert(open_ && "button() outside a panel");
    if (!open_) return false;
    Panel& p = panels_[panelCount_ - 1];
    if (p.count == p.buttons.size()) p.buttons.emplace_back();
    p.buttons[p.count++].assign(label);
    for (size_t i = 0; i < deliveringCount_; ++i)
        if (delivering_[i] == label) {
            // Delivered once: a second button with the same label this frame stays unpressed.
            delivering_[i].clear();
            return true;
        }
    return false;
}

void ImmediateUI::endPanel() {
    assert(open_ && "endPanel() without beginPanel()");
    open_ = false;
}

bool ImmediateUI::shows(std::string_view label) const {
    for (size_t k = 0; k < panelCount_; ++k)
        for (size_t i = 0; i < panels_[k].count; ++i)
            if (panels_[k].buttons[i] == label) return true;
    return false;
}

bool ImmediateUI::press(std::string_view label) {
    if (!shows(label)) return false;
    if (pressedCount_ == pressed_.size()) pressed_.emplace_back();
    pressed_[pressedCount_++].assign(label);
    return true;
}

void ImmediateUI::beginFrame() {
    open_ = false;
    panelCount_ = 0;
    // Presses not taken up by last frame's description are dropped; new ones go out this frame.
    std::swap(delivering_, pressed_);
    deliveringCount_ = pressedCount_;
    pressedCount_ = 0;
}

}  // namespace tw
