/*
 * Works out an alpha from the time since the object was enabled and writes it to the image and
 * label beside it, starting at once in onEnable() and then on each update until the fade has run
 * out.
 */
#include "world/UiFade.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"

namespace tw {

float UiFade::alphaAt(float t) const {
    if (t <= delay) return from;
    if (seconds <= 0.0f) return to;
    float u = clamp01((t - delay) / seconds);
    // Eased at both ends, so neither the start nor the end of the fade shows as a step.
    return lerp(from, to, u * u * (3.0f - 2.0f * u));
}

void UiFade::onEnable() {
    elapsed = 0.0f;
    apply();
}

void UiFade::update() {
    // Strictly greater, because at elapsed == delay a fade of zero length still shows `from` and
    // needs one more step.
    if (elapsed > delay + seconds) return;
    elapsed += engine().time().deltaTime;
    apply();
}

void UiFade::apply() {
    float alpha = alphaAt(elapsed);
    if (auto* image = gameObject().getComponent<Image>()) image->color.a = alpha;
    if (auto* label = gameObject().getComponent<TextLabel>()) label->color.a = alpha;
}

void UiFade::describe(TypeBuilder<UiFade>& b) {
    b.field("from", &UiFade::from)
        .field("to", &UiFade::to)
        .field("seconds", &UiFade::seconds)
        .field("delay", &UiFade::delay)
        .field("elapsed", &UiFade::elapsed);
}

}  // namespace tw
