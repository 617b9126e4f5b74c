/*
 * Shows the panels held by ImmediateUI through Dear ImGui and passes a clicked button's label to
 * press(). Without TW_HAVE_IMGUI_BACKENDS, drawPanels() does nothing, so callers need no condition
 * of their own.
 */
#include "platform/device/PanelOverlay.h"

#ifdef TW_HAVE_IMGUI_BACKENDS
#include <imgui.h>
#endif

#include <string>

#include "platform/ImmediateUI.h"

namespace tw {

#ifdef TW_HAVE_IMGUI_BACKENDS

namespace {

/// Panel text at this multiple of ImGui's default size, so it reads at phone distances too.
constexpr float kPanelFontScale = 1.6f;
constexpr float kButtonWidth = 220.0f;

}  // namespace

void drawPanels(ImmediateUI& gui) {
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoCollapse;
    for (size_t k = 0; k < gui.panelCount(); ++k) {
        const ImmediateUI::Panel& panel = gui.panel(k);
        ImGui::SetNextWindowPos(ImVec2(panel.topLeft.x, panel.topLeft.y), ImGuiCond_Always);
        ImGui::SetNextWindowBgAlpha(0.75f);
        ImGui::PushID(static_cast<int>(k));
        if (ImGui::Begin("##panel", nullptr, flags)) {
            ImGui::SetWindowFontScale(kPanelFontScale);
            for (size_t i = 0; i < panel.count; ++i) {
                // ImGui derives a button's ID from its label, so the index keeps two buttons of a
                // panel with equal labels apart.
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Button(panel.buttons[i].c_str(), ImVec2(kButtonWidth, 0))) gui.press(panel.buttons[i]);
                ImGui::PopID();
            }
        }
        // ImGui wants End() after every Begin(), even one that returned false, so this stays
        // outside the if.
        ImGui::End();
        ImGui::PopID();
    }
}

#else

void drawPanels(ImmediateUI&) {}

#endif

}  // namespace tw
