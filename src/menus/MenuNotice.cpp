#include "menus/MenuNotice.h"

#include "menus/MenuActions.h"
#include "platform/Engine.h"
#include "platform/TextLabel.h"

namespace tw {

void MenuNotice::show(const std::string& text) {
    if (label) label->text = text;
    menus::setActive(box, true);
    left_ = seconds;
}

void MenuNotice::update() {
    if (left_ <= 0.0f) return;
    // Real time: a message must go away even where the game is frozen.
    left_ -= engine().time().unscaledDeltaTime;
    if (left_ <= 0.0f) menus::setActive(box, false);
}

void MenuNotice::describe(TypeBuilder<MenuNotice>& b) {
    b.field("box", &MenuNotice::box).field("label", &MenuNotice::label).field("seconds", &MenuNotice::seconds);
    b.op("show", &MenuNotice::show);
}

}  // namespace tw
