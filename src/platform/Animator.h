#pragma once
// Plays a keyframed flight of the object's local pose (the intro camera, set
// pieces), fires timed events at component operations, and carries named
// float and bool parameters for whatever poses a rig blends from them.

#include <map>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

struct AnimationKey {
    float time = 0.0f;
    Vec3 position;
    Quat rotation;

    static void describe(FieldsBuilder<AnimationKey>& b);
};

struct AnimationEvent {
    float time = 0.0f;
    ButtonBinding call;

    static void describe(FieldsBuilder<AnimationEvent>& b);
};

class Animator : public Component {
public:
    /// Local poses over time; empty for an animator that only carries parameters.
    std::vector<AnimationKey> keys;
    std::vector<AnimationEvent> events;
    bool loop = false;
    float speed = 1.0f;
    /// State: seconds into the flight.
    float time = 0.0f;

    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    bool getBool(const std::string& name) const;

    void onEnable() override;
    void update() override;
    static void describe(TypeBuilder<Animator>& b);

private:
    void applyPose();

    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    size_t nextEvent_ = 0;
};

}  // namespace tw
