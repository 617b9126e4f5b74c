#pragma once
// The main menu's choice between the two rides. The normal Play button stores
// it ("Selectedmode" 2) before the main menu opens the showroom; the snow ride
// button stores "Selectedmode" 1 and opens the snow showroom itself, behind
// the loading overlay as the main menu does. Level selection then plays the
// ride the player last chose.

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class RideModeChoice : public Component {
public:
    /// The loading overlay shared by the menu panels.
    GameObject* Loading = nullptr;
    GameObject* MainMenupanel = nullptr;
    /// The object carrying the main menu's controller.
    GameObject* mainmenuscript = nullptr;
    /// The snow showroom's panel and the object carrying its controller.
    GameObject* snowSelection = nullptr;
    GameObject* snowSelectionScript = nullptr;
    AudioClip* click = nullptr;

    /// The normal ride: "Selectedmode" = 2.
    void chooseNormal();
    /// The snow ride: "Selectedmode" = 1, then the snow showroom after the loading wait.
    void PlaySnow();

    static void describe(TypeBuilder<RideModeChoice>& b);

private:
    Routine Wait();
};

}  // namespace tw
