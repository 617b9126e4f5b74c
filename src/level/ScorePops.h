#pragma once
// Pops the points of a pickup where it was picked up ("+20"), and "SMASH"
// where a prop was smashed (props score nothing). It reads what the ridden
// bike's GetPoints leaves behind: the score, and its hit and smash effects,
// which GetPoints moves to the spot of each event.

#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Reflect.h"

namespace tw {

class GetPoints;
class PopUps;

class ScorePops : public Component {
public:
    PopUps* pops = nullptr;
    Color pointsColor{1.0f, 0.85f, 0.2f, 1.0f};
    Color smashColor{1.0f, 0.55f, 0.15f, 1.0f};

    /// "+20".
    static std::string pointsText(int points);

    void update() override;
    static void describe(TypeBuilder<ScorePops>& b);

private:
    void watch(const GetPoints& scorer);
    void scored(const GetPoints& scorer, int points);
    void smashes(const GetPoints& scorer);

    const GetPoints* scorer_ = nullptr;
    int score_ = 0;
    /// Each smash effect's place as last seen while shown; a move or a fresh showing is a new smash.
    std::vector<Vec3> smashAt_;
    std::vector<char> smashShown_;
};

}  // namespace tw
