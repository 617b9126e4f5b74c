#pragma once
// A coloured or textured rectangle on the canvas (panels, icons, overlays).

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Image : public Component {
public:
    Color color;
    Texture* texture = nullptr;
    /// Fraction of the rectangle drawn from the left (bars, gauges).
    float fill = 1.0f;
    /// Degrees the image is turned about its centre (the tachometer needle).
    float angle = 0.0f;
    /// "rect" or "circle".
    std::string shape = "rect";

    static void describe(TypeBuilder<Image>& b);
};

}  // namespace tw
