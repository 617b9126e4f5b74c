#include "platform/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"

namespace tw {

namespace {

using nlohmann::json;

/// Resolves paths against the scene root, or against the template root for template files.
class FileResolver final : public RefResolver {
public:
    FileResolver(Scene& scene, const Assets& assets) : scene_(scene), assets_(assets) {}

    GameObject* findObject(std::string_view path) override {
        if (path.substr(0, 2) == "./") path.remove_prefix(2);
        if (!base_) return scene_.find(path);
        if (path.empty() || path == ".") return base_;
        GameObject* node = base_;
        while (node && !path.empty()) {
            size_t slash = path.find('/');
            std::string_view head = path.substr(0, slash);
            GameObject* next = nullptr;
            for (Transform* child : node->transform().children())
                if (child->gameObject().name == head) {
                    next = &child->gameObject();
                    break;
                }
            node = next;
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return node;
    }
    const Assets& assets() const override { return assets_; }
    void defer(std::function<void()> fixup) override { deferred_.push_back({context, std::move(fixup)}); }
    bool defersFixups() const override { return true; }

    void runDeferred() {
        for (auto& [where, fixup] : deferred_) {
            try {
                fixup();
            } catch (const LoadError& e) {
                throw LoadError(where + ": " + e.what());
            }
        }
        deferred_.clear();
    }

    void setBase(GameObject* base) { base_ = base; }
    /// Where the loader is, for errors raised later by deferred fixups.
    std::string context;

private:
    Scene& scene_;
    const Assets& assets_;
    GameObject* base_ = nullptr;
    std::vector<std::pair<std::string, std::function<void()>>> deferred_;
};

struct PendingFields {
    Component* component;
    const json* fields;
    std::string context;
};

struct PendingOverride {
    GameObject* root;
    const json* overrides;
    std::string context;
};

class Builder {
public:
    Builder(Scene& scene, std::string file)
        : scene_(scene), engine_(scene.engine()), file_(std::move(file)), resolver_(scene, engine_.assets()) {}

    GameObject& buildObject(const json& j, Transform* parent, const std::string& parentPath) {
        if (!j.is_object()) fail(parentPath, "expected an object description");
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        std::string where = parentPath.empty() ? name : parentPath + "/" + name;
        GameObject* object = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) fail(where, "field 'template': expected a template name");
            GameObject* original = nullptr;
            try {
                original = &engine_.templates().require(j["template"].get<std::string>());
            } catch (const LoadError& e) {
                fail(where, std::string("field 'template': ") + e.what());
            }
            object = &scene_.instantiate(*original, parent);
            if (!name.empty()) object->name = name;
            where = parentPath.empty() ? object->name : parentPath + "/" + object->name;
            if (j.contains("overrides")) overrides_.push_back({object, &j["overrides"], where});
            // A scene may give one instance extra components, say the gameplay parts of a bike.
            if (j.contains("components")) buildComponents(*object, j["components"], where);
        } else {
            if (name.empty()) fail(where, "field 'name': every object needs a name");
            if (name.find('/') != std::string::npos) fail(where, "field 'name': names cannot contain '/'");
            object = &scene_.createObject(name, parent);
            if (j.contains("components")) buildComponents(*object, j["components"], where);
        }
        applyObjectFields(*object, j, where);
        if (j.contains("children")) {
            const json& children = j["children"];
            if (!children.is_array()) fail(where, "field 'children': expected a list");
            for (const auto& child : children) buildObject(child, &object->transform(), where);
        }
        return *object;
    }

    void buildList(const json& list, const std::string& where) {
        if (!list.is_array()) fail(where, "field 'objects': expected a list");
        for (const auto& j : list) buildObject(j, nullptr, "");
    }

    /// Reads all field values once every object exists, then resolves component references.
    void finish(GameObject* base) {
        resolver_.setBase(base);
        for (const auto& p : fields_) {
            resolver_.context = file_ + ": " + p.context;
            try {
                readRecord(p.component->type(), p.component, *p.fields, resolver_);
            } catch (const LoadError& e) {
                throw LoadError(resolver_.context + ": " + e.what());
            }
        }
        for (const auto& o : overrides_) applyOverrides(o);
        resolver_.runDeferred();
    }

private:
    [[noreturn]] void fail(const std::string& where, const std::string& why) const {
        throw LoadError(file_ + ": object '" + where + "': " + why);
    }

    static Vec3 vec3Field(const json& j, const char* key, Vec3 fallback, const std::function<void(std::string)>& onError) {
        if (!j.contains(key)) return fallback;
        const json& v = j[key];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            onError(std::string("field '") + key + "': expected [x, y, z]");
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    void applyObjectFields(GameObject& object, const json& j, const std::string& where) {
        auto onError = [&](const std::string& why) { fail(where, why); };
        for (const char* key : {"tag"}) {
            if (!j.contains(key)) continue;
            if (!j[key].is_string()) fail(where, "field 'tag': expected a text");
            object.setTag(j[key].get<std::string>());
        }
        if (j.contains("layer")) {
            if (!j["layer"].is_number_integer() || j["layer"].get<int>() < 0 || j["layer"].get<int>() > 31)
                fail(where, "field 'layer': expected a whole number 0..31");
            object.layer = j["layer"].get<int>();
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(where, "field 'active': expected true or false");
            object.setActive(j["active"].get<bool>());
        }
        Transform& t = object.transform();
        t.setLocalPosition(vec3Field(j, "position", t.localPosition(), onError));
        if (j.contains("rotation")) t.setLocalRotation(fromEuler(vec3Field(j, "rotation", {}, onError)));
        t.setLocalScale(vec3Field(j, "scale", t.localScale(), onError));
        static const char* known[] = {"name", "template", "overrides", "components", "children", "tag",
                                      "layer", "active", "position", "rotation", "scale", "comment"};
        for (const auto& [key, value] : j.items()) {
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) fail(where, "field '" + key + "': not an object field");
        }
    }

    void buildComponents(GameObject& object, const json& list, const std::string& where) {
        if (!list.is_array()) fail(where, "field 'components': expected a list");
        for (const auto& c : list) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(where, "field 'components': each entry needs a \"type\"");
            auto typeName = c["type"].get<std::string>();
            const TypeInfo* info = engine_.types().find(typeName);
            if (!info) fail(where, "component '" + typeName + "': no such component type");
            Component& component = object.addComponent(info->create());
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) fail(where, "component '" + typeName + "': field 'enabled': expected true or false");
                component.setEnabled(c["enabled"].get<bool>());
            }
            for (const auto& [key, value] : c.items())
                if (key != "type" && key != "enabled" && key != "fields")
                    fail(where, "component '" + typeName + "': '" + key + "' is not allowed here; put values under \"fields\"");
            if (c.contains("fields"))
                fields_.push_back({&component, &c["fields"], "object '" + where + "': component '" + typeName + "'"});
        }
    }

    /// An override is {"path": text, "type": text, "fields": {...}, "enabled": flag}; "path" may be left out for the root.
    static void checkOverrideEntry(const json& entry, const std::string& context) {
        std::string where = context + ": field 'overrides': ";
        if (!entry.is_object()) throw LoadError(where + "each entry needs {\"path\", \"type\", \"fields\"}");
        for (const auto& [key, value] : entry.items())
            if (key != "path" && key != "type" && key != "fields" && key != "enabled")
                throw LoadError(where + "'" + key + "' is not allowed here");
        if (entry.contains("path") && !entry["path"].is_string()) throw LoadError(where + "field 'path': expected a text");
        if (!entry.contains("type") || !entry["type"].is_string())
            throw LoadError(where + "field 'type': expected a component type name");
        if (entry.contains("enabled") && !entry["enabled"].is_boolean())
            throw LoadError(where + "field 'enabled': expected true or false");
    }

    void applyOverrides(const PendingOverride& o) {
        std::string context = file_ + ": object '" + o.context + "'";
        if (!o.overrides->is_array()) throw LoadError(context + ": field 'overrides': expected a list");
        for (const auto& entry : *o.overrides) {
            checkOverrideEntry(entry, context);
            std::string path = entry.value("path", "");
            std::string typeName = entry["type"].get<std::string>();
            GameObject* target = o.root;
            for (size_t start = 0; !path.empty() && target && start <= path.size();) {
                size_t slash = path.find('/', start);
                std::string head = path.substr(start, slash - start);
                GameObject* next = nullptr;
                for (Transform* child : target->transform().children())
                    if (child->gameObject().name == head) {
                        next = &child->gameObject();
                        break;
                    }
                target = next;
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            if (!target) throw LoadError(context + ": override path \"" + path + "\": no such object in the template");
            Component* component = nullptr;
            for (const auto& c : target->components())
                if (c->type().name == typeName) {
                    component = c.get();
                    break;
                }
            std::string where = context + ": override '" + path + ":" + typeName + "'";
            if (!component) throw LoadError(where + ": no such component there");
            resolver_.context = where;
            try {
                if (entry.contains("fields")) readRecord(component->type(), component, entry["fields"], resolver_);
                if (entry.contains("enabled")) component->setEnabled(entry["enabled"].get<bool>());
            } catch (const LoadError& e) {
                throw LoadError(where + ": " + e.what());
            }
        }
    }

    Scene& scene_;
    Engine& engine_;
    std::string file_;
    FileResolver resolver_;
    std::vector<PendingFields> fields_;
    std::vector<PendingOverride> overrides_;
};

}  // namespace

json readJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw LoadError(path + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw LoadError(path + ": not valid JSON: " + e.what());
    }
}

void loadSceneFile(Scene& scene, const std::string& path) {
    json j = readJsonFile(path);
    if (!j.is_object() || !j.contains("objects")) throw LoadError(path + ": expected {\"objects\": [...]}");
    if (j.contains("environment")) scene.environment = j["environment"];
    try {
        Builder builder(scene, path);
        builder.buildList(j["objects"], "");
        builder.finish(nullptr);
    } catch (const json::exception& e) {
        // A shape the checks above missed must still fail as a broken file, not stop the game.
        throw LoadError(path + ": " + e.what());
    }
}

GameObject& loadTemplateFile(Scene& holder, const std::string& path) {
    json j = readJsonFile(path);
    try {
        Builder builder(holder, path);
        GameObject& root = builder.buildObject(j, nullptr, "");
        builder.finish(&root);
        return root;
    } catch (const json::exception& e) {
        throw LoadError(path + ": " + e.what());
    }
}

}  // namespace tw
