#include "world/DemoUI.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace tw {

namespace {

/// Units in from the window's top-left corner.
constexpr float kPanelInset = 10.0f;

/// The object's own flag and each child's.
void showWithChildren(GameObject* object, bool shown) {
    if (!object) return;
    object->setActive(shown);
    for (Transform* child : object->transform().children()) child->gameObject().setActive(shown);
}

}  // namespace

void DemoUI::update() {
    ImmediateUI& gui = engine().gui();
    const Input& input = engine().input();
    gui.beginPanel({kPanelInset, kPanelInset, 0.0f});
    // Both buttons are described every frame, so both stay on the panel whichever is pressed.
    bool alpha = gui.button(kAlphaLabel);
    bool color = gui.button(kColorLabel);
    gui.endPanel();
    if (alpha || input.keyUp("1")) {
        showWithChildren(alphaBlend, true);
        showWithChildren(colorBlend, false);
    }
    if (color || input.keyUp("2")) {
        showWithChildren(alphaBlend, false);
        showWithChildren(colorBlend, true);
    }
}

void DemoUI::describe(TypeBuilder<DemoUI>& b) { b.field("alphaBlend", &DemoUI::alphaBlend).field("colorBlend", &DemoUI::colorBlend); }

}  // namespace tw
