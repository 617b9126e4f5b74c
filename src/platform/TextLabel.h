#pragma once
// A text label on the user-interface canvas.

#include <string>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class TextLabel : public Component {
public:
    std::string text;
    /// Height of a line in canvas units (the canvas is 1280 x 720 units at any window size).
    float fontSize = 32.0f;
    Color color;
    /// "left", "center" or "right".
    std::string alignment = "center";

    std::string describeRef() const override;
    static void describe(TypeBuilder<TextLabel>& b);
};

}  // namespace tw
