/*
 * Turns scene and template files in JSON into objects of a Scene. A Builder works in two stages:
 * buildObject creates objects and components but just notes field values and overrides, and finish
 * then reads those values, applies the overrides and runs the fix-ups that FileResolver kept. A
 * field can therefore refer to an object that stands later in the file. The notes point into the
 * JSON document, which has to stay alive and unchanged until finish returns. Errors leave as
 * LoadError, with the file and, where known, the object put in front.
 */
#include "platform/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/JsonFile.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/ScenePath.h"

namespace tw {

namespace {

using nlohmann::json;

/// The member `key` of a JSON object, or null when it has none (one lookup, no copy).
const json* member(const json& j, const char* key) {
    // On a value that is not an object find() gives end(), so the answer is null there as well.
    // The pointer reaches into `j` and must not outlive it.
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

/// Where a value is read from. Only an error spells it out, so a good load builds no
/// path strings at all, however deep its objects or however many its fields.
struct Place {
    // Used for the message when `instance` is null; describe looks at `instance` first.
    const Component* component = nullptr;
    /// For template overrides: the instance and "path:type" of the overridden component.
    const GameObject* instance = nullptr;
    std::string overrideLabel;
};

/// Resolves paths against the scene root, or against the template root for template files.
class FileResolver final : public RefResolver {
public:
    FileResolver(Scene& scene, const Assets& assets) : scene_(scene), assets_(assets) {}

    // With a base set, paths start below that object. Without one they start at the scene's roots,
    // and a leading "./" is dropped, so "./Root/Child" is looked up as "Root/Child".
    GameObject* findObject(std::string_view path) override {
        if (base_) return findBelow(*base_, path);
        if (path.substr(0, 2) == "./") path.remove_prefix(2);
        return scene_.find(path);
    }
    const Assets& assets() const override { return assets_; }
    // Copies the current place, because the loader will have moved on to other components by the
    // time the fix-up runs.
    void defer(std::function<void()> fixup) override { deferred_.push_back({place, std::move(fixup)}); }
    bool defersFixups() const override { return true; }

    /// Runs the kept fix-ups; `describe` turns a place into the error's prefix.
    template <class Describe>
    void runDeferred(Describe&& describe) {
        // Fix-ups run in the order they were kept. One must not defer another, as that would grow
        // the list during this walk.
        for (auto& [where, fixup] : deferred_) {
            try {
                fixup();
            } catch (const LoadError& e) {
                throw LoadError(describe(where) + ": " + e.what());
            }
        }
        deferred_.clear();
    }

    void setBase(GameObject* base) { base_ = base; }
    /// Where the loader is now, kept with each fix-up for its errors.
    Place place;

private:
    Scene& scene_;
    const Assets& assets_;
    // Null means that paths start at the scene's roots.
    GameObject* base_ = nullptr;
    std::vector<std::pair<Place, std::function<void()>>> deferred_;
};

// Field values waiting for finish. Neither pointer owns anything: the component belongs to its
// object and the fields to the JSON document.
struct PendingFields {
    Component* component;
    const json* fields;
};

// The overrides of one template instance; paths in them are taken from `root`.
struct PendingOverride {
    GameObject* root;
    const json* overrides;
};

// Serves one file: build first, then call finish once. The pending lists are not emptied, so a
// second finish would apply them again.
class Builder {
public:
    Builder(Scene& scene, std::string file)
        : scene_(scene), engine_(scene.engine()), file_(std::move(file)), resolver_(scene, engine_.assets()) {}

    /// `depth` is 1 for the file's top-level objects.
    GameObject& buildObject(const json& j, GameObject* parent, int depth) {
        if (!j.is_object()) fail(placeOf(parent, "(an entry)"), "expected an object description");
        const json* nameField = member(j, "name");
        // A view into the JSON text, not a copy. It stays empty when the name is missing or not a
        // text, which lets the depth error below be reported either way.
        std::string_view name;
        if (nameField && nameField->is_string()) name = nameField->get_ref<const std::string&>();
        // Bounds the recursion through "children" before anything is created for this entry.
        // Objects that come with a template do not count, since they are not nested in this file.
        if (depth > kMaxObjectDepth)
            fail(placeOf(parent, name),
                 "objects may nest at most " + std::to_string(kMaxObjectDepth) + " levels deep in one file");
        if (nameField && !nameField->is_string()) fail(placeOf(parent, ""), "field 'name': expected a text");
        // '/' separates the steps of a path, so an object with one in its name could not be found
        // by path.
        if (name.find('/') != std::string_view::npos) fail(placeOf(parent, name), "field 'name': names cannot contain '/'");
        Transform* parentTransform = parent ? &parent->transform() : nullptr;
        GameObject* object = nullptr;
        if (const json* templateName = member(j, "template")) {
            if (!templateName->is_string()) fail(placeOf(parent, name), "field 'template': expected a template name");
            GameObject* original = nullptr;
            try {
                // The template's own error does not say which object asked for it, so it is caught
                // and passed on with that object's place in front.
                original = &engine_.templates().require(templateName->get_ref<const std::string&>());
            } catch (const LoadError& e) {
                fail(placeOf(parent, name), std::string("field 'template': ") + e.what());
            }
            object = &scene_.instantiate(*original, parentTransform);
            // Without a name of its own, the instance keeps the one copied from the template.
            if (!name.empty()) object->name = name;
            // Only noted here: finish applies overrides after the plain fields, when the
            // components added on the next lines exist too.
            if (const json* overrides = member(j, "overrides")) overrides_.push_back({object, overrides});
            // A scene may give one instance extra components, say the gameplay parts of a bike.
            if (const json* components = member(j, "components")) buildComponents(*object, *components);
        } else {
            if (name.empty()) fail(placeOf(parent, name), "field 'name': every object needs a name");
            object = &scene_.createObject(std::string(name), parentTransform);
            if (const json* components = member(j, "components")) buildComponents(*object, *components);
        }
        // Comes after the template has been copied, so values given here replace the template's.
        applyObjectFields(*object, j);
        if (const json* children = member(j, "children")) {
            if (!children->is_array()) fail(object->path(), "field 'children': expected a list");
            for (const auto& child : *children) buildObject(child, object, depth + 1);
        }
        return *object;
    }

    void buildList(const json& list) {
        if (!list.is_array()) throw LoadError(file_ + ": field 'objects': expected a list");
        for (const auto& j : list) buildObject(j, nullptr, 1);
    }

    /// Reads all field values once every object exists, then resolves component references.
    void finish(GameObject* base) {
        // Three steps in fixed order: plain fields, then overrides, then fix-ups. Where an
        // override sets the same value as a plain field, the override is written last and wins.
        // Fix-ups wait until both are through.
        resolver_.setBase(base);
        for (const auto& p : fields_) {
            // The null instance makes describe name the component rather than an override.
            resolver_.place = Place{p.component, nullptr, {}};
            try {
                readRecord(p.component->type(), p.component, *p.fields, resolver_);
            } catch (const LoadError& e) {
                throw LoadError(describe(resolver_.place) + ": " + e.what());
            }
        }
        for (const auto& o : overrides_) applyOverrides(o);
        resolver_.runDeferred([this](const Place& place) { return describe(place); });
    }

private:
    // Being [[noreturn]], it lets callers use a pointer right after the check that failed on null.
    [[noreturn]] void fail(const std::string& where, const std::string& why) const {
        throw LoadError(file_ + ": object '" + where + "': " + why);
    }

    /// The path an object has or is about to have, for messages.
    static std::string placeOf(const GameObject* parent, std::string_view name) {
        // With a parent at "Garage" and the name "Bike" this gives "Garage/Bike". It works from
        // the parent because the object may not exist yet when the error is found.
        return parent ? parent->path() + "/" + std::string(name) : std::string(name);
    }

    // For an override the component may be null, so that branch must be taken before `component`
    // is dereferenced.
    std::string describe(const Place& place) const {
        if (place.instance)
            return file_ + ": object '" + place.instance->path() + "': override '" + place.overrideLabel + "'";
        const Component& c = *place.component;
        return file_ + ": object '" + c.gameObject().path() + "': component '" + c.type().name + "'";
    }

    Vec3 vec3Field(const json& v, const char* key, const GameObject& object) const {
        try {
            // Thrown to be caught just below, so that a wrong shape and a bad number both get the
            // same prefix with object and field.
            if (!v.is_array() || v.size() != 3) throw LoadError("expected [x, y, z]");
            return {jsonFloat(v[0]), jsonFloat(v[1]), jsonFloat(v[2])};
        } catch (const LoadError& e) {
            fail(object.path(), std::string("field '") + key + "': " + e.what());
        }
    }

    // A key that is absent changes nothing, so a template instance keeps the template's tag,
    // layer, active flag and pose unless the file gives its own.
    void applyObjectFields(GameObject& object, const json& j) {
        static constexpr const char* known[] = {"name",  "template", "overrides", "components", "children", "tag",
                                                "layer", "active",   "position",  "rotation",   "scale",    "comment"};
        // Unknown keys are refused, so a misspelt "positon" stops the load instead of being passed
        // over. "comment" is accepted but not read.
        for (const auto& [key, value] : j.items()) {
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) fail(object.path(), "field '" + key + "': not an object field");
        }
        try {
            if (const json* tag = member(j, "tag")) object.setTag(jsonString(*tag));
        } catch (const LoadError& e) {
            fail(object.path(), std::string("field 'tag': ") + e.what());
        }
        if (const json* layer = member(j, "layer")) {
            try {
                checkRange(*layer, 0, 31);
                object.layer = jsonInt(*layer);
            } catch (const LoadError&) {
                // The caught message is replaced by one text that fits both causes, a value of the
                // wrong kind and a number outside the range.
                fail(object.path(), "field 'layer': expected a whole number 0..31");
            }
        }
        if (const json* active = member(j, "active")) {
            if (!active->is_boolean()) fail(object.path(), "field 'active': expected true or false");
            object.setActive(active->get<bool>());
        }
        Transform& t = object.transform();
        if (const json* v = member(j, "position")) t.setLocalPosition(vec3Field(*v, "position", object));
        // The file gives three Euler angles; the transform takes the rotation that fromEuler makes
        // of them.
        if (const json* v = member(j, "rotation")) t.setLocalRotation(fromEuler(vec3Field(*v, "rotation", object)));
        if (const json* v = member(j, "scale")) t.setLocalScale(vec3Field(*v, "scale", object));
    }

    void buildComponents(GameObject& object, const json& list) {
        if (!list.is_array()) fail(object.path(), "field 'components': expected a list");
        for (const auto& c : list) {
            const json* type = c.is_object() ? member(c, "type") : nullptr;
            if (!type || !type->is_string()) fail(object.path(), "field 'components': each entry needs a \"type\"");
            const std::string& typeName = type->get_ref<const std::string&>();
            const TypeInfo* info = engine_.types().find(typeName);
            if (!info) fail(object.path(), "component '" + typeName + "': no such component type");
            // A value placed beside "type" instead of under "fields" would otherwise be ignored
            // without a word.
            for (const auto& [key, value] : c.items())
                if (key != "type" && key != "enabled" && key != "fields")
                    fail(object.path(), "component '" + typeName + "': '" + key + "' is not allowed here; put values under \"fields\"");
            // The object takes ownership. The reference stays good while more components are
            // added, because the object holds them through pointers.
            Component& component = object.addComponent(info->create());
            if (const json* enabled = member(c, "enabled")) {
                if (!enabled->is_boolean())
                    fail(object.path(), "component '" + typeName + "': field 'enabled': expected true or false");
                component.setEnabled(enabled->get<bool>());
            }
            // Values are read in finish, once all objects of the file exist.
            if (const json* fields = member(c, "fields")) fields_.push_back({&component, fields});
        }
    }

    /// An override is {"path": text, "type": text, "fields": {...}, "enabled": flag}; "path" may be left out for the root.
    static void checkOverrideEntry(const json& entry, const std::string& context) {
        // Checks the shape of an entry before anything is looked up, so applyOverrides can read
        // "path", "type" and "enabled" without testing their kinds again. What is inside "fields"
        // is left to readRecord.
        std::string where = context + ": field 'overrides': ";
        if (!entry.is_object()) throw LoadError(where + "each entry needs {\"path\", \"type\", \"fields\"}");
        for (const auto& [key, value] : entry.items())
            if (key != "path" && key != "type" && key != "fields" && key != "enabled")
                throw LoadError(where + "'" + key + "' is not allowed here");
        const json* path = member(entry, "path");
        if (path && !path->is_string()) throw LoadError(where + "field 'path': expected a text");
        const json* type = member(entry, "type");
        if (!type || !type->is_string()) throw LoadError(where + "field 'type': expected a component type name");
        const json* enabled = member(entry, "enabled");
        if (enabled && !enabled->is_boolean()) throw LoadError(where + "field 'enabled': expected true or false");
    }

    void applyOverrides(const PendingOverride& o) {
        auto context = [&] { return file_ + ": object '" + o.root->path() + "'"; };
        if (!o.overrides->is_array()) throw LoadError(context() + ": field 'overrides': expected a list");
        for (const auto& entry : *o.overrides) {
            checkOverrideEntry(entry, context());
            const json* pathField = member(entry, "path");
            std::string_view path = pathField ? std::string_view(pathField->get_ref<const std::string&>()) : "";
            // checkOverrideEntry has made sure that "type" is there; [] on a const JSON object
            // must not be used with a missing key.
            const std::string& typeName = entry["type"].get_ref<const std::string&>();
            GameObject* target = findBelow(*o.root, path);
            if (!target)
                throw LoadError(context() + ": override path \"" + std::string(path) + "\": no such object in the template");
            Component* component = nullptr;
            // The first component with this type name is taken. With two of the same type on one
            // object, an override reaches just the first.
            for (const auto& c : target->components())
                if (c->type().name == typeName) {
                    component = c.get();
                    break;
                }
            // Set before the null check, since the error for a missing component needs the label.
            // For path "Body/Seat" and type "Light" it reads "Body/Seat:Light", and for the root
            // just "Light".
            resolver_.place = Place{component, o.root, path.empty() ? typeName : std::string(path) + ":" + typeName};
            if (!component) throw LoadError(describe(resolver_.place) + ": no such component there");
            try {
                // References in these values are looked up from the base of the file being loaded,
                // not from the template instance.
                if (const json* fields = member(entry, "fields")) readRecord(component->type(), component, *fields, resolver_);
                // Comes after the fields, so a component switched on here already has its new
                // values, apart from references still waiting as fix-ups.
                if (const json* enabled = member(entry, "enabled")) component->setEnabled(enabled->get<bool>());
            } catch (const LoadError& e) {
                throw LoadError(describe(resolver_.place) + ": " + e.what());
            }
        }
    }

    Scene& scene_;
    // Must be declared before resolver_, whose initializer calls engine_.assets(); members are
    // initialized in the order of their declaration.
    Engine& engine_;
    std::string file_;
    FileResolver resolver_;
    std::vector<PendingFields> fields_;
    std::vector<PendingOverride> overrides_;
};

}  // namespace

// Adds to `scene` as it goes and does not undo anything: after a LoadError, the environment and
// the objects built so far are still in it.
void buildScene(Scene& scene, const json& document, const std::string& file) {
    if (!document.is_object()) throw LoadError(file + ": expected {\"objects\": [...]}");
    const json* objects = member(document, "objects");
    if (!objects) throw LoadError(file + ": expected {\"objects\": [...]}");
    if (const json* environment = member(document, "environment")) scene.environment = *environment;
    try {
        Builder builder(scene, file);
        builder.buildList(*objects);
        // Null base, because references in a scene file start at the scene's roots.
        builder.finish(nullptr);
    } catch (const json::exception& e) {
        // A shape the checks above missed must still fail as a broken file, not stop the game.
        throw LoadError(file + ": " + e.what());
    }
}

// The parsed document is a temporary that lives until buildScene returns, which is as long as the
// Builder's notes need it.
void loadSceneFile(Scene& scene, const std::string& path) { buildScene(scene, readJsonFile(path), path); }

// A template file holds one object at its top level rather than an "objects" list. The new tree
// belongs to `holder`, so the returned reference lasts no longer than that scene.
GameObject& loadTemplateFile(Scene& holder, const std::string& path) {
    json j = readJsonFile(path);
    try {
        Builder builder(holder, path);
        GameObject& root = builder.buildObject(j, nullptr, 1);
        // The root becomes the base, so references in the file are searched below it and do not
        // reach other objects in `holder`.
        builder.finish(&root);
        return root;
    } catch (const json::exception& e) {
        throw LoadError(path + ": " + e.what());
    }
}

}  // namespace tw
