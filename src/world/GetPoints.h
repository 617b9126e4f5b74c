#pragma once
// Rides on the bike and scores what it meets along the track: footballs and
// bottles it hits, pickups it passes through, and breakable props, which it
// replaces with their debris. Each event flashes a short effect at the spot.
// The level's end zone reads `score` to decide whether the level is done.

#include <random>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

class GetPoints : public Component {
public:
    /// Points earned in this level; only ever grows.
    int score = 0;
    /// The most recently created scorer; null when none exists.
    static GetPoints* instance;
    /// Effect shown when a football is hit.
    GameObject* foot = nullptr;
    /// Effect shown when a bottle is hit or a pickup collected.
    GameObject* tri = nullptr;
    /// Template copied where a pickup was collected.
    std::string pointTemplate = "Point";
    /// Hit effects; the one at index x is used.
    std::vector<GameObject*> particles;
    /// Debris templates, one per breakable prop kind, in the order of propIndex().
    std::vector<std::string> itemprops = defaultDebris();
    /// Smash effects; the one at index i is used.
    std::vector<GameObject*> itemparticles;
    /// Index of the smash effect, drawn 0..4 at each football, bottle or pickup.
    int i = 0;
    /// Copy of the last draw.
    int temp = 0;
    /// Index of the hit effect in particles.
    int x = 0;
    /// State: the debris object last scheduled for removal.
    GameObject* DestroyObj = nullptr;
    /// State: breakable props smashed in this level (the player's records count them).
    int smashed = 0;

    /// Index into itemprops for a breakable prop's tag, or -1 for any other tag.
    static int propIndex(std::string_view tag);
    /// "Debris_speed10", "Debris_speed20", ...: one template per prop tag, in propIndex() order.
    static std::vector<std::string> defaultDebris();

    /// Switches the effects off one second from now.
    void off();

    void awake() override;
    /// Builds the debris and pickup copies the level's props can ask for, so a smash allocates nothing.
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;
    void onDestroy() override;
    static void describe(TypeBuilder<GetPoints>& b);

private:
    Routine offAfterASecond();
    void hitItem(GameObject& item, GameObject* effect, int points);
    void collectPoint(GameObject& pickup);
    void smashProp(GameObject& prop, int kind);
    void drawEffectIndex();
    void showHitEffect(Vec3 at);

    // The debris object already queued for removal, so it is queued once.
    GameObject* scheduled_ = nullptr;
    // Fixed seed: a headless run replays the same effect choices every time.
    std::mt19937 random_{20260711u};
};

}  // namespace tw
