#pragma once
// The effects playground's test panel: two buttons (or the keys 1 and 2)
// switch between the alpha-blended and the colour-blended variant.

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class DemoUI : public Component {
public:
    static constexpr const char* kAlphaLabel = "Alpha Blended";
    static constexpr const char* kColorLabel = "Color Blended";

    GameObject* alphaBlend = nullptr;
    GameObject* colorBlend = nullptr;

    void update() override;
    static void describe(TypeBuilder<DemoUI>& b);
};

}  // namespace tw
