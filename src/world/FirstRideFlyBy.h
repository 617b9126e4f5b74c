#pragma once
// Opens a level with its helicopter fly-by on the player's first ride of it
// only. The fly-by's objects wait, switched off, under `setPiece`; when the
// player dismisses the objective panel the level controller asks begin()
// whether they play this time. The fact that the fly-by has been seen is
// kept in the settings store under `seenKey`, so a restart or a later ride
// of the level goes straight to the ride.

#include <string>

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class HelecopterLogic;

class FirstRideFlyBy : public Component {
public:
    /// The level it opens (1-based, as the "Level" key numbers them).
    int level = 0;
    /// Settings-store key of the "fly-by seen" fact (1 once it has played).
    std::string seenKey;
    /// Everything the fly-by shows, switched off in the scene.
    GameObject* setPiece = nullptr;
    /// The fly-by's timeline, whose player camera and controls skip() hands back.
    HelecopterLogic* logic = nullptr;

    /// On a first ride: records the fact and, from the next frame, switches the set piece on,
    /// which takes the player's camera and controls until its timeline hands them back; true
    /// then. Otherwise false and the set piece stays off.
    bool begin();
    /// True from begin() until skip().
    bool playing() const { return playing_; }
    /// Ends the fly-by at once, wherever it is: the player's camera and controls come back and
    /// the set piece is removed (its timeline with it).
    void skip();

    static void describe(TypeBuilder<FirstRideFlyBy>& b);

private:
    Routine switchOn();

    bool playing_ = false;
};

}  // namespace tw
