#pragma once
// The things every menu controller does all the time: switch scene objects on
// and off, play a click on its own audio source, and find the camera the menu
// is seen through.

#include "platform/Assets.h"

namespace tw {

class Camera;
class Component;
class GameObject;
class Scene;

namespace menus {

/// Sets the active flag; a reference the scene left empty is skipped.
void setActive(GameObject* object, bool active);
/// Plays `clip` once on the AudioSource of the component's own object, when it has one.
void playOnce(const Component& owner, AudioClip* clip);
/// The camera that draws `scene`: the first enabled one marked main on an active object, else the last
/// enabled one; null when there is none.
Camera* mainCamera(const Scene& scene);

}  // namespace menus
}  // namespace tw
