#pragma once
// Draws the immediate-mode panels that game logic described this frame
// (ImmediateUI) with Dear ImGui, and hands clicks on their buttons back as
// presses. Runs inside the developer overlay's ImGui frame.

namespace tw {

class ImmediateUI;

/// Draws every described panel; a clicked button is pressed for the next frame.
void drawPanels(ImmediateUI& gui);

}  // namespace tw
