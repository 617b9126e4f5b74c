/*
 * Turns presses, releases and clicks into operations on scene components. press and release guard
 * the pressed flag and pass their binding lists to invoke, which calls invokeBinding for each;
 * click runs both and then its own list. A failed binding is logged and the next one still runs.
 */
#include "platform/Button.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"

namespace tw {

void ButtonBinding::describe(FieldsBuilder<ButtonBinding>& b) {
    b.field("target", &ButtonBinding::target).field("type", &ButtonBinding::type).field("op", &ButtonBinding::op).field("arg", &ButtonBinding::arg);
}

bool invokeBinding(Engine& engine, const ButtonBinding& binding) {
    if (!binding.target || binding.target->isDestroyed()) {
        engine.log().error("button binding " + binding.type + "." + binding.op + " has no target");
        return false;
    }
    // The first component of the named type decides: if it lacks the operation, later ones of that
    // type are not tried.
    for (const auto& c : binding.target->components()) {
        const TypeInfo* info = engine.types().of(*c);
        if (!info || info->name != binding.type) continue;
        const OpInfo* op = info->findOp(binding.op);
        if (!op) break;
        try {
            op->invoke(*c, binding.arg);
        } catch (const LoadError& e) {
            engine.log().error("button " + binding.type + "." + binding.op + ": " + e.what());
            return false;
        }
        // Returning at once also means the loop never resumes over a component list the operation
        // may have changed.
        return true;
    }
    engine.log().error("button binding: " + binding.target->path() + " has no " + binding.type + "." + binding.op);
    return false;
}

void Button::invoke(const std::vector<ButtonBinding>& bindings) {
    if (!interactable || !isActiveAndEnabled()) return;
    // Copy: an operation may switch panels and change this button's lists.
    auto calls = bindings;
    for (const auto& binding : calls) invokeBinding(engine(), binding);
}

void Button::press() {
    if (pressed || !interactable || !isActiveAndEnabled()) return;
    // Set before the bindings run, so one that presses this button again returns immediately.
    pressed = true;
    invoke(onPress);
}

void Button::release() {
    if (!pressed) return;
    // Cleared even on a disabled button, though invoke then skips the bindings.
    pressed = false;
    invoke(onRelease);
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    press();
    release();
    invoke(onClick);
}

void Button::describe(TypeBuilder<Button>& b) {
    b.field("onClick", &Button::onClick)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("interactable", &Button::interactable)
        .field("pressed", &Button::pressed)
        .op("click", &Button::click)
        .op("press", &Button::press)
        .op("release", &Button::release);
}

}  // namespace tw
