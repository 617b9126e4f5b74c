#pragma once
// Level selection's records: on each open level's button the medal won and
// the best finishing time, and the panel's count of medals of each kind, for
// the ride the buttons will start ("Selectedmode": the normal or the snow
// ride). Read afresh whenever the panel opens.

#include <vector>

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Image;
class TextLabel;

class LevelMedals : public Component {
public:
    /// Entry i is level i + 1's medal, hidden while it has none.
    std::vector<Image*> medals;
    /// Entry i is level i + 1's best finishing time, empty while it has none.
    std::vector<TextLabel*> bestTimes;
    /// How many gold, silver and bronze medals the levels hold.
    TextLabel* goldCount = nullptr;
    TextLabel* silverCount = nullptr;
    TextLabel* bronzeCount = nullptr;

    /// Reads the records again and shows them.
    void refresh();

    void onEnable() override;
    static void describe(TypeBuilder<LevelMedals>& b);
};

}  // namespace tw
