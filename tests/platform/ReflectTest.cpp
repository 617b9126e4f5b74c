// The field registry: reaching fields by path, showing values as the console
// prints them, and reading values with errors that say where and why.

#include <functional>

#include "platform/CoreFixture.h"

namespace tw::test {
namespace {

// The innermost record. Tuning holds Gears and a Gear holds Wheels, so a path such as
// gears[1].wheels[0].name crosses two lists and two records.
struct Wheel {
    std::string name;
    float grip = 1.0f;
    GameObject* hub = nullptr;
    // The names given here are the keys in JSON and the steps in a field path, and their order is
    // the order in which a shown record lists its fields. Renaming one breaks data and paths that
    // use it.
    static void describe(FieldsBuilder<Wheel>& b) {
        b.field("name", &Wheel::name).field("grip", &Wheel::grip).field("hub", &Wheel::hub);
    }
};

struct Gear {
    int ratio = 0;
    float torque = 0.0f;
    std::vector<Wheel> wheels;
    static void describe(FieldsBuilder<Gear>& b) {
        b.field("ratio", &Gear::ratio).field("torque", &Gear::torque).field("wheels", &Gear::wheels);
    }
};

class Tuning : public Component {
public:
    std::string label;
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    Vec3 offset;
    // The same record type appears once alone and once in a list, so limits registered for Gear
    // can be checked in both places.
    Gear main;
    std::vector<Gear> gears;
    std::vector<int> ids;
    // The three references are written differently in JSON: an object by its scene path, a
    // component by the path of the object that carries it, and a material by its asset name.
    GameObject* target = nullptr;
    TextLabel* caption = nullptr;
    Material* material = nullptr;

    static void describe(TypeBuilder<Tuning>& b) {
        b.field("label", &Tuning::label)
            .field("count", &Tuning::count)
            .field("speed", &Tuning::speed)
            .field("flag", &Tuning::flag)
            .field("offset", &Tuning::offset)
            .field("main", &Tuning::main)
            .field("gears", &Tuning::gears)
            .field("ids", &Tuning::ids)
            .field("target", &Tuning::target)
            .field("caption", &Tuning::caption)
            .field("material", &Tuning::material);
    }
};

/// Resolves paths in a scene and runs fix-ups at once, as outside loading.
class SceneResolver final : public RefResolver {
public:
    // Both references are kept, not copied, so the scene and the assets must outlive the resolver.
    SceneResolver(Scene& scene, const Assets& assets) : scene_(scene), assets_(assets) {}
    GameObject* findObject(std::string_view path) override { return scene_.find(path); }
    const Assets& assets() const override { return assets_; }
    // The fix-up runs before defer() returns, so an object that a reference names must already be
    // in the scene when the record is read.
    void defer(std::function<void()> fixup) override { fixup(); }

private:
    Scene& scene_;
    const Assets& assets_;
};

class ReflectTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("scenes/build.json", "[]");
        engine = makeCoreEngine(dir);
        engine->types().add<Tuning>("Tuning");
        // Both ends belong to the range. For offset the limits hold for every coordinate and for
        // ids for every element, while atLeast() sets no upper end.
        engine->types().limits<Tuning>().range("count", 0, 10).atLeast("speed", 0).range("offset", -5, 5).range("ids", 0, 99);
        // This limit belongs to the record type and not to a field of Tuning, so it covers
        // main.torque as well as gears[i].torque.
        engine->types().limits<Gear>().range("torque", 0, 500);
        scene = std::make_unique<Scene>(*engine, "fields", 0);
        car = &scene->createObject("Car");
        tuning = &car->addComponent<Tuning>();
        GameObject& canvas = scene->createObject("Canvas");
        // An inactive parent lets the tests show that paths still lead through it and that the
        // caption reports its own active state, not its parent's.
        canvas.setActive(false);
        label = &scene->createObject("Caption", &canvas.transform()).addComponent<TextLabel>();
        label->text = "Go";
        resolver = std::make_unique<SceneResolver>(*scene, engine->assets());
    }

    const TypeInfo& info() const { return *engine->types().find("Tuning"); }
    /// The field at `path` as the console shows it, or "(none)".
    std::string show(std::string_view path) {
        // findFieldPath() fills in the codec for the type it reached. When it returns null the
        // codec must not be used, hence the check on slot first.
        const ValueCodec* codec = nullptr;
        void* slot = findFieldPath(info(), tuning, path, codec);
        return slot ? codec->show(slot) : "(none)";
    }
    void read(const char* json) { readRecord(info(), tuning, nlohmann::json::parse(json), *resolver); }

    AssetDir dir;
    // Members are destroyed in reverse order, so the resolver goes before the scene it refers to,
    // and the scene before the engine it was built with. Keep this order when adding members.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Scene> scene;
    GameObject* car = nullptr;
    Tuning* tuning = nullptr;
    TextLabel* label = nullptr;
    std::unique_ptr<SceneResolver> resolver;
};

TEST_F(ReflectTest, ReadingFillsNestedRecordsListsAndReferences) {
    read(R"({"label": "fast", "count": 3, "speed": 2.5, "flag": true, "offset": [1, 2, 3],
             "main": {"ratio": 4, "wheels": [{"name": "front", "hub": "Car"}]},
             "gears": [{"ratio": 1}, {"ratio": 2, "torque": 7.5, "wheels": [{"name": "a"}, {"name": "rear", "grip": 0.5}]}],
             "ids": [5, 6, 7], "target": "Canvas", "caption": "Canvas/Caption", "material": "steel"})");
    EXPECT_EQ(tuning->label, "fast");
    EXPECT_EQ(tuning->count, 3);
    EXPECT_EQ(tuning->main.ratio, 4);
    EXPECT_EQ(tuning->main.wheels.at(0).hub, car);
    ASSERT_EQ(tuning->gears.size(), 2u);
    EXPECT_FLOAT_EQ(tuning->gears[1].wheels.at(1).grip, 0.5f);
    EXPECT_FLOAT_EQ(tuning->gears[1].wheels.at(0).grip, 1.0f) << "a field left out keeps its default";
    EXPECT_EQ(tuning->ids, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(tuning->target, scene->find("Canvas"));
    EXPECT_EQ(tuning->caption, label);
    EXPECT_EQ(tuning->material, engine->assets().find<Material>("steel"));
    // Null clears a reference, and a list in JSON replaces the old elements instead of adding to
    // them: ids goes from three entries to none.
    read(R"({"target": null, "ids": []})");
    EXPECT_EQ(tuning->target, nullptr);
    EXPECT_TRUE(tuning->ids.empty());
}

TEST_F(ReflectTest, FieldPathsReachIntoRecordsAndLists) {
    read(R"({"main": {"ratio": 3}, "ids": [10, 20, 30],
             "gears": [{}, {"torque": 2.5, "wheels": [{"name": "rear"}]}]})");
    // A path that leads nowhere gives null and does not throw. That covers an index past the end
    // (ids has 0..2, so ids[3] fails), an unknown name, a step into a plain number such as
    // count.x, and broken syntax such as a missing bracket or an empty step.
    const std::pair<const char*, const char*> cases[] = {
        {"main.ratio", "3"},
        {"ids[2]", "30"},
        {"gears[1].torque", "2.5"},
        {"gears[1].wheels[0].name", "\"rear\""},
        {"gears[1].wheels", "[{name=\"rear\", grip=1, hub=null}]"},
        {"main", "{ratio=3, torque=0, wheels=[]}"},
        {"ids[3]", "(none)"},
        {"gears[2].torque", "(none)"},
        {"gears[1].wheels[1].name", "(none)"},
        {"nope", "(none)"},
        {"main.nope", "(none)"},
        {"count.x", "(none)"},
        {"count[0]", "(none)"},
        {"ids[x]", "(none)"},
        {"ids[-1]", "(none)"},
        {"ids[1", "(none)"},
        {"main..ratio", "(none)"},
        {"main.", "(none)"},
        {"", "(none)"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(show(path), expected) << path;
}

TEST_F(ReflectTest, ShowFormatsEachKindOfValue) {
    struct Case {
        std::function<void(Tuning&)> set;
        const char* path;
        const char* expected;
    };
    // Numbers are shown without an exponent and without needless zeros: 1e10 is written out in
    // full and 100.0 becomes 100. An object shows its path and active state, plus the text if it
    // carries a label, so Caption has a text part and Canvas has none.
    const Case cases[] = {
        {[](Tuning& t) { t.count = -7; }, "count", "-7"},
        {[](Tuning& t) { t.speed = 0.5f; }, "speed", "0.5"},
        {[](Tuning& t) { t.speed = 100.0f; }, "speed", "100"},
        {[](Tuning& t) { t.speed = 0.00001f; }, "speed", "0.00001"},
        {[](Tuning& t) { t.speed = 1e10f; }, "speed", "10000000000"},
        {[](Tuning& t) { t.speed = -2.25f; }, "speed", "-2.25"},
        {[](Tuning& t) { t.flag = true; }, "flag", "true"},
        {[](Tuning& t) { t.flag = false; }, "flag", "false"},
        {[](Tuning& t) { t.label = "Go fast"; }, "label", "\"Go fast\""},
        {[](Tuning& t) { t.offset = {1, 2.5f, -3}; }, "offset", "(1, 2.5, -3)"},
        {[](Tuning& t) { t.target = nullptr; }, "target", "null"},
        {[this](Tuning& t) { t.target = car; }, "target", "Car active=true"},
        {[this](Tuning& t) { t.target = &label->gameObject(); }, "target", "Canvas/Caption active=true text=\"Go\""},
        {[this](Tuning& t) { t.target = scene->find("Canvas"); }, "target", "Canvas active=false"},
        {[this](Tuning& t) { t.caption = label; }, "caption", "Canvas/Caption active=true text=\"Go\""},
        {[this](Tuning& t) { t.material = engine->assets().find<Material>("steel"); }, "material", "\"steel\""},
    };
    for (const auto& c : cases) {
        // The cases share one component. Each sets the field it then shows, so nothing has to be
        // reset in between.
        c.set(*tuning);
        EXPECT_EQ(show(c.path), c.expected) << c.path;
    }
}

TEST_F(ReflectTest, ReadingErrorsNameTheFieldAndTheReason) {
    // The message grows from the inside out: a record adds the field name and a list adds the
    // index, as in 'gears': [1]: 'torque'. Where a field has a range, that check speaks first, so
    // 3000000000 is out of range for count but too large for ratio, which has none. The value 1e39
    // passes the lower limit of speed and then fails because a float ends near 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"nope": 1})", "field 'nope': no such field"},
        {R"({"count": 1.5})", "field 'count': expected a whole number"},
        {R"({"count": "3"})", "field 'count': expected a whole number"},
        {R"({"main": {"ratio": 3000000000}})", "field 'main': field 'ratio': the number 3000000000 is too large for a whole number"},
        {R"({"main": {"ratio": 18446744073709551615}})",
         "field 'main': field 'ratio': the number 18446744073709551615 is too large for a whole number"},
        {R"({"count": 3000000000})", "field 'count': 3000000000 is out of range 0..10"},
        {R"({"count": 11})", "field 'count': 11 is out of range 0..10"},
        {R"({"count": -1})", "field 'count': -1 is out of range 0..10"},
        {R"({"speed": -0.5})", "field 'speed': -0.5 is out of range 0 or more"},
        {R"({"speed": 1e39})", "field 'speed': the number 1e+39 is too large"},
        {R"({"offset": [0, 6, 0]})", "field 'offset': 6 is out of range -5..5"},
        {R"({"ids": [1, 100]})", "field 'ids': [1]: 100 is out of range 0..99"},
        {R"({"main": {"torque": 600}})", "field 'main': field 'torque': 600 is out of range 0..500"},
        {R"({"gears": [{}, {"torque": -1}]})", "field 'gears': [1]: field 'torque': -1 is out of range 0..500"},
        {R"({"speed": "fast"})", "field 'speed': expected a number"},
        {R"({"flag": 1})", "field 'flag': expected true or false"},
        {R"({"label": 3})", "field 'label': expected a text in double quotes"},
        {R"({"offset": [1, 2]})", "field 'offset': expected [x, y, z]"},
        {R"({"ids": 5})", "field 'ids': expected a list"},
        {R"({"ids": [1, "two"]})", "field 'ids': [1]: expected a whole number"},
        {R"({"main": {"ratio": "x"}})", "field 'main': field 'ratio': expected a whole number"},
        {R"({"main": 4})", "field 'main': expected an object of fields"},
        {R"({"gears": [{}, {"wheels": [{"grip": true}]}]})",
         "field 'gears': [1]: field 'wheels': [0]: field 'grip': expected a number"},
        {R"({"target": "Ghost"})", "field 'target': no object at path \"Ghost\""},
        {R"({"target": 7})", "field 'target': expected an object path in double quotes, or null"},
        {R"({"caption": "Car"})", "field 'caption': the referenced object has no component of the required type"},
        {R"({"material": "gold"})", "field 'material': no asset named \"gold\""},
        {R"([1, 2])", "expected an object of fields"},
    };
    for (const auto& [json, expected] : cases) {
        try {
            read(json);
            // Without this line a value that is wrongly accepted would pass unnoticed, because the
            // comparison sits in the catch block.
            ADD_FAILURE() << "no error for " << json;
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()), expected) << json;
        }
    }
}

TEST_F(ReflectTest, RangesKeepTheirEndsAndNeverStoreAValueOutside) {
    read(R"({"count": 10, "speed": 0, "offset": [-5, 5, 0], "ids": [0, 99]})");
    EXPECT_EQ(show("count"), "10");
    EXPECT_EQ(show("ids"), "[0, 99]");
    // The check runs before the value is written, so a refused console `set` changes nothing.
    EXPECT_THROW(read(R"({"count": 11})"), LoadError);
    // The 5 is valid and the 100 is not, yet the list still reads [0, 99] afterwards. The elements
    // must all pass before the old list is replaced.
    EXPECT_THROW(read(R"({"ids": [5, 100]})"), LoadError);
    EXPECT_EQ(show("count"), "10");
    EXPECT_EQ(show("ids"), "[0, 99]");
}

TEST_F(ReflectTest, FieldPathsReportTheRangeOfWhatTheyReach) {
    // The paths below need an element to land on, so one id and one gear with default values are
    // read first.
    read(R"({"ids": [3], "gears": [{}]})");
    const ValueCodec* codec = nullptr;
    const ValueRange* range = nullptr;
    // A path to a list element reports the range registered for the list, as that range applies to
    // the elements.
    ASSERT_TRUE(findFieldPath(info(), tuning, "ids[0]", codec, &range));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->max, 99);
    ASSERT_TRUE(findFieldPath(info(), tuning, "gears[0].torque", codec, &range));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->max, 500);
    // ratio has no range, and range still points at the torque limits from the call before. The
    // lookup must therefore set it back to null, or a caller that reuses the variable would apply
    // 0..500 to the wrong field.
    ASSERT_TRUE(findFieldPath(info(), tuning, "gears[0].ratio", codec, &range));
    EXPECT_FALSE(range);
}

TEST_F(ReflectTest, RangeRegistrationMistakesStopTheStart) {
    // Three mistakes in code, not in data, hence logic_error and not LoadError: a name that is no
    // field, a field that holds text and has no order to limit, and a minimum of 5 above a maximum
    // of 1.
    EXPECT_THROW(engine->types().limits<Tuning>().range("cuont", 0, 1), std::logic_error);
    EXPECT_THROW(engine->types().limits<Tuning>().range("label", 0, 1), std::logic_error);
    EXPECT_THROW(engine->types().limits<Tuning>().range("count", 5, 1), std::logic_error);
}

}  // namespace
}  // namespace tw::test
