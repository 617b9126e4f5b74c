// The menu scene as laid out: every button reaches an operation that exists,
// every element lies on the landscape canvas, and a finger reaches what it
// should (and nothing under an overlay).

#include "MenuFixture.h"
#include "platform/UIRect.h"
#include "platform/device/PointerRouter.h"

namespace tw::test {
namespace {

// The fixture's click() calls a button directly, whatever lies over it. This class adds the
// pointer's view, so tests can tell a button that exists from one a finger can actually reach.
class MenuSceneTest : public MenuFixture {
protected:
    /// The button a finger at the centre of `path` presses, or null.
    Button* fingerOn(const std::string& path) const {
        // The rectangle is in canvas units, the same space the hit test takes its point in, so x
        // plus half the width and y plus half the height give the centre.
        Rect r = component<UIRect>(path).canvasRect();
        return PointerRouter::hitTest(*engine->scene(), Vec3{r.x + r.width / 2, r.y + r.height / 2, 0});
    }
};

TEST_F(MenuSceneTest, EveryButtonIsBoundToAnExistingOperation) {
    int bindings = 0;
    for (GameObject* object : engine->scene()->objects()) {
        auto* button = object->getComponent<Button>();
        if (!button) continue;
        EXPECT_FALSE(button->onClick.empty()) << object->path();
        for (const ButtonBinding& b : button->onClick) {
            ++bindings;
            ASSERT_NE(b.target, nullptr) << object->path();
            // Bindings name their component type and operation as strings, which the compiler
            // cannot check. The search looks for that type among the target's components and
            // leaves null if the type or the operation is missing.
            const OpInfo* op = nullptr;
            for (const auto& c : b.target->components())
                if (c->type().name == b.type) op = c->type().findOp(b.op);
            EXPECT_NE(op, nullptr) << object->path() << " -> " << b.type << "." << b.op;
            if (op) {
                // An operation that takes an argument must be given one, and one that takes none
                // must have an empty argument in the layout.
                EXPECT_EQ(op->takesArgument, !b.arg.empty()) << object->path();
            }
        }
    }
    // Without a lower bound the test would pass on a scene in which no buttons were found at all.
    EXPECT_GE(bindings, 15) << "the level buttons alone bind 15";
}

TEST_F(MenuSceneTest, EveryElementLiesOnTheCanvas) {
    for (GameObject* object : engine->scene()->objects()) {
        auto* ui = object->getComponent<UIRect>();
        if (!ui) continue;
        Rect r = ui->canvasRect();
        // Half a unit of slack on each side keeps rounding in the layout arithmetic from failing
        // an element that sits exactly on the edge.
        EXPECT_GE(r.x, -0.5f) << object->path();
        EXPECT_GE(r.y, -0.5f) << object->path();
        EXPECT_LE(r.x + r.width, kCanvasWidth + 0.5f) << object->path();
        EXPECT_LE(r.y + r.height, kCanvasHeight + 0.5f) << object->path();
    }
}

TEST_F(MenuSceneTest, EveryLevelButtonCarriesItsLockAsFirstChildAndPlaysItsNumberInTheChosenRide) {
    for (int n = 1; n <= 15; ++n) {
        // Levels 1 to 8 are on the first page and 9 to 15 on the second, so n = 9 gives
        // /Page2/Level9.
        std::string path = std::string(kLevels) + (n <= 8 ? "/Page1" : "/Page2") + "/Level" + std::to_string(n);
        Button& button = component<Button>(path);
        ASSERT_EQ(button.onClick.size(), 1u) << path;
        EXPECT_EQ(button.onClick[0].op, "playLevel") << path;
        EXPECT_EQ(button.onClick[0].arg, std::to_string(n)) << path;
        ASSERT_GT(button.transform().childCount(), 0) << path;
        // The lock's place as first child is part of the layout's contract, so anything added to a
        // level button has to come after it.
        EXPECT_EQ(button.transform().child(0)->gameObject().name, "Lock") << path;
    }
}

TEST_F(MenuSceneTest, AFingerOnALockedLevelReachesItsButton) {
    openLevels();
    std::string level5 = std::string(kLevels) + "/Page1/Level5";
    ASSERT_TRUE(active(level5 + "/Lock"));
    // The lock is showing over the button, yet the press must get through to it, since clicking a
    // locked level is what brings up the lock dialog.
    EXPECT_EQ(fingerOn(level5), &component<Button>(level5));
}

TEST_F(MenuSceneTest, OverlaysShieldTheButtonsBeneath) {
    const std::string play = "Canvas/MainMenuPanel/Play";
    // Taken first as a baseline, so that a null further down means the button is covered and not
    // that its centre was missed.
    EXPECT_EQ(fingerOn(play), &component<Button>(play));

    engine->input().setKey("Escape", true);
    runFrames(*engine, 1);
    EXPECT_EQ(fingerOn(play), nullptr) << "under the exit dialog";
    // The key is released before No, since a held Escape would bring the dialog back on the next
    // frame and the loading overlay could not be tested by itself.
    engine->input().setKey("Escape", false);
    click("Canvas/ExitDialog/Box/No");

    click(play);
    EXPECT_EQ(fingerOn(play), nullptr) << "under the loading overlay";
}

}  // namespace
}  // namespace tw::test
