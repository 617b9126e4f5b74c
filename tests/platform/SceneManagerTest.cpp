// Scene changes: when an immediate or asynchronous load replaces the running
// scene, shared requests, unknown names and reloading by build index.

#include <algorithm>
#include <functional>

#include "platform/CoreFixture.h"

namespace tw::test {
namespace {

using Lines = std::vector<std::string>;

// Starts each test in "Menu" with no frame run yet. Every scene here holds one object "P" whose
// Probe writes the scene's label into the log, so the order of lines shows which scene ended or
// woke first.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "Race" and "Race again" share one file but have build indices 1 and 2, so a scene cannot
        // be identified by its file alone.
        dir.write("scenes/build.json", R"([{"name": "Menu", "file": "menu.json"}, {"name": "Race", "file": "race.json"},
                                           {"name": "Race again", "file": "race.json"}])");
        dir.write("scenes/menu.json", probeScene("menu"));
        dir.write("scenes/race.json", probeScene("race"));
        engine = makeCoreEngine(dir);
        ASSERT_TRUE(engine->scenes().loadNow("Menu"));
    }
    static std::string probeScene(const char* label) {
        return std::string(R"({"objects": [{"name": "P", "components": [{"type": "Probe", "fields": {"label": ")") +
               label + R"("}}]}]})";
    }
    void frame() { engine->frame(1.0f / 50.0f); }
    /// Runs `action` inside the next frame (after its frame steps), where the game makes its requests.
    void duringNextFrame(std::function<void()> action) {
        Probe& probe = *engine->scene()->find("P")->getComponent<Probe>();
        // The action is a parameter and not a capture: a coroutine copies its parameters into its
        // own frame, while captures would vanish with this temporary lambda before the routine
        // resumes.
        probe.startRoutine([](std::function<void()> a) -> Routine {
            co_await NextFrame{};
            a();
        }(std::move(action)));
    }
    size_t mark() const { return engine->log().history().size(); }
    const std::string& current() const { return engine->scene()->name(); }
    long count(const Lines& lines, const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }

    AssetDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneManagerTest, ImmediateLoadReplacesTheSceneAtTheEndOfTheFrame) {
    std::shared_ptr<SceneLoad> handle;
    duringNextFrame([&] {
        // Inside a frame the request is only noted. The old scene stays current, so the code that
        // asked can finish.
        handle = engine->scenes().load("Race");
        EXPECT_EQ(current(), "Menu");
        EXPECT_FALSE(handle->done);
    });
    size_t from = mark();
    frame();
    EXPECT_EQ(current(), "Race");
    EXPECT_TRUE(handle->done);
    EXPECT_FALSE(handle->failed);
    // The old scene finishes its frame and ends before the new one wakes.
    EXPECT_EQ(probeLines(*engine, from),
              (Lines{"menu start", "menu fixedUpdate", "menu update", "menu lateUpdate", "menu onDisable", "menu onDestroy",
                     "race awake", "race onEnable"}));
    EXPECT_EQ(engine->scene()->buildIndex(), 1);
}

TEST_F(SceneManagerTest, AsyncLoadReplacesTheSceneOneFrameLater) {
    std::shared_ptr<SceneLoad> handle;
    // The request is made within the first frame, so that frame ends with Menu still running and
    // the second one makes the change.
    duringNextFrame([&] { handle = engine->scenes().loadAsync("Race"); });
    frame();
    EXPECT_EQ(current(), "Menu");
    EXPECT_FALSE(handle->done);
    EXPECT_TRUE(engine->scenes().hasPending());
    frame();
    EXPECT_EQ(current(), "Race");
    EXPECT_TRUE(handle->done);
    EXPECT_FALSE(handle->failed);
    EXPECT_FALSE(engine->scenes().hasPending());
}

TEST_F(SceneManagerTest, RequestsForThePendingSceneShareOneLoad) {
    size_t from = mark();
    std::shared_ptr<SceneLoad> first, second;
    duringNextFrame([&] {
        first = engine->scenes().loadAsync("Race");
        second = engine->scenes().loadAsync("Race");
    });
    frame();
    EXPECT_EQ(first, second);
    // Asked between frames, after the request has already lived through one, and it still joins
    // the same load.
    auto third = engine->scenes().loadAsync("Race");
    EXPECT_EQ(third, first);
    EXPECT_FALSE(first->done);
    frame();
    EXPECT_TRUE(first->done);
    // Two spare frames give a wrongly queued second load time to show up as another "race awake".
    frame();
    frame();
    EXPECT_EQ(count(probeLines(*engine, from), "race awake"), 1) << "built once";

    // An immediate request joins a pending asynchronous one and makes it immediate.
    auto async = engine->scenes().loadAsync("Menu");
    auto now = engine->scenes().load("Menu");
    EXPECT_EQ(async, now);
    frame();
    EXPECT_EQ(current(), "Menu");
    EXPECT_TRUE(async->done);
}

TEST_F(SceneManagerTest, UnknownScenesAreLoggedAndChangeNothing) {
    Scene* running = engine->scene();
    auto pending = engine->scenes().loadAsync("Race");
    // A braced list is evaluated from left to right, so the errors appear in the order of the
    // entries and can be matched by index. The handles are already failed when load returns, with
    // no frame needed.
    const std::pair<const char*, std::shared_ptr<SceneLoad>> requests[] = {
        {"cannot load scene \"Nowhere\"", engine->scenes().load("Nowhere")},
        {"cannot load scene \"Nowhere async\"", engine->scenes().loadAsync("Nowhere async")},
        {"cannot load scene number 7", engine->scenes().load(7)},
        {"cannot load scene number -1", engine->scenes().load(-1)},
    };
    Lines errors = errorLines(*engine);
    ASSERT_EQ(errors.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(requests[i].second->done && requests[i].second->failed) << requests[i].first;
        EXPECT_EQ(errors[i].rfind(requests[i].first, 0), 0u) << errors[i];
    }
    EXPECT_EQ(engine->scene(), running);
    // This request was made between frames, so a single frame completes it; one made inside a
    // frame needs the next as well.
    frame();
    EXPECT_EQ(current(), "Race") << "the earlier request was not disturbed";
    EXPECT_TRUE(pending->done);
}

TEST_F(SceneManagerTest, ReloadByBuildIndexStartsTheSceneAfresh) {
    // 25 frames of 1/50 s bring the scene to about half a second, so the zero checked below can
    // only come from the reload.
    for (int i = 0; i < 25; ++i) frame();
    size_t from = mark();
    engine->scenes().load(engine->scene()->buildIndex());
    frame();
    EXPECT_EQ(current(), "Menu");
    Lines lines = probeLines(*engine, from);
    EXPECT_EQ(count(lines, "menu onDestroy"), 1);
    EXPECT_EQ(count(lines, "menu awake"), 1);
    EXPECT_FLOAT_EQ(engine->time().timeSinceLevelLoad, 0.0f);

    // Two names on one file are two scenes: each keeps its own build index.
    engine->scenes().load("Race again");
    frame();
    EXPECT_EQ(current(), "Race again");
    EXPECT_EQ(engine->scene()->buildIndex(), 2);
    // Looking the scene up by its file would find index 1 and come back as "Race".
    engine->scenes().load(engine->scene()->buildIndex());
    frame();
    EXPECT_EQ(current(), "Race again");
}

// Unlike a faulty scene, which is logged, a faulty build list throws LoadError. In the first text
// 1e400 fills columns 49 to 53, and the error points at its last digit.
TEST(SceneBuildList, ABrokenListIsALoadErrorNamingTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"name": "Menu", "file": "menu.json", "order": 1e400}])", "build.json: not valid JSON at line 1, column 53 ([0].order)"},
        {R"([{"name": "Menu"}])", "build.json: entry 0: needs \"name\" and \"file\" texts"},
        {R"({"Menu": "menu.json"})", "build.json: expected a list"},
    };
    for (const auto& [text, expected] : cases) {
        AssetDir dir;
        dir.write("scenes/build.json", text);
        Engine engine(dir.path(), SettingsStore::openInMemory(), std::make_unique<AppServices>());
        try {
            engine.scenes().loadBuildList(dir.path() + "/scenes/build.json");
            // Reached only when nothing was thrown, so a list that is wrongly accepted cannot pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << text;
        } catch (const LoadError& e) {
            // Looks for a part of the message, so any text around it, such as a directory, does
            // not matter.
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace tw::test
