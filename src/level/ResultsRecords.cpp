#include "level/ResultsRecords.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Reflect.h"
#include "platform/TextLabel.h"
#include "platform/UIRect.h"
#include "progress/Records.h"

namespace tw {

namespace {

void setActive(GameObject* object, bool active) {
    if (object) object->setActive(active);
}

void moveInto(GameObject* row, GameObject* place) {
    UIRect* from = place ? place->getComponent<UIRect>() : nullptr;
    UIRect* to = row ? row->getComponent<UIRect>() : nullptr;
    if (from && to) to->anchor = from->anchor;
}

void setText(TextLabel* label, const std::string& text) {
    if (label) label->text = text;
}

// The gap a new best sits under the old one, or a slower time over it.
constexpr Color kNewBestColor{1.0f, 0.85f, 0.2f, 1.0f};
constexpr Color kGapColor{0.75f, 0.78f, 0.85f, 1.0f};

}  // namespace

void ResultsRecords::start() {
    const LastRide last = readLastRide(engine().store());
    const bool finished = last.time > 0;
    const bool hasBest = last.previousBest > 0;

    setActive(rideTimeRow, finished);
    if (finished) {
        setText(rideTimeTxt, formatRideTime(last.time));
        setText(gapTxt, last.newBest ? "NEW BEST" : formatTimeGap(last.time - last.previousBest));
        if (gapTxt) gapTxt->color = last.newBest ? kNewBestColor : kGapColor;
    }

    // After a new best the old one is what the time is measured against; a first finish has none.
    setActive(bestRow, hasBest);
    // Without a ride time the best moves up into its row, so no gap opens under the earnings.
    if (!finished) moveInto(bestRow, rideTimeRow);
    if (hasBest) {
        setText(bestCaption, finished && last.newBest ? "Old best:" : "Best:");
        setText(bestTxt, formatRideTime(last.previousBest));
    }

    setActive(medalBadge, last.medal != Medal::None);
    if (medalDisc) medalDisc->color = medalColor(last.medal);
    setText(medalTxt, std::string(medalName(last.medal)));
}

void ResultsRecords::describe(TypeBuilder<ResultsRecords>& b) {
    b.field("rideTimeRow", &ResultsRecords::rideTimeRow)
        .field("rideTimeTxt", &ResultsRecords::rideTimeTxt)
        .field("gapTxt", &ResultsRecords::gapTxt)
        .field("bestRow", &ResultsRecords::bestRow)
        .field("bestCaption", &ResultsRecords::bestCaption)
        .field("bestTxt", &ResultsRecords::bestTxt)
        .field("medalBadge", &ResultsRecords::medalBadge)
        .field("medalDisc", &ResultsRecords::medalDisc)
        .field("medalTxt", &ResultsRecords::medalTxt);
}

}  // namespace tw
