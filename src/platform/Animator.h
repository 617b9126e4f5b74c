#pragma once
// Plays a keyframed flight of the object's local pose (the intro camera, set
// pieces), fires timed events at component operations, and carries named
// float and bool parameters for whatever poses a rig blends from them.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ReflectFwd.h"

namespace tw {

struct AnimationKey {
    float time = 0.0f;
    Vec3 position;
    Quat rotation;

    static void describe(FieldsBuilder<AnimationKey>& b);
};

/// Limbs a rig can pin to goals by inverse kinematics.
enum class AvatarIKGoal : int { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

/// One goal: where the limb's end should be and how much of it to take (weights 0..1).
struct IKGoalState {
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    Vec3 position;
    Quat rotation;
};

class Animator;

/// Answers an animator's request for inverse-kinematics goals, once per rig update.
class AnimatorIKHandler {
public:
    virtual ~AnimatorIKHandler() = default;
    virtual void onAnimatorIK(Animator& animator) = 0;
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

    // Inverse-kinematics goals; a rig reads them after asking the handlers.
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    void setIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
    void setIKRotation(AvatarIKGoal goal, Quat worldRotation);
    const IKGoalState& ikGoal(AvatarIKGoal goal) const { return ikGoals_[static_cast<size_t>(goal)]; }
    /// Handlers elsewhere in the scene (the bike's rider logic) that want the IK request too.
    void addIKHandler(AnimatorIKHandler* handler);
    void removeIKHandler(AnimatorIKHandler* handler);
    /// Called by the rig once per update: asks the enabled handlers on this object, then the registered ones.
    void requestIK();

    void onEnable() override;
    void update() override;
    static void describe(TypeBuilder<Animator>& b);

private:
    void applyPose();

    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    size_t nextEvent_ = 0;
    std::array<IKGoalState, 4> ikGoals_{};
    std::vector<AnimatorIKHandler*> ikHandlers_;
};

}  // namespace tw
