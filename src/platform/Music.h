#pragma once
// A scene's music: a looping clip heard flat (not placed in the world) while
// the scene runs. The audio back end fades from one scene's music to the
// next, and a tune plays on unbroken through a scene change when the next
// scene asks for the same clip. Like every sound it sits under the listener
// volume, so a paused game is silent.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Music : public Component {
public:
    AudioClip* clip = nullptr;
    /// 0..1 of full level.
    float volume = 0.5f;
    /// Seconds a fade into this tune, out of the one before, or to a new volume takes.
    float fadeSeconds = 1.0f;

    static void describe(TypeBuilder<Music>& b);
};

}  // namespace tw
