/*
 * Projects a world point onto the canvas once, when a pop is made, and animates a pooled label
 * from there. Each label shares its index with a slot, whose age carries the state: negative is
 * free, otherwise it is the time lived. start() has to size the slots before the first pop, and
 * `seconds` must be above zero because ages are divided by it.
 */
#include "level/PopUps.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"

namespace tw {

namespace {

/// Canvas units kept clear at the screen's edges, so a pop is never cut off.
constexpr float kEdge = 90.0f;
/// The ride's dashboard and pedals fill the bottom of the screen; a pop starts above them.
constexpr float kAboveDashboard = 310.0f;
/// Two pops closer than this overlap.
constexpr float kClearWidth = 160.0f;
constexpr float kClearHeight = 46.0f;

}  // namespace

void PopUps::start() {
    slots_.assign(labels.size(), Slot{});
    for (TextLabel* label : labels)
        if (label) label->gameObject().setActive(false);
}

bool PopUps::toCanvas(const Camera& cam, Vec3 world, Vec3& canvas) {
    const Transform& view = cam.transform();
    // Camera space, with z as depth. At a 90 degree field of view and depth 10, halfHeight is 10,
    // so a point 5 above the view axis lands at y = 360 * 1.5 = 540.
    const Vec3 local = inverse(view.rotation()) * (world - view.position());
    if (local.z <= cam.nearClip) return false;
    const float halfHeight = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad) * local.z;
    const float halfWidth = halfHeight * (kCanvasWidth / kCanvasHeight);
    canvas = {kCanvasWidth * 0.5f * (1.0f + local.x / halfWidth), kCanvasHeight * 0.5f * (1.0f + local.y / halfHeight),
              local.z};
    return true;
}

void PopUps::pop(Vec3 world, std::string_view text, Color color) {
    assert(slots_.size() == labels.size() && "pops start only once the pool has started");
    Vec3 at;
    if (slots_.empty() || !camera || !toCanvas(*camera, world, at)) return;
    at.x = std::clamp(at.x, kEdge, kCanvasWidth - kEdge);
    // Leaves room for the climb: with a rise of 80 the start is capped at 720 - 90 - 80 = 550. A
    // rise above 320 would cross the clamp's bounds, which std::clamp does not allow.
    at.y = std::clamp(at.y, kAboveDashboard, kCanvasHeight - kEdge - rise);
    at.y = clearOfOthers(at);
    // The first free slot wins; with none free, the greatest age marks the oldest pop, which is
    // overwritten.
    size_t pick = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].age < 0.0f) {
            pick = i;
            break;
        }
        if (slots_[i].age > slots_[pick].age) pick = i;
    }
    slots_[pick] = {at, color, 0.0f};
    if (TextLabel* label = labels[pick]) label->text = text;
    place(pick);
}

float PopUps::clearOfOthers(Vec3 at) const {
    // A row of pickups pops several times in a second on nearly the same spot: stack them instead.
    float y = at.y;
    // Moving above one pop can run into another already checked, so the scan repeats until a pass
    // moves nothing, at most once per slot. A pop started at 400 with age 0.3 of 1.2 is now at
    // 420; a new one at 410 moves to 466.
    for (int tries = 0; tries < static_cast<int>(slots_.size()); ++tries) {
        bool clear = true;
        for (const Slot& other : slots_) {
            if (other.age < 0.0f) continue;
            const float otherY = other.at.y + rise * other.age / seconds;
            if (std::fabs(other.at.x - at.x) < kClearWidth && std::fabs(otherY - y) < kClearHeight) {
                y = otherY + kClearHeight;
                clear = false;
            }
        }
        if (clear) break;
    }
    return std::min(y, kCanvasHeight - kEdge);
}

int PopUps::live() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.age >= 0.0f ? 1 : 0;
    return n;
}

void PopUps::update() {
    // Unscaled time keeps pops rising and fading while the game's time scale is zero.
    const float dt = engine().time().unscaledDeltaTime;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].age < 0.0f) continue;
        slots_[i].age += dt;
        place(i);
    }
}

void PopUps::place(size_t index) {
    Slot& slot = slots_[index];
    // An expired pop frees its slot here, and the same call hides its label; update() then skips
    // it.
    if (slot.age > seconds) slot.age = -1.0f;
    TextLabel* label = labels[index];
    if (!label) return;
    const bool shown = slot.age >= 0.0f;
    label->gameObject().setActive(shown);
    if (!shown) return;
    // At age 0.9 of 1.2, t is 0.75: the label has climbed 60 of 80 units and its alpha is halved.
    const float t = slot.age / seconds;
    if (auto* rect = label->gameObject().getComponent<UIRect>()) rect->offset = {slot.at.x, slot.at.y + rise * t, 0.0f};
    label->color = slot.color;
    // Full strength for the first half of its life, then fading out.
    label->color.a = slot.color.a * std::min(1.0f, 2.0f * (1.0f - t));
}

void PopUps::describe(TypeBuilder<PopUps>& b) {
    b.field("camera", &PopUps::camera)
        .field("labels", &PopUps::labels)
        .field("seconds", &PopUps::seconds)
        .field("rise", &PopUps::rise);
}

}  // namespace tw
