#pragma once
// The two things every menu controller does all the time: switch scene
// objects on and off, and play a click on its own audio source.

#include "platform/Assets.h"

namespace tw {

class Component;
class GameObject;

namespace menus {

/// Sets the active flag; a reference the scene left empty is skipped.
void setActive(GameObject* object, bool active);
/// Plays `clip` once on the AudioSource of the component's own object, when it has one.
void playOnce(const Component& owner, AudioClip* clip);

}  // namespace menus
}  // namespace tw
