#pragma once
// A button's way to another scene of the build (the main menu's way into the
// effects playground and back): plays the click and loads the scene.

#include <string>

#include "platform/Component.h"
#include "platform/Reflect.h"

namespace tw {

class AudioSource;

class SceneLink : public Component {
public:
    /// The scene to open, by its build name.
    std::string scene;
    /// Played when the link is followed; may be empty.
    AudioSource* click = nullptr;
    /// Shown while the scene loads (the loading overlay); may be empty.
    GameObject* loading = nullptr;

    /// Loads `scene` in the background; a name the build lacks is logged and nothing changes.
    void Open();
    static void describe(TypeBuilder<SceneLink>& b);
};

}  // namespace tw
