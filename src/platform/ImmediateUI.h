#pragma once
// Immediate-mode panels: game logic describes a panel of buttons every frame
// and learns whether one was pressed; it never draws. The window draws what
// was described (with Dear ImGui) and reports clicks; the console lists the
// panels and presses their buttons in headless runs. A press is delivered by
// the next frame's description of the same button, then forgotten.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tw {

class ImmediateUI {
public:
    struct Panel {
        /// Top-left corner, in window units from the window's top-left corner.
        Vec3 topLeft;
        /// Button labels, top to bottom.
        std::vector<std::string> buttons;
        /// Entries of `buttons` in use this frame; the rest keep their storage for later frames.
        size_t count = 0;
    };

    /// Starts this frame's next panel at `topLeft`.
    void beginPanel(Vec3 topLeft);
    /// Adds a button to the open panel; true when that button was pressed since the last frame.
    bool button(std::string_view label);
    void endPanel();

    /// Panels described this frame (or, between frames, by the last one).
    size_t panelCount() const { return panelCount_; }
    const Panel& panel(size_t index) const { return panels_[index]; }
    /// True when some panel shows a button with this label.
    bool shows(std::string_view label) const;
    /// Presses the first shown button labelled `label`; false (and nothing pressed) when none is shown.
    bool press(std::string_view label);

    /// The engine calls this as a frame begins: the new frame describes its panels afresh.
    void beginFrame();

private:
    std::vector<Panel> panels_;
    size_t panelCount_ = 0;
    bool open_ = false;
    /// Labels pressed since the last description, delivered during this frame.
    std::vector<std::string> pressed_;
    size_t pressedCount_ = 0;
    /// Presses being delivered this frame (moved here by beginFrame).
    std::vector<std::string> delivering_;
    size_t deliveringCount_ = 0;
};

}  // namespace tw
