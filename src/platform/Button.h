#pragma once
// An on-screen button. A click (or a press and a release, for the ride
// controls that act while held) calls public operations of components, as
// the scene binds them: target object, component type, operation, argument.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

struct ButtonBinding {
    GameObject* target = nullptr;
    std::string type;
    std::string op;
    std::string arg;

    static void describe(FieldsBuilder<ButtonBinding>& b);
};

class Button : public Component {
public:
    std::vector<ButtonBinding> onClick;
    std::vector<ButtonBinding> onPress;
    std::vector<ButtonBinding> onRelease;
    bool interactable = true;
    /// State: held down right now.
    bool pressed = false;

    /// A full click: press, release, then the click bindings.
    void click();
    void press();
    void release();
    static void describe(TypeBuilder<Button>& b);

private:
    void invoke(const std::vector<ButtonBinding>& bindings);
};

/// Calls one binding; logs an error (and calls nothing) when it names no such component or operation.
bool invokeBinding(Engine& engine, const ButtonBinding& binding);

}  // namespace tw
