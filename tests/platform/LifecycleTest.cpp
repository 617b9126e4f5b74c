// Component lifecycle on a live scene: the order of the hooks, activation,
// run-time additions, removal, tag search and messages.

#include <algorithm>
#include <functional>

#include "platform/CoreFixture.h"

namespace tw::test {
namespace {

using Lines = std::vector<std::string>;

using LifecycleTest = LiveSceneTest;

// Label and enabled state are set before the component is handed over, because addComponent on an
// active object calls awake, and onEnable if enabled, before it returns. A label set afterwards
// would come too late: those lines would read "p awake" and "p onEnable". The object takes
// ownership; the returned reference lets a test go on using the probe.
Probe& probe(GameObject& object, const std::string& label, bool enabled = true) {
    auto made = std::make_unique<Probe>();
    made->label = label;
    made->setEnabled(enabled);
    return static_cast<Probe&>(object.addComponent(std::move(made)));
}

// One entry of a scripted test: the action runs, then the result is compared, with `what` naming
// the step in a failure. The lifecycle test compares the log with `expected`; the tag test leaves
// that list empty and works out its own expectation.
struct Step {
    const char* what;
    std::function<void()> action;
    Lines expected;
};

// The steps share one scene and build on each other, so their order matters and a step cannot be
// moved or dropped without changing the lines expected later. The lambdas capture the pointers by
// reference because the first three steps fill them in for the rest.
TEST_F(LifecycleTest, HooksFollowActivationAndEnablingThroughTheHierarchy) {
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* later = nullptr;
    Probe* quiet = nullptr;
    std::vector<Step> steps = {
        {"adding to an active object wakes and enables at once",
         [&] {
             parent = &scene().createObject("Parent");
             probe(*parent, "a");
             child = &scene().createObject("Child", &parent->transform());
             probe(*child, "b");
         },
         {"a awake", "a onEnable", "b awake", "b onEnable"}},
        {"a disabled component wakes but is not enabled",
         [&] { quiet = &probe(*parent, "q", false); },
         {"q awake"}},
        {"an inactive object gets nothing yet",
         [&] {
             // The object is switched off before it gets its probe; added to an active object, the
             // probe would wake at once.
             later = &scene().createObject("Later");
             later->setActive(false);
             probe(*later, "c");
         },
         {}},
        {"the first frame starts before any step; one fixed step per 1/50 s",
         [&] { frame(); },
         {"a start", "b start", "a fixedUpdate", "b fixedUpdate", "a update", "b update", "a lateUpdate",
          "b lateUpdate"}},
        {"start runs once only",
         [&] { frame(); },
         {"a fixedUpdate", "b fixedUpdate", "a update", "b update", "a lateUpdate", "b lateUpdate"}},
        {"deactivating a parent disables its children's components",
         [&] { parent->setActive(false); },
         {"a onDisable", "b onDisable"}},
        {"inactive objects get no steps", [&] { frame(); }, {}},
        {"activating later wakes and enables; start comes before the first step",
         [&] {
             // Waking was held back since the probe was added. The switch itself gives awake and
             // onEnable, and the frame after it gives start and the steps.
             later->setActive(true);
             frame();
         },
         {"c awake", "c onEnable", "c start", "c fixedUpdate", "c update", "c lateUpdate"}},
        {"reactivating enables again without a second awake or start",
         [&] {
             // "c" goes quiet here so that later steps list the parent's side alone. The parent's
             // probes have already started, so switching it back on gives onEnable and nothing
             // more.
             later->setActive(false);
             parent->setActive(true);
         },
         {"c onDisable", "a onEnable", "b onEnable"}},
        {"a component enabled later gets start then",
         [&] {
             // The child goes off, so "b" drops out of the frame. "q" woke when it was added but
             // was never enabled, so its start is still due: it comes in this frame, ahead of the
             // fixed step.
             child->setActive(false);
             quiet->setEnabled(true);
             frame();
         },
         {"b onDisable", "q onEnable", "q start", "a fixedUpdate", "q fixedUpdate", "a update", "q update",
          "a lateUpdate", "q lateUpdate"}},
        {"an inactive child stays inactive when its parent is switched",
         [&] {
             // The child was switched off itself in the step before, so "b" appears in neither
             // direction. "q" is now enabled and follows its object like "a".
             parent->setActive(false);
             parent->setActive(true);
         },
         {"a onDisable", "q onDisable", "a onEnable", "q onEnable"}},
    };
    for (const auto& step : steps) {
        // The log is never cleared, so its length before the action marks where this step's own
        // lines begin.
        size_t from = mark();
        step.action();
        EXPECT_EQ(probeLines(*engine, from), step.expected) << step.what;
    }
}

// A component added part way through a frame wakes at once but joins the stepping in the next
// frame, where its start comes first.
TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsInTheNextOne) {
    GameObject& object = scene().createObject("Host");
    probe(object, "a");
    frame();
    // A routine step runs inside the frame, after the frame steps.
    Probe& host = *object.getComponent<Probe>();
    // The object is passed as a parameter and not captured: parameters are kept in the coroutine's
    // frame, while captures live in the lambda object, a temporary that is gone by the time the
    // routine resumes.
    host.startRoutine([](GameObject& o) -> Routine {
        co_await NextFrame{};
        probe(o, "late");
    }(object));
    size_t from = mark();
    frame();
    // "late" wakes between update and lateUpdate, which is where routines resume. It gets no
    // lateUpdate in this frame although that pass is still to come.
    EXPECT_EQ(probeLines(*engine, from),
              (Lines{"a fixedUpdate", "a update", "late awake", "late onEnable", "a lateUpdate"}));
    from = mark();
    frame();
    EXPECT_EQ(probeLines(*engine, from), (Lines{"late start", "a fixedUpdate", "late fixedUpdate", "a update",
                                                "late update", "a lateUpdate", "late lateUpdate"}));
}

// Covers both forms of destroy: without a delay the object lives out the current frame, and with
// one it waits for game time to pass.
TEST_F(LifecycleTest, RemovalHappensAtTheEndOfTheFrameAndAfterADelay) {
    GameObject& doomed = scene().createObject("Doomed");
    doomed.setTag("Enemy");
    probe(doomed, "d");
    GameObject& inner = scene().createObject("Inner", &doomed.transform());
    Probe& innerProbe = probe(inner, "i");
    GameObject& timed = scene().createObject("Timed");
    timed.setTag("Bomb");
    probe(timed, "t");
    frame();

    // Only the parent is named; the child goes with it. In the lines below both still take part in
    // the whole frame, then the child is taken down before its parent, each with onDisable
    // followed by onDestroy.
    scene().destroy(doomed);
    scene().destroy(doomed);  // asking twice is harmless
    // The wait starts here. The next frame uses up 0.02 s of it.
    scene().destroy(timed, 0.1f);
    EXPECT_EQ(scene().find("Doomed/Inner"), &inner) << "still there until the frame ends";
    size_t from = mark();
    frame();
    EXPECT_EQ(probeLines(*engine, from),
              (Lines{"d fixedUpdate", "i fixedUpdate", "t fixedUpdate", "d update", "i update", "t update",
                     "d lateUpdate", "i lateUpdate", "t lateUpdate", "i onDisable", "i onDestroy", "d onDisable",
                     "d onDestroy"}));
    EXPECT_EQ(scene().find("Doomed"), nullptr);
    EXPECT_EQ(scene().find("Doomed/Inner"), nullptr);
    EXPECT_EQ(scene().findWithTag("Enemy"), nullptr);
    // The references are still read after the removal, so a removed object has to stay readable
    // and must answer that it is gone.
    EXPECT_TRUE(doomed.isDestroyed());
    EXPECT_TRUE(inner.isDestroyed());
    EXPECT_FALSE(innerProbe.isActiveAndEnabled());
    EXPECT_EQ(scene().objects(), (std::vector<GameObject*>{&timed}));

    // 0.1 s of game time: frozen while the time scale is 0, still there 0.1 s of play later, gone soon after.
    engine->time().timeScale = 0.0f;
    // With the time scale at 0 these ten frames add nothing to the wait, though 0.2 s is passed
    // in.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(scene().findWithTag("Bomb"), &timed);
    engine->time().timeScale = 1.0f;
    // One frame before the freeze and three here make 4 * 0.02 = 0.08 s, so the object must still
    // be there. The two frames that follow bring it to 0.12 s, past the delay, without depending
    // on how the sum rounds at exactly 0.1.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(scene().findWithTag("Bomb"), &timed);
    frame();
    frame();
    EXPECT_EQ(scene().findWithTag("Bomb"), nullptr);
    EXPECT_TRUE(timed.isDestroyed());
    from = mark();
    frame();
    EXPECT_EQ(probeLines(*engine, from), Lines{}) << "removed objects get no more calls";
}

// All four objects carry the tag, so what find returns depends on the active state and on creation
// order alone. "Hidden" is switched on itself but sits under a switched-off parent, which must
// hide it too.
TEST_F(LifecycleTest, FindWithTagReturnsTheFirstActiveObject) {
    GameObject& off = scene().createObject("Off");
    off.setActive(false);
    GameObject& hidden = scene().createObject("Hidden", &off.transform());
    GameObject& first = scene().createObject("First");
    GameObject& second = scene().createObject("Second");
    for (GameObject* o : {&off, &hidden, &first, &second}) o->setTag("Player");

    EXPECT_EQ(scene().findWithTag("Player"), &first);
    EXPECT_EQ(scene().findAllWithTag("Player"), (std::vector<GameObject*>{&first, &second}));
    first.setActive(false);
    EXPECT_EQ(scene().findWithTag("Player"), &second);
    // "Off" was created before the others, so once active it comes ahead of "Second". Its tag was
    // set while it was inactive and must still be found.
    off.setActive(true);
    EXPECT_EQ(scene().findWithTag("Player"), &off);
    EXPECT_EQ(scene().findWithTag("Nobody"), nullptr);
}

/// Active itself and up the whole chain, not removed: what the cached flag must say.
bool activeByWalk(const GameObject& o) {
    // Tested first because a removed object counts as inactive whatever its own switch and its
    // parents say.
    if (o.isDestroyed()) return false;
    // Starts at the object's own transform, so its own switch is tested as well, and ends at the
    // root, whose parent is null.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// Checks the scene's quick answers against slow ones worked out afresh after each step. The steps
// run in order on one scene, so a flag or tag list left stale by one change also shows up in the
// steps after it.
TEST_F(LifecycleTest, TagLookupsAndActiveFlagsStayCurrentThroughEveryKindOfChange) {
    GameObject& a = scene().createObject("A");
    GameObject& b = scene().createObject("B");
    GameObject& a1 = scene().createObject("A1", &a.transform());
    GameObject& a2 = scene().createObject("A2", &a.transform());
    GameObject& b1 = scene().createObject("B1", &b.transform());
    std::vector<Step> steps = {
        {"tagged", [&] { for (GameObject* o : {&a1, &a2, &b1}) o->setTag("Ring"); }, {}},
        {"an ancestor switched off", [&] { a.setActive(false); }, {}},
        {"an object re-parented out of the switched-off branch", [&] { a2.transform().setParent(&b.transform()); }, {}},
        {"and one into it", [&] { b1.transform().setParent(&a.transform()); }, {}},
        {"the ancestor back on", [&] { a.setActive(true); }, {}},
        {"switched off itself", [&] { a1.setActive(false); }, {}},
        {"re-tagged while off", [&] { a1.setTag("Flag"); }, {}},
        {"on again under its new tag", [&] { a1.setActive(true); }, {}},
        {"re-tagged while on", [&] { a2.setTag("Flag"); }, {}},
        {"a copy of a branch", [&] { scene().instantiate(a); }, {}},
        {"created under a switched-off parent",
         [&] {
             // The new object is inactive from birth through its parent, and is tagged in that
             // state. It must stay out of the results until B is switched on in the next step.
             b.setActive(false);
             scene().createObject("Late", &b.transform()).setTag("Ring");
         },
         {}},
        {"removed at the end of a frame",
         [&] {
             // B comes back first, which brings A2 and "Late" into view in the same step that
             // takes A away together with A1 and B1, the latter having been moved under A earlier.
             b.setActive(true);
             scene().destroy(a);
             frame();
         },
         {}},
    };
    for (const auto& step : steps) {
        step.action();
        std::vector<GameObject*> everything = scene().objects();
        for (GameObject* o : {&a, &b, &a1, &a2, &b1}) {
            if (std::find(everything.begin(), everything.end(), o) == everything.end()) everything.push_back(o);
            // The five are checked after their removal too: in the last step A, A1 and B1 must
            // report inactive though the scene no longer lists them.
            EXPECT_EQ(o->activeInHierarchy(), activeByWalk(*o)) << step.what << ": " << o->name;
        }
        for (const char* tag : {"Ring", "Flag", "Untagged"}) {
            std::vector<GameObject*> expected;
            // Walking objects() gives the expected list the scene's own order, so the lookups
            // below must match in order as well as in content.
            for (GameObject* o : scene().objects())
                if (o->tag() == tag && activeByWalk(*o)) expected.push_back(o);
            EXPECT_EQ(scene().findAllWithTag(tag), expected) << step.what << ": " << tag;
            EXPECT_EQ(scene().findWithTag(tag), expected.empty() ? nullptr : expected.front()) << step.what << ": " << tag;
        }
    }
}

// Four rules in turn: a disabled component counts, an inactive object hides its components, the
// latest attached wins, and other types are ignored.
TEST_F(LifecycleTest, NewestActiveIsTheLatestAttachedOnAnActiveObject) {
    const TypeInfo& probeType = *engine->types().find("Probe");
    EXPECT_EQ(scene().newestActive(probeType), nullptr) << "none yet";
    GameObject& first = scene().createObject("First");
    Probe& older = probe(first, "older");
    GameObject& second = scene().createObject("Second");
    Probe& newer = probe(second, "newer", false);
    EXPECT_EQ(scene().newestActive(probeType), &newer) << "a disabled component on an active object still counts";
    second.setActive(false);
    EXPECT_EQ(scene().newestActive(probeType), &older) << "an inactive object's does not";
    // Attached to the object created first, yet after both other probes, so it is the newest.
    Probe& latest = probe(first, "latest");
    EXPECT_EQ(scene().newestActive(probeType), &latest) << "attachment order, not object order";
    first.addComponent<TextLabel>();
    EXPECT_EQ(scene().newestActive(probeType), &latest) << "other types are not counted";
}

/// Has a hook for after the frame and no other per-frame hook.
class LateOnly : public Component {
public:
    // Writes the "probe " prefix by hand so that probeLines picks the line up, although this class
    // is not a Probe.
    void lateUpdate() override { engine().log().info("probe late lateUpdate"); }
};

// Mixes components that have many per-frame hooks, one, or none, to show that a missing hook
// neither logs nor disturbs the order of the others.
TEST_F(LifecycleTest, PerFrameHooksReachEveryComponentThatHasThemInEnablingOrder) {
    GameObject& object = scene().createObject("Host");
    probe(object, "a");
    object.addComponent<TextLabel>();  // no per-frame hooks of its own
    object.addComponent<LateOnly>();
    GameObject& other = scene().createObject("Other");
    probe(other, "b");
    // This frame also logs the start lines, so it is left out of the comparison and the two frames
    // in the loop can share one expected list.
    frame();  // the starts
    for (int i = 0; i < 2; ++i) {
        size_t from = mark();
        frame();
        EXPECT_EQ(probeLines(*engine, from), (Lines{"a fixedUpdate", "b fixedUpdate", "a update", "b update",
                                                    "a lateUpdate", "late lateUpdate", "b lateUpdate"}))
            << "frame " << i;
    }
    // Switched off and on, the host's components go to the back, as ever.
    size_t from = mark();
    // Disabling takes the host's components out of the stepping order and enabling appends them
    // again, so "b" now leads: b, a, late. LateOnly has no onDisable or onEnable, so the switch
    // itself logs lines for "a" alone.
    object.setActive(false);
    object.setActive(true);
    frame();
    EXPECT_EQ(probeLines(*engine, from), (Lines{"a onDisable", "a onEnable", "b fixedUpdate", "a fixedUpdate", "b update",
                                                "a update", "b lateUpdate", "a lateUpdate", "late lateUpdate"}));
}

// sendMessage returns how many components took the message. The object holds three, and the
// TextLabel does not answer these names, hence 2.
TEST_F(LifecycleTest, SendMessageCallsTheRegisteredOperations) {
    GameObject& object = scene().createObject("Target");
    Probe& one = probe(object, "one");
    Probe& two = probe(object, "two", false);
    object.addComponent<TextLabel>();

    size_t from = mark();
    EXPECT_EQ(object.sendMessage("Ping"), 2) << "disabled components receive messages too";
    EXPECT_EQ(probeLines(*engine, from), (Lines{"one Ping", "two Ping"}));
    // The argument travels as text and is converted to the operation's parameter type, here int,
    // so each probe's count goes from 0 to 5.
    EXPECT_EQ(object.sendMessage("Add", "5"), 2);
    EXPECT_EQ(one.count, 5);
    EXPECT_EQ(two.count, 5);
    EXPECT_EQ(object.sendMessage("SetLabel", "renamed"), 2);
    EXPECT_EQ(one.label, "renamed");
    // A name nobody registered is not an error and just reaches no one, while an argument that
    // cannot be converted throws.
    EXPECT_EQ(object.sendMessage("NoSuchOperation"), 0);
    EXPECT_THROW(object.sendMessage("Add", "five"), LoadError);
}

}  // namespace
}  // namespace tw::test
