#pragma once
// The end guide: an arrow that always turns towards the level's end zone.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class arrow1 : public Component {
public:
    /// State: the first active object tagged "EndPoint", looked up every frame.
    GameObject* finishpoint = nullptr;

    void update() override;
    static void describe(TypeBuilder<arrow1>& b);
};

}  // namespace tw
