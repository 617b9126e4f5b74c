#include "platform/Rainfall.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Reflect.h"

namespace tw {

void Rainfall::awake() {
    // Room for every splash up front, so a shower never allocates once it falls.
    splashes_.reserve(static_cast<size_t>(std::max(maxSplashes, 0)));
}

void Rainfall::onDisable() {
    // Splashes of a rain that stopped would hang in the air the next time it starts.
    splashes_.clear();
}

void Rainfall::splash(Vec3 position) {
    if (static_cast<int>(splashes_.size()) >= maxSplashes) return;
    // A Weyl sequence: successive splashes get well spread seeds without a random generator.
    nextSeed_ += 0x9e3779b9u;
    splashes_.push_back({position, 0.0f, nextSeed_});
}

bool Rainfall::wets(const Material* material) const {
    return material && std::find(wetMaterials.begin(), wetMaterials.end(), material) != wetMaterials.end();
}

void Rainfall::update() {
    const float dt = engine().time().deltaTime;
    fallen += dt;
    for (size_t i = 0; i < splashes_.size();) {
        RainSplash& s = splashes_[i];
        s.age += dt;
        if (s.age < splashSeconds) {
            ++i;
            continue;
        }
        s = splashes_.back();
        splashes_.pop_back();
    }
}

void Rainfall::describe(TypeBuilder<Rainfall>& b) {
    b.field("streaks", &Rainfall::streaks)
        .field("volume", &Rainfall::volume)
        .field("fallSpeed", &Rainfall::fallSpeed)
        .field("wind", &Rainfall::wind)
        .field("streakLength", &Rainfall::streakLength)
        .field("streakWidth", &Rainfall::streakWidth)
        .field("color", &Rainfall::color)
        .field("shelter", &Rainfall::shelter)
        .field("overcast", &Rainfall::overcast)
        .field("sunlight", &Rainfall::sunlight)
        .field("wetMaterials", &Rainfall::wetMaterials)
        .field("maxSplashes", &Rainfall::maxSplashes)
        .field("splashSeconds", &Rainfall::splashSeconds)
        .field("splashSize", &Rainfall::splashSize)
        .field("fallen", &Rainfall::fallen);
}

}  // namespace tw
