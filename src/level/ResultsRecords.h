#pragma once
// The results screen's record lines: the finishing time of the ride just
// played against the level's best, "NEW BEST" when it is one, and the medal
// it won. Everything comes from the last ride's records, which are written
// with the outcome record, so the lines always belong to the ride the rest of
// the screen shows.

#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class Image;
class TextLabel;

class ResultsRecords : public Component {
public:
    /// The ride-time row, shown only after a finish with a measured time.
    GameObject* rideTimeRow = nullptr;
    /// The finishing time.
    TextLabel* rideTimeTxt = nullptr;
    /// Beside the time: "NEW BEST", or the gap to the best ("+4.25").
    TextLabel* gapTxt = nullptr;
    /// The best-time row, shown whenever the level has a best to compare with.
    GameObject* bestRow = nullptr;
    /// "Best:", or "Old best:" when this ride has just beaten it.
    TextLabel* bestCaption = nullptr;
    TextLabel* bestTxt = nullptr;
    /// The medal won, shown only when the ride won one.
    GameObject* medalBadge = nullptr;
    Image* medalDisc = nullptr;
    TextLabel* medalTxt = nullptr;

    void start() override;
    static void describe(TypeBuilder<ResultsRecords>& b);
};

}  // namespace tw
