#pragma once
// Fades a canvas element each time its object is switched on: the alpha of
// the Image and the TextLabel on the object goes from `from` to `to` over
// `seconds` of game time, after `delay`. A paused game holds the fade.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class UiFade : public Component {
public:
    /// Alpha when the object is switched on.
    float from = 0.0f;
    /// Alpha at the end of the fade.
    float to = 1.0f;
    /// Length of the fade in seconds of game time; 0 jumps straight to `to`.
    float seconds = 1.0f;
    /// Seconds held at `from` before the fade begins.
    float delay = 0.0f;
    /// State: seconds since the object was switched on.
    float elapsed = 0.0f;

    /// Alpha `elapsed` seconds after the object was switched on.
    float alphaAt(float elapsed) const;

    void onEnable() override;
    void update() override;
    static void describe(TypeBuilder<UiFade>& b);

private:
    void apply();
};

}  // namespace tw
