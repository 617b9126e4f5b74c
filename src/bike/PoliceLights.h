#pragma once
// A police bike's flashing lamps and siren: red twice, blue twice, then a
// dark pause, over and over while the lights are on.

#include <random>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class AudioSource;
class Light;

class PoliceLights : public Component {
public:
    /// Lamps and siren on.
    bool activeLight = true;
    /// Flash steps per second.
    float time = 20.0f;
    /// Plays the siren.
    AudioSource* policeAudioSource = nullptr;
    /// Siren sounds to pick from.
    std::vector<AudioClip*> policeAudioClips;
    std::vector<Light*> RedLights;
    std::vector<Light*> BlueLights;
    /// State: what is left of the current flash step, 1 -> 0.
    float timer = 0.0f;
    /// State: current flash step, 1..12 once running.
    int lightNum = 0;

    /// Steps in one full flash cycle.
    static constexpr int kSteps = 12;

    void awake() override;
    void update() override;
    static void describe(TypeBuilder<PoliceLights>& b);

private:
    void flash();
    void sirenOn();
    void goDark();
    void showStep();
    AudioClip* pickClip();

    std::mt19937 random_{0x5eed1u};
};

}  // namespace tw
