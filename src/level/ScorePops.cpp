#include "level/ScorePops.h"

#include <string>

#include "level/PopUps.h"
#include "platform/GameObject.h"
#include "world/GetPoints.h"

namespace tw {

namespace {

/// Pickups and props stand on the road; their pops rise from a little above, clear of the bike.
constexpr Vec3 kLift{0.0f, 1.2f, 0.0f};

}  // namespace

// A few characters: the string stays in its own small buffer, so a pop allocates nothing.
std::string ScorePops::pointsText(int points) { return "+" + std::to_string(points); }

void ScorePops::update() {
    const GetPoints* scorer = GetPoints::instance;
    if (!scorer) return;
    if (scorer != scorer_) watch(*scorer);
    if (scorer->score > score_) scored(*scorer, scorer->score - score_);
    score_ = scorer->score;
    smashes(*scorer);
}

void ScorePops::watch(const GetPoints& scorer) {
    scorer_ = &scorer;
    score_ = scorer.score;
    smashAt_.assign(scorer.itemparticles.size(), Vec3{});
    smashShown_.assign(scorer.itemparticles.size(), 0);
    for (size_t k = 0; k < scorer.itemparticles.size(); ++k) {
        const GameObject* effect = scorer.itemparticles[k];
        smashShown_[k] = effect && effect->activeSelf();
        if (effect) smashAt_[k] = effect->transform().position();
    }
}

void ScorePops::scored(const GetPoints& scorer, int points) {
    if (!pops) return;
    // Every scoring event puts the hit effect on the spot; several in one frame pop as one sum.
    const size_t x = static_cast<size_t>(scorer.x);
    const GameObject* hit = x < scorer.particles.size() ? scorer.particles[x] : nullptr;
    const Vec3 at = hit ? hit->transform().position() : scorer.transform().position();
    pops->pop(at + kLift, pointsText(points), pointsColor);
}

void ScorePops::smashes(const GetPoints& scorer) {
    for (size_t k = 0; k < scorer.itemparticles.size() && k < smashAt_.size(); ++k) {
        const GameObject* effect = scorer.itemparticles[k];
        const bool shown = effect && effect->activeSelf();
        if (shown) {
            const Vec3 at = effect->transform().position();
            const bool fresh = !smashShown_[k] || distance(at, smashAt_[k]) > 0.01f;
            if (fresh && pops) pops->pop(at + kLift, "SMASH", smashColor);
            smashAt_[k] = at;
        }
        smashShown_[k] = shown;
    }
}

void ScorePops::describe(TypeBuilder<ScorePops>& b) {
    b.field("pops", &ScorePops::pops)
        .field("pointsColor", &ScorePops::pointsColor)
        .field("smashColor", &ScorePops::smashColor);
}

}  // namespace tw
