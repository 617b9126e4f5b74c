#include "world/GetPoints.h"

#include <cassert>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "progress/Progress.h"

namespace tw {

GetPoints* GetPoints::instance = nullptr;

namespace {

constexpr int kFootballPoints = 10;
constexpr int kBottlePoints = 20;
constexpr int kPickupPoints = 20;
constexpr int kEffectChoices = 5;
constexpr float kDebrisLifetime = 2.0f;
const Vec3 kHitEffectLift{0.0f, 0.3f, 0.0f};
const Vec3 kSmashEffectLift{0.0f, 0.2f, 0.0f};

/// The entry at `index`, or null when the designer's list is too short for it.
GameObject* entry(const std::vector<GameObject*>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)];
}

void setActive(GameObject* object, bool active) {
    if (object && !object->isDestroyed()) object->setActive(active);
}

void showAt(GameObject* effect, Vec3 at) {
    if (!effect || effect->isDestroyed()) return;
    effect->transform().setLocalPosition(at);
    effect->setActive(true);
}

}  // namespace

int GetPoints::propIndex(std::string_view tag) {
    int k = 0;
    for (std::string_view prop : tags::breakableProps) {
        if (prop == tag) return k;
        ++k;
    }
    return -1;
}

std::vector<std::string> GetPoints::defaultDebris() {
    std::vector<std::string> names;
    for (std::string_view prop : tags::breakableProps) names.push_back("Debris_" + std::string(prop));
    return names;
}

void GetPoints::awake() { instance = this; }

void GetPoints::start() {
    // One copy for every prop and pickup standing in the level now; more are made when asked for.
    int k = 0;
    for (std::string_view prop : tags::breakableProps) {
        if (k < static_cast<int>(itemprops.size()))
            scene().prepareCopies(itemprops[static_cast<size_t>(k)], static_cast<int>(scene().findAllWithTag(prop).size()));
        ++k;
    }
    scene().prepareCopies(pointTemplate, static_cast<int>(scene().findAllWithTag(tags::point).size()));
}

void GetPoints::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GetPoints::update() {
    DestroyObj = scene().findWithTag(tags::destroy);
    // Found again every frame until it is gone; only the first scheduling sets the removal time,
    // so queueing it once is enough.
    if (DestroyObj && DestroyObj != scheduled_) {
        scene().destroy(*DestroyObj, kDebrisLifetime);
        scheduled_ = DestroyObj;
    }
}

void GetPoints::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& other = *collision.gameObject;
    if (other.tag() == tags::football) hitItem(other, foot, kFootballPoints);
    if (other.tag() == tags::bottle) hitItem(other, tri, kBottlePoints);
}

void GetPoints::onTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    // A bike touches a zone with several colliders in one step; what was used up by the first
    // contact (pickup switched off, prop already retagged) must not count again.
    if (!object.activeInHierarchy()) return;
    if (object.tag() == tags::point) {
        collectPoint(object);
        return;
    }
    int kind = propIndex(object.tag());
    if (kind >= 0) smashProp(object, kind);
}

void GetPoints::hitItem(GameObject& item, GameObject* effect, int points) {
    setActive(effect, true);
    drawEffectIndex();
    showHitEffect(item.transform().position());
    item.setTag(tags::Untagged);
    score += points;
    off();
}

void GetPoints::collectPoint(GameObject& pickup) {
    const Vec3 at = pickup.transform().position();
    setActive(tri, true);
    Quat rotation = Quat::identity();
    if (GameObject* original = engine().templates().get(pointTemplate)) rotation = original->transform().rotation();
    scene().instantiate(pointTemplate, at, rotation);
    pickup.setActive(false);
    score += kPickupPoints;
    drawEffectIndex();
    showHitEffect(at);
    off();
}

void GetPoints::smashProp(GameObject& prop, int kind) {
    const Vec3 at = prop.transform().position();
    const Quat rotation = prop.transform().rotation();
    // Retagged at once: the prop only goes at the end of the frame and must not smash twice.
    prop.setTag(tags::Untagged);
    scene().destroy(prop);
    ++smashed;
    if (kind < static_cast<int>(itemprops.size()))
        scene().instantiate(itemprops[static_cast<size_t>(kind)], at, rotation);
    else
        engine().log().error("GetPoints: no debris template for prop kind " + std::to_string(kind));
    showAt(entry(itemparticles, i), at + kSmashEffectLift);
    off();
}

void GetPoints::drawEffectIndex() {
    std::uniform_int_distribution<int> pick(0, kEffectChoices - 1);
    i = pick(random_);
    temp = i;
}

void GetPoints::showHitEffect(Vec3 at) { showAt(entry(particles, x), at + kHitEffectLift); }

void GetPoints::off() { startRoutine(offAfterASecond()); }

Routine GetPoints::offAfterASecond() {
    co_await WaitSeconds{1.0f};
    // Indices are read now, not when the event happened: one switch-off serves every pending event.
    setActive(foot, false);
    setActive(tri, false);
    setActive(entry(itemparticles, i), false);
    setActive(entry(particles, x), false);
}

void GetPoints::describe(TypeBuilder<GetPoints>& b) {
    b.field("score", &GetPoints::score)
        .field("foot", &GetPoints::foot)
        .field("tri", &GetPoints::tri)
        .field("pointTemplate", &GetPoints::pointTemplate)
        .field("particles", &GetPoints::particles)
        .field("itemprops", &GetPoints::itemprops)
        .field("itemparticles", &GetPoints::itemparticles)
        .field("i", &GetPoints::i)
        .field("temp", &GetPoints::temp)
        .field("smashed", &GetPoints::smashed)
        .field("x", &GetPoints::x)
        .field("DestroyObj", &GetPoints::DestroyObj);
    b.op("off", &GetPoints::off);
}

}  // namespace tw
