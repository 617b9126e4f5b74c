// Scene and template files: what a good file builds, how template copies
// are wired, and how a broken file is reported without touching the running scene.

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/CoreFixture.h"
#include "platform/SceneLoader.h"

namespace tw::test {
namespace {

using Lines = std::vector<std::string>;

// In a template, paths are relative to its root ("." is the root itself).
const char* kMarker = R"({"name": "Marker", "tag": "Marker",
  "components": [{"type": "Probe", "fields": {"label": "root", "peer": "./Arm", "target": "Arm/Tip", "anchor": "."}}],
  "children": [{"name": "Arm", "position": [0, 1, 0],
                "components": [{"type": "Probe", "fields": {"label": "arm", "target": "."}}],
                "children": [{"name": "Tip"}]}]})";

// Scene paths start at the top of the scene, unlike those in a template. Root names "Left/Arm"
// before the file reaches Left, so references can only be resolved once the later objects exist
// too. "Canvas/Caption" is given to two fields on purpose: one takes the object, the other its
// TextLabel.
const char* kGood = R"({"environment": {"sky": [0.1, 0.2, 0.3]},
 "objects": [
  {"name": "Canvas", "layer": 5,
   "children": [{"name": "Caption", "components": [{"type": "TextLabel", "fields": {"text": "Ready?"}}]}]},
  {"name": "Root", "tag": "Finish", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [{"type": "Probe", "fields": {"label": "main", "count": 4, "speed": 1.5, "flag": true,
      "target": "Canvas/Caption", "caption": "Canvas/Caption", "peer": "Left/Arm", "material": "steel",
      "anchor": "Root/Hidden"}}],
   "children": [{"name": "Hidden", "active": false,
                 "components": [{"type": "Probe", "enabled": false, "fields": {"label": "hidden"}}]}]},
  {"template": "Marker", "name": "Left", "position": [-5, 0, 0],
   "overrides": [{"path": "Arm", "type": "Probe", "fields": {"label": "left arm", "count": 9}}]},
  {"template": "Marker", "name": "Right", "active": false, "position": [5, 0, 0]}
 ]})";

// Each test starts with the scene "Good" already loaded, so its six lifecycle lines are in the log
// before the test body runs. Tests that look at later lines take the log's size first and read
// from there.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("scenes/build.json", R"([{"name": "Good", "file": "good.json"}])");
        dir.write("scenes/good.json", kGood);
        dir.write("templates/Marker.json", kMarker);
        engine = makeCoreEngine(dir);
        // The streamed text is evaluated only when the assertion fails. That matters because at(0)
        // throws on an empty list, which is what a good load leaves.
        ASSERT_TRUE(engine->scenes().loadNow("Good")) << errorLines(*engine).at(0);
    }
    Scene& scene() { return *engine->scene(); }
    // The path must name an object that holds a Probe, as the result is dereferenced. An ASSERT
    // cannot stand here, because it returns void from the function it is in.
    Probe& probeAt(const char* path) {
        GameObject* object = scene().find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->getComponent<Probe>();
    }

    // Declared before the engine so that it is destroyed after it: members go in reverse order.
    AssetDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneFileTest, AGoodFileBuildsObjectsFieldsAndReferences) {
    // Both sides are JSON values, so 0.1 is compared as parsed and needs no tolerance.
    EXPECT_EQ(scene().environment["sky"], nlohmann::json::parse("[0.1, 0.2, 0.3]"));
    EXPECT_EQ(scene().find("Canvas")->layer, 5);
    GameObject& root = *scene().find("Root");
    EXPECT_EQ(root.tag(), "Finish");
    EXPECT_EQ(root.transform().position(), (Vec3{1, 2, 3}));
    // The angle gets a tolerance because reading it back may round. The position and scale are
    // small whole numbers that a float holds exactly.
    EXPECT_NEAR(root.transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(root.transform().localScale(), (Vec3{2, 2, 2}));

    Probe& main = probeAt("Root");
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.count, 4);
    EXPECT_FLOAT_EQ(main.speed, 1.5f);
    EXPECT_TRUE(main.flag);
    // The same path gives the object here and its TextLabel on the next line, so the type of the
    // field decides what a path resolves to.
    EXPECT_EQ(main.target, scene().find("Canvas/Caption"));
    EXPECT_EQ(main.caption, scene().find("Canvas/Caption")->getComponent<TextLabel>());
    EXPECT_EQ(main.caption->text, "Ready?");
    EXPECT_EQ(main.peer, &probeAt("Left/Arm"));
    EXPECT_EQ(main.anchor, &scene().find("Root/Hidden")->transform());
    EXPECT_EQ(main.material, engine->assets().find<Material>("steel"));

    // Hidden is switched off in two separate ways, the object by "active" and its component by
    // "enabled", and each flag must arrive on its own.
    Probe& hidden = probeAt("Root/Hidden");
    EXPECT_FALSE(hidden.gameObject().activeSelf());
    EXPECT_FALSE(hidden.enabled());
    // Only active objects woke up, in file order; the disabled component on the inactive object did not.
    EXPECT_EQ(probeLines(*engine), (Lines{"main awake", "main onEnable", "root awake", "root onEnable",
                                          "left arm awake", "left arm onEnable"}));
}

/// What a run of template copies leaves behind, in terms that do not depend on how the copies were made.
struct CopyOutcome {
    // Read before the sort in copyThreeMarkers, so it keeps the order the scene itself reports.
    std::vector<std::string> objects;  // paths, in scene order
    // The same paths sorted by creationIndex. A prepared copy is built before "Between" but must
    // still be listed after it.
    std::vector<std::string> byCreation;
    // Path and world x together, since copies of one template can share a path. The scene's own
    // Left gives "Left@-5.000000".
    std::vector<std::string> tagged;
    // Path of the object whose Probe the scene counts as its newest active one; a prepared copy
    // that kept an early creation index could change it.
    std::string newestProbe;
    // Only the probe lines logged while copying, not those from the scene load or from preparing.
    Lines lifecycle;
    // World positions of each copy's Arm, which show that the pose given to the root reaches its
    // children.
    std::vector<Vec3> armPositions;
    bool operator==(const CopyOutcome&) const = default;
};

// Runs the same steps whether or not copies were prepared, so two outcomes can be compared
// directly. The engine must already have a scene loaded. With 2 prepared, the third copy finds
// none left and has to be made on the spot.
CopyOutcome copyThreeMarkers(Engine& engine, int prepared) {
    Scene& scene = *engine.scene();
    if (prepared > 0) scene.prepareCopies("Marker", prepared);
    CopyOutcome out;
    // Taken after prepareCopies, so the lifecycle lines begin with the copying itself.
    size_t from = engine.log().history().size();
    // Made after the prepared copies are built but before one is taken. This puts a visible mark
    // in the creation order between the two moments.
    scene.createObject("Between");
    std::vector<GameObject*> copies;
    copies.push_back(scene.instantiate("Marker", {1, 0, 0}, Quat::identity()));
    // Turned by 90 degrees about y, so a prepared copy must take on a new rotation as well as a
    // new position. Arm lies on that axis at (0, 1, 0), so it ends at (2, 1, 0).
    copies.push_back(scene.instantiate("Marker", {2, 0, 0}, fromEuler(0, 90, 0)));
    copies.push_back(scene.instantiate("Marker", {3, 0, 0}, Quat::identity()));  // one more than prepared
    std::vector<GameObject*> all = scene.objects();
    for (GameObject* o : all) out.objects.push_back(o->path());
    // Sorts the local list in place, which is why the scene order was read out of it first.
    std::sort(all.begin(), all.end(), [](const GameObject* a, const GameObject* b) { return a->creationIndex() < b->creationIndex(); });
    for (GameObject* o : all) out.byCreation.push_back(o->path());
    for (GameObject* o : scene.findAllWithTag("Marker")) out.tagged.push_back(o->path() + "@" + std::to_string(o->transform().position().x));
    out.newestProbe = scene.newestActive(*engine.types().find("Probe"))->gameObject().path();
    out.lifecycle = probeLines(engine, from);
    for (GameObject* c : copies) out.armPositions.push_back(c->transform().child(0)->position());
    return out;
}

TEST_F(SceneFileTest, APreparedCopyJoinsAsAFreshCopyWouldAndIsInvisibleUntilThen) {
    const size_t before = scene().objects().size();
    scene().prepareCopies("Marker", 2);
    EXPECT_EQ(scene().objects().size(), before) << "prepared copies are not in the scene";
    EXPECT_EQ(scene().findAllWithTag("Marker").size(), 1u) << "only the scene's own active Left";
    // Six is what the load alone logged: awake and onEnable for Root, Left and Left/Arm.
    EXPECT_EQ(probeLines(*engine).size(), 6u) << "and nothing of them woke up";

    // The fixture's engine holds prepared copies by now, so it cannot serve as the fresh case.
    // Both runs get an engine of their own on the same directory and start from the same scene.
    auto fresh = makeCoreEngine(dir);
    ASSERT_TRUE(fresh->scenes().loadNow("Good"));
    auto prepared = makeCoreEngine(dir);
    ASSERT_TRUE(prepared->scenes().loadNow("Good"));
    CopyOutcome expected = copyThreeMarkers(*fresh, 0);
    CopyOutcome actual = copyThreeMarkers(*prepared, 2);
    // The parts are compared one at a time, so a failure shows which of them differs.
    EXPECT_EQ(actual.objects, expected.objects);
    EXPECT_EQ(actual.byCreation, expected.byCreation) << "counted as created when taken, after Between";
    EXPECT_EQ(actual.tagged, expected.tagged);
    EXPECT_EQ(actual.newestProbe, expected.newestProbe);
    EXPECT_EQ(actual.lifecycle, expected.lifecycle);
    EXPECT_EQ(actual.armPositions, expected.armPositions);
}

// Two instances of one template stand in the scene, so a pointer left on the template or on the
// other instance fails here. Right is inactive and must be wired all the same.
TEST_F(SceneFileTest, TemplateInstancesAreWiredToTheirOwnCopies) {
    for (const char* name : {"Left", "Right"}) {
        SCOPED_TRACE(name);
        GameObject& instance = *scene().find(name);
        Probe& root = *instance.getComponent<Probe>();
        // Child 0 of the root is Arm and child 0 of Arm is Tip, as the template lists them.
        // Walking the tree gives the expected objects without using the path lookup that the
        // fields rely on.
        Probe& arm = *instance.transform().child(0)->gameObject().getComponent<Probe>();
        EXPECT_EQ(instance.tag(), "Marker");
        EXPECT_EQ(root.peer, &arm);
        EXPECT_EQ(root.target, &arm.transform().child(0)->gameObject());
        EXPECT_EQ(root.anchor, &instance.transform());
        EXPECT_EQ(arm.target, &instance);
        // The instances are neither turned nor scaled, so Arm's world position is a plain sum:
        // Left at (-5, 0, 0) puts it at (-5, 1, 0).
        EXPECT_EQ(arm.transform().position(), (instance.transform().position() + Vec3{0, 1, 0}));
    }
    EXPECT_FALSE(scene().find("Right")->activeSelf());
    EXPECT_EQ(probeAt("Left/Arm").label, "left arm") << "overrides apply to their instance";
    EXPECT_EQ(probeAt("Left/Arm").count, 9);
    EXPECT_EQ(probeAt("Right/Arm").label, "arm") << "and only to it";
    // An override written into the shared template instead of the instance would show here as
    // "left arm" and would reach every later copy.
    GameObject& original = *engine->templates().get("Marker");
    EXPECT_EQ(original.transform().child(0)->gameObject().getComponent<Probe>()->label, "arm");
}

// Covers both forms of instantiate: copying a live object with its children, and copying a
// template by name with a pose.
TEST_F(SceneFileTest, InstantiateCopiesAtRunTimeAndRemapsInsideTheCopy) {
    size_t from = engine->log().history().size();
    GameObject& copy = scene().instantiate(*scene().find("Root"));
    Probe& copied = *copy.getComponent<Probe>();
    // Original and copy share the name "Root", and a lookup by that name still finds the original.
    // The copy is therefore reached only through the returned reference.
    EXPECT_NE(&copy, scene().find("Root")) << "the copy is a new root named like the original";
    EXPECT_EQ(copied.anchor, copy.transform().child(0)) << "inside the copy: the copy's child";
    EXPECT_EQ(copied.target, scene().find("Canvas/Caption")) << "outside the copy: unchanged";
    EXPECT_EQ(copied.peer, &probeAt("Left/Arm"));
    EXPECT_EQ(copied.count, 4);
    EXPECT_FALSE(copy.transform().child(0)->gameObject().activeSelf());
    // Only the copied root speaks. Its child Hidden was copied as inactive and stays silent.
    EXPECT_EQ(probeLines(*engine, from), (Lines{"main awake", "main onEnable"}));

    // The mark moves forward so that the lines of the first copy are not counted with those of the
    // second.
    from = engine->log().history().size();
    GameObject* marker = scene().instantiate("Marker", {0, 0, 7}, fromEuler(0, 180, 0));
    ASSERT_NE(marker, nullptr);
    Probe& markerProbe = *marker->getComponent<Probe>();
    EXPECT_EQ(markerProbe.peer, marker->transform().child(0)->gameObject().getComponent<Probe>());
    // The Probe notes its position in awake, so a pose applied after waking would leave some other
    // value here.
    EXPECT_EQ(markerProbe.positionAtAwake, (Vec3{0, 0, 7})) << "the pose is set before the copy wakes";
    EXPECT_NEAR(marker->transform().child(0)->position().y, 1.0f, 1e-5f);
    // The parent finishes awake and onEnable before its child begins, so a child may rely on a
    // parent that is already awake.
    EXPECT_EQ(probeLines(*engine, from), (Lines{"root awake", "root onEnable", "arm awake", "arm onEnable"}));

    // An unknown template gives null and one logged error instead of an exception, so callers have
    // to check the result.
    EXPECT_EQ(scene().instantiate("Ghost", {}, Quat::identity()), nullptr);
    Lines errors = errorLines(*engine);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Ghost"), std::string::npos) << errors[0];
}

// One way to break a scene file and what the report must say. If `file` is null, `object` must not
// be, since it is then spliced into the text of a good scene.
struct BrokenCase {
    // Shown in the trace of a failed check, to tell which case was running.
    const char* what;
    /// The object put under "Root" in an otherwise good file; ignored when `file` is set.
    const char* object;
    /// A whole scene file, for faults above the objects.
    const char* file;
    /// Must all appear in the logged error.
    Lines expected;
};

// The text "x" stands where speed needs a number. The error must name both the scene object that
// uses this template and the place inside the template file.
const char* kBrokenTemplate = R"({"name": "T", "components": [{"type": "Probe", "fields": {"speed": "x"}}]})";
// Loop holds an instance of itself one level down; Ping and Pong hold each other.
const char* kLoopTemplate = R"({"name": "L", "children": [{"template": "Loop", "name": "Again"}]})";
// Ping leads to Pong and back to Ping, so a check that compared a template only with its direct
// children would miss the loop.
const char* kPingTemplate = R"({"name": "Ping", "children": [{"template": "Pong"}]})";
const char* kPongTemplate = R"({"name": "Pong", "children": [{"template": "Ping"}]})";

/// A scene whose single object holds `levels` objects nested one in the other.
std::string nestedScene(int levels) {
    // The first loop opens the levels and the second closes them. For 2 levels the result is
    // {"objects": [{"name": "n", "children": [{"name": "n", "children": []}]}]}.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// Each case loads a good scene, then asks for the broken one twice, once through a queued load and
// once through loadNow. Both must fail with the same message while the good scene keeps running.
TEST(SceneFileErrors, ABrokenFileIsReportedAndTheRunningSceneStays) {
    // Deep enough to overflow the stack of a builder that recursed without a limit.
    const std::string deep = nestedScene(15000);
    const BrokenCase cases[] = {
        {"a number no double can hold", nullptr, "{\"objects\": [{\"name\": \"A\",\n \"position\": [0, 1e400, 0]}]}",
         {"broken.json: not valid JSON at line 2, column 22 (objects[0].position[1]): the number 1e400 is too large"}},
        {"a number no float can hold", R"({"name": "Bad", "position": [1e39, 0, 0]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'position'", "the number 1e+39 is too large"}},
        {"a layer too large for a whole number", R"({"name": "Bad", "layer": 4294967296})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'layer'"}},
        {"a field value outside its range",
         R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"count": -1}}]})",
         nullptr, {"broken.json: object 'Root/Bad': component 'Probe': field 'count': -1 is out of range 0..100"}},
        {"an override outside the range",
         R"({"template": "Marker", "name": "Bad", "overrides": [{"path": "Arm", "type": "Probe", "fields": {"count": 1000}}]})",
         nullptr, {"broken.json: object 'Root/Bad': override 'Arm:Probe': field 'count': 1000 is out of range 0..100"}},
        {"objects nested past the limit", nullptr, deep.c_str(), {"broken.json", "at most 64 levels deep"}},
        {"a template that holds itself", R"({"template": "Loop", "name": "Bad"})",
         nullptr, {"broken.json", "object 'Root/Bad'", "\"Loop\" holds an instance of itself"}},
        {"two templates that hold each other", R"({"template": "Ping", "name": "Bad"})",
         nullptr, {"broken.json", "object 'Root/Bad'", "\"Ping\" holds an instance of itself"}},
        {"an instance renamed with a slash", R"({"template": "Marker", "name": "A/B"})",
         nullptr, {"broken.json", "field 'name'", "cannot contain '/'"}},
        {"bad JSON", nullptr, R"({"objects": [)", {"broken.json", "not valid JSON"}},
        {"objects not a list", nullptr, R"({"objects": 5})", {"broken.json", "'objects'"}},
        {"unknown component type", R"({"name": "Bad", "components": [{"type": "Nope"}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "component 'Nope'", "no such component type"}},
        {"unknown field", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"nope": 1}}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "component 'Probe'", "field 'nope'"}},
        {"wrong value type", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"count": "three"}}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'count'", "expected a whole number"}},
        {"wrong type of enabled", R"({"name": "Bad", "components": [{"type": "Probe", "enabled": "yes"}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'enabled'"}},
        {"missing object path", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"target": "Root/Ghost"}}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'target'", "Root/Ghost"}},
        {"reference to an object without that component",
         R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"caption": "Root"}}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'caption'", "no component of the required type"}},
        {"missing asset", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"material": "gold"}}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'material'", "gold"}},
        {"template that does not exist", R"({"template": "Ghost", "name": "Bad"})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'template'", "Ghost"}},
        {"broken template file", R"({"template": "Broken", "name": "Bad"})",
         nullptr, {"broken.json", "object 'Root/Bad'", "templates/Broken.json", "object 'T'", "field 'speed'"}},
        {"override of an object the template lacks",
         R"({"template": "Marker", "name": "Bad", "overrides": [{"path": "Leg", "type": "Probe", "fields": {}}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "override path \"Leg\""}},
        {"override with a bad value",
         R"({"template": "Marker", "name": "Bad", "overrides": [{"path": "Arm", "type": "Probe", "fields": {"count": "x"}}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "Arm", "field 'count'"}},
        {"override path that is not a text",
         R"({"template": "Marker", "name": "Bad", "overrides": [{"path": 5, "type": "Probe"}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "'path'"}},
        {"override that is not an object",
         R"({"template": "Marker", "name": "Bad", "overrides": ["Arm"]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "overrides"}},
        {"override with a mistyped key",
         R"({"template": "Marker", "name": "Bad", "overrides": [{"path": "Arm", "type": "Probe", "feilds": {}}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "'feilds'"}},
        {"override enabled that is not a flag",
         R"({"template": "Marker", "name": "Bad", "overrides": [{"path": "Arm", "type": "Probe", "enabled": "no"}]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "'enabled'"}},
        {"short position", R"({"name": "Bad", "position": [1, 2]})",
         nullptr, {"broken.json", "object 'Root/Bad'", "field 'position'"}},
        {"layer out of range", R"({"name": "Bad", "layer": 40})", nullptr, {"broken.json", "object 'Root/Bad'", "field 'layer'"}},
        {"active that is not a flag", R"({"name": "Bad", "active": 1})", nullptr, {"broken.json", "object 'Root/Bad'", "field 'active'"}},
        {"unknown object key", R"({"name": "Bad", "colour": [1, 0, 0]})", nullptr, {"broken.json", "object 'Root/Bad'", "field 'colour'"}},
        {"object without a name", R"({"components": []})", nullptr, {"broken.json", "object 'Root/'", "field 'name'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory and engine for each case, so the error count below starts from zero.
        AssetDir dir;
        dir.write("scenes/build.json",
                  R"([{"name": "Good", "file": "good.json"}, {"name": "Broken", "file": "broken.json"}])");
        // The running scene's Probe is labelled "good" and the one under Root "bad", so each log
        // line tells which scene it came from.
        dir.write("scenes/good.json", R"({"objects": [{"name": "Keep", "components": [{"type": "Probe", "fields": {"label": "good"}}]}]})");
        dir.write("templates/Marker.json", kMarker);
        // The faulty templates lie in the directory for every case. The exact error count below
        // therefore also shows that a broken template is not reported until something uses it.
        dir.write("templates/Broken.json", kBrokenTemplate);
        dir.write("templates/Loop.json", kLoopTemplate);
        dir.write("templates/Ping.json", kPingTemplate);
        dir.write("templates/Pong.json", kPongTemplate);
        // The faulty object becomes a child of Root, which is why the expected paths read
        // 'Root/Bad'. Root itself is valid and comes first, so a builder that woke objects as it
        // went would log "bad awake" before it met the fault.
        std::string file = c.file ? c.file
                                  : std::string(R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "fields": {"label": "bad"}}], "children": [)") +
                                        c.object + "]}]}";
        dir.write("scenes/broken.json", file);
        auto engine = makeCoreEngine(dir);
        ASSERT_TRUE(engine->scenes().loadNow("Good"));
        // Kept to compare identity: a reloaded scene with the same content would not be good
        // enough.
        Scene* running = engine->scene();

        // This only queues the request; the file's fault shows up when the frame below carries it
        // out.
        auto handle = engine->scenes().load("Broken");
        size_t from = engine->log().history().size();
        // One frame serves two purposes: it processes the failed load, and it lets the running
        // scene log the update looked for below.
        engine->frame(1.0f / 50.0f);
        EXPECT_EQ(engine->scene(), running);
        // A failed load still counts as done, so code that waits on the handle does not wait for
        // ever.
        EXPECT_TRUE(handle->done);
        EXPECT_TRUE(handle->failed);
        EXPECT_FALSE(engine->scenes().loadNow("Broken"));
        Lines errors = errorLines(*engine);
        // One error from the queued load and one from loadNow, with nothing logged twice for the
        // same attempt.
        ASSERT_EQ(errors.size(), 2u);
        for (const auto& part : c.expected) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
        // The second attempt must fail in just the same way, so the first may not leave anything
        // behind that changes the report.
        EXPECT_EQ(errors[1], errors[0]);
        Lines lines = probeLines(*engine, from);
        // Without this check an empty log would satisfy the next one, as none_of is true for an
        // empty list.
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), "good update") != lines.end());
        // rfind with position 0 is a test for a prefix, so a single line from a "bad" Probe fails
        // it.
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("good", 0) != 0; }))
            << "nothing of the broken scene woke up, and the running one did not stop";
    }
}

// The other side of the depth limit: exactly kMaxObjectDepth levels must load, so a check that is
// off by one fails here.
TEST(SceneFileLimits, NestingUpToTheLimitLoads) {
    AssetDir dir;
    dir.write("scenes/build.json", R"([{"name": "Deep", "file": "deep.json"}])");
    dir.write("scenes/deep.json", nestedScene(kMaxObjectDepth));
    auto engine = makeCoreEngine(dir);
    ASSERT_TRUE(engine->scenes().loadNow("Deep")) << errorLines(*engine).at(0);
    // nestedScene puts one object on each level, so the object count equals the depth and shows
    // that no level was dropped.
    EXPECT_EQ(engine->scene()->objects().size(), static_cast<size_t>(kMaxObjectDepth));
}

// A file's content may be kept between loads, but only while its size and modification time stay
// the same. The steps change the size first, then only the time, then break the file.
TEST(SceneFileCache, AFileEditedBetweenLoadsIsReadAgain) {
    AssetDir dir;
    dir.write("scenes/build.json", R"([{"name": "Edit", "file": "edit.json"}])");
    // The full path, needed for last_write_time; dir.write takes one relative to the directory.
    const std::string file = dir.path() + "/scenes/edit.json";
    auto write = [&](const char* label) {
        dir.write("scenes/edit.json", std::string(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"label": ")") +
                                          label + R"("}}]}]})");
    };
    write("one");
    auto engine = makeCoreEngine(dir);
    // Loads the scene again on each call and returns a copy of the label, which stays valid after
    // the next load replaces the scene.
    auto loaded = [&] {
        EXPECT_TRUE(engine->scenes().loadNow("Edit"));
        return engine->scene()->find("A")->getComponent<Probe>()->label;
    };
    EXPECT_EQ(loaded(), "one");
    EXPECT_EQ(loaded(), "one") << "kept, and built afresh from what was kept";
    // "three" is two letters longer than "one", so the size alone gives the change away, even if
    // both writes share one time stamp.
    write("three");  // another size
    EXPECT_EQ(loaded(), "three");
    // The same size, written later: the modification time tells.
    write("seven");
    // "three" and "seven" have five letters each, so the size cannot help. The time is moved on by
    // two seconds because two quick writes may get the same stamp on a file system with a coarse
    // clock.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    EXPECT_EQ(loaded(), "seven");
    dir.write("scenes/edit.json", R"({"objects": [)");
    // The last good content may still be in memory, but the file no longer matches it and has to
    // be read, which brings out the error.
    EXPECT_FALSE(engine->scenes().loadNow("Edit")) << "a file broken since is reported, not served from memory";
}

}  // namespace
}  // namespace tw::test
