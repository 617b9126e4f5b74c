#pragma once
// What the rider sees when a checkpoint is passed: the screen flashes, a
// burst goes off at the gate and "+25 s" pops up where the gate stood. The
// gate itself is hidden by the checkpoint rule the moment it is passed, so
// the cue watches the level's checkpoint zones for exactly that change.

#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class Image;
class PopUps;

class CheckpointCue : public Component {
public:
    /// Pops the bonus at the gate.
    PopUps* pops = nullptr;
    /// A full-screen overlay, flashed and faded out.
    Image* flash = nullptr;
    /// The overlay's opacity at the start of the flash.
    float flashAlpha = 0.35f;
    /// Real seconds the flash takes to fade.
    float flashSeconds = 0.5f;
    /// An effect object moved to the gate and shown for `burstSeconds`.
    GameObject* burst = nullptr;
    float burstSeconds = 1.0f;
    Color popColor{0.4f, 1.0f, 0.45f, 1.0f};

    /// Checkpoints seen passed in this ride.
    int passed() const { return passed_; }

    void update() override;
    static void describe(TypeBuilder<CheckpointCue>& b);

private:
    /// The checkpoint zones of the level being ridden; null until the level controller has set it up.
    const std::vector<Transform*>* zones() const;
    void cue(const Transform& gate);
    void fade(float dt);

    /// Each zone's shown flag as of the last frame.
    std::vector<char> wasShown_;
    float flashLeft_ = 0.0f;
    float burstLeft_ = 0.0f;
    int passed_ = 0;
};

}  // namespace tw
