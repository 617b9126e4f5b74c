#pragma once
// The last seconds of the level clock, made urgent: the clock label turns
// red and beats once a second, and a tick sounds with each beat, while the
// ride runs with less than `warnBelow` seconds left.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class TextLabel;

class ClockWarning : public Component {
public:
    /// The clock label; this object's own when empty.
    TextLabel* clock = nullptr;
    /// Seconds left below which the clock is urgent.
    float warnBelow = 10.0f;
    Color urgentColor{1.0f, 0.2f, 0.15f, 1.0f};
    /// How much larger the label is at the start of each second's beat (0.3 = 30 %).
    float beat = 0.3f;
    /// Played once each whole second while urgent, on this object's AudioSource.
    AudioClip* tick = nullptr;

    /// True while `secondsLeft` calls for the warning.
    bool urgent(float secondsLeft) const;

    void start() override;
    void update() override;
    static void describe(TypeBuilder<ClockWarning>& b);

private:
    void calm();

    Color calmColor_;
    float calmSize_ = 0.0f;
    /// The whole second last ticked; -1 while calm or frozen.
    int lastTick_ = -1;
};

}  // namespace tw
