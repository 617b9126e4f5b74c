#pragma once
// Pieces shared by the engine-core tests: a throw-away asset folder, an
// engine built on it, and test components that report their lifecycle
// through the engine's log, so even objects built from files can be watched.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AppServices.h"
#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/TextLabel.h"
#include "support/TempDir.h"

namespace tw::test {

/// A temporary asset folder with a one-material manifest; removed with the object.
class AssetDir {
public:
    AssetDir() { write("assets.json", R"({"materials": {"steel": {"color": [0.5, 0.5, 0.5]}}})"); }

    std::string path() const { return dir_.path().string(); }
    void write(const std::string& relative, const std::string& text) const {
        auto file = dir_.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

private:
    TempDir dir_;
};

/// Writes its lifecycle calls to the log as "probe LABEL HOOK".
class Probe : public Component {
public:
    std::string label = "p";
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    GameObject* target = nullptr;
    Transform* anchor = nullptr;
    Probe* peer = nullptr;
    TextLabel* caption = nullptr;
    Material* material = nullptr;
    /// Pose seen when the component woke up.
    Vec3 positionAtAwake;

    void awake() override {
        positionAtAwake = transform().position();
        note("awake");
    }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDestroy() override { note("onDestroy"); }

    void Ping() { note("Ping"); }
    void Add(int amount) { count += amount; }
    void SetLabel(std::string text) { label = std::move(text); }

    void note(const std::string& what) const { engine().log().info("probe " + label + " " + what); }

    static void describe(TypeBuilder<Probe>& b) {
        b.field("label", &Probe::label)
            .field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("target", &Probe::target)
            .field("anchor", &Probe::anchor)
            .field("peer", &Probe::peer)
            .field("caption", &Probe::caption)
            .field("material", &Probe::material)
            .op("Ping", &Probe::Ping)
            .op("Add", &Probe::Add)
            .op("SetLabel", &Probe::SetLabel);
    }
};

/// Counts calls without logging, for tests that step many frames.
class Counter : public Component {
public:
    int updates = 0;
    int fixedUpdates = 0;
    std::vector<float> updateDeltas;
    std::vector<float> fixedDeltas;

    void update() override {
        ++updates;
        updateDeltas.push_back(engine().time().deltaTime);
    }
    void fixedUpdate() override {
        ++fixedUpdates;
        fixedDeltas.push_back(engine().time().deltaTime);
    }
    static void describe(TypeBuilder<Counter>&) {}
};

inline void registerTestTypes(TypeRegistry& types) {
    registerPlatformTypes(types);
    types.add<Probe>("Probe");
    types.limits<Probe>().range("count", 0, 100);
    types.add<Counter>("Counter");
}

/// An engine on `dir`; the manifest and build list are read now, so write them first.
inline std::unique_ptr<Engine> makeCoreEngine(const AssetDir& dir) {
    auto engine = std::make_unique<Engine>(dir.path(), SettingsStore::openInMemory(), std::make_unique<AppServices>());
    registerTestTypes(engine->types());
    engine->assets().loadManifest(dir.path() + "/assets.json");
    engine->scenes().loadBuildList(dir.path() + "/scenes/build.json");
    return engine;
}

/// Probe lines logged since `mark` (an index into the log history), without the "probe " prefix.
inline std::vector<std::string> probeLines(Engine& engine, size_t mark = 0) {
    std::vector<std::string> out;
    const auto& history = engine.log().history();
    for (size_t i = mark; i < history.size(); ++i)
        if (history[i].text.rfind("probe ", 0) == 0) out.push_back(history[i].text.substr(6));
    return out;
}

inline std::vector<std::string> errorLines(Engine& engine) {
    std::vector<std::string> out;
    for (const auto& line : engine.log().history())
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

/// An engine running scene "Empty" (no objects) and scene "Other", for tests that build objects in code.
class LiveSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("scenes/build.json",
                  R"([{"name": "Empty", "file": "empty.json"}, {"name": "Other", "file": "empty.json"}])");
        dir.write("scenes/empty.json", R"({"objects": []})");
        engine = makeCoreEngine(dir);
        ASSERT_TRUE(engine->scenes().loadNow("Empty"));
    }
    Scene& scene() { return *engine->scene(); }
    void frame(float seconds = 1.0f / 50.0f) { engine->frame(seconds); }
    size_t mark() const { return engine->log().history().size(); }

    AssetDir dir;
    std::unique_ptr<Engine> engine;
};

}  // namespace tw::test
