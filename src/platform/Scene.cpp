#include "platform/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/Engine.h"
#include "platform/Reflect.h"
#include "platform/ScenePath.h"

namespace tw {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex), routines_(engine.log()) {}

Scene::~Scene() {
    // Routines go first: their frames may point at components.
    routines_.clear();
    if (live_) {
        for (auto& object : objects_)
            for (auto& c : object->components_)
                if (c->enableCalled_) {
                    c->enableCalled_ = false;
                    c->onDisable();
                }
        for (auto& object : objects_)
            for (auto& c : object->components_)
                if (c->awoken_) c->onDestroy();  // never woken, never started: nothing to undo
        // Routines started by those hooks must not outlive the components they point at.
        routines_.clear();
    }
    // Components may reach systems while they are destroyed; systems go last.
    objects_.clear();
    removed_.clear();
    systems_.clear();
}

GameObject& Scene::createObject(std::string objectName, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& object = *objects_.back();
    if (parent) object.transform().setParent(parent, false);
    return object;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* Scene::find(std::string_view path) const {
    auto [head, rest] = firstStep(path);
    if (head.empty()) return nullptr;
    for (const auto& o : objects_)
        if (!o->transform().parent() && o->name == head) return rest.empty() ? o.get() : findBelow(*o, rest);
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

namespace {

class TreeMap final : public RefMap {
public:
    explicit TreeMap(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs) : pairs_(pairs) {}
    GameObject* object(GameObject* original) const override {
        for (const auto& [from, to] : pairs_)
            if (from == original) return to;
        return original;
    }
    Component* component(Component* original) const override {
        GameObject* copy = object(&original->gameObject());
        if (copy == &original->gameObject()) return original;
        int index = componentIndexIn(original->gameObject(), original);
        return index < 0 ? original : copy->components()[static_cast<size_t>(index)].get();
    }

private:
    const std::vector<std::pair<const GameObject*, GameObject*>>& pairs_;
};

}  // namespace

void Scene::cloneTree(const GameObject& original, Transform* parent,
                      std::vector<std::pair<const GameObject*, GameObject*>>& map) {
    GameObject& copy = createObject(original.name);
    copy.tag = original.tag;
    copy.layer = original.layer;
    copy.activeSelf_ = original.activeSelf_;
    const Transform& from = original.transform();
    copy.transform().setLocalPosition(from.localPosition());
    copy.transform().setLocalRotation(from.localRotation());
    copy.transform().setLocalScale(from.localScale());
    if (parent) copy.transform().setParent(parent, false);
    map.emplace_back(&original, &copy);
    for (const auto& c : original.components_) {
        assert(c->type_ && "only registered components can be copied");
        auto cloned = c->type_->clone(*c);
        copy.components_.push_back(std::move(cloned));
        Component& added = *copy.components_.back();
        added.owner_ = &copy;
        added.type_ = c->type_;
        added.serial_ = ++componentSerial_;
    }
    for (Transform* child : from.children()) cloneTree(child->gameObject(), &copy.transform(), map);
}

GameObject& Scene::copyTree(const GameObject& original, Transform* parent) {
    std::vector<std::pair<const GameObject*, GameObject*>> map;
    // Build the copy unparented and inactive-free of lifecycle calls, then hook it in.
    bool wasLive = live_;
    live_ = false;
    cloneTree(original, nullptr, map);
    live_ = wasLive;
    TreeMap refMap(map);
    for (const auto& [from, to] : map)
        for (auto& c : to->components_) remapRecord(*c->type_, c.get(), refMap);
    GameObject& root = *map.front().second;
    if (parent) root.transform().setParent(parent, false);
    return root;
}

void Scene::wakeCopy(GameObject& root) {
    if (live_ && root.activeInHierarchy()) propagateActive(root, true);
}

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
    GameObject& root = copyTree(original, parent);
    wakeCopy(root);
    return root;
}

GameObject* Scene::instantiate(std::string_view templateName, Vec3 position, Quat rotation) {
    GameObject* original = engine_->templates().get(templateName);
    if (!original) return nullptr;
    GameObject& copy = copyTree(*original, nullptr);
    // Posed before it wakes, so awake() and onEnable() already see where it stands.
    copy.transform().setPosition(position);
    copy.transform().setRotation(rotation);
    wakeCopy(copy);
    return &copy;
}

void Scene::destroy(GameObject& object, float delay) {
    if (object.destroyed_) return;
    if (delay > 0.0f) {
        timedRemovals_.push_back({&object, engine_->time().time + delay});
        return;
    }
    if (std::find(removeQueue_.begin(), removeQueue_.end(), &object) == removeQueue_.end())
        removeQueue_.push_back(&object);
}

void Scene::attach(Component& component) {
    component.owner_ = nullptr;
    for (const auto& o : objects_)
        for (const auto& c : o->components_)
            if (c.get() == &component) component.owner_ = o.get();
    assert(component.owner_);
    component.type_ = engine_->types().of(component);
    component.serial_ = ++componentSerial_;
    if (live_ && component.owner_->activeInHierarchy()) {
        component.awoken_ = true;
        component.awake();
        if (component.enabled_ && component.owner_->activeInHierarchy()) enableComponent(component);
    }
}

void Scene::enableComponent(Component& c) {
    if (c.enableCalled_ || c.destroyed_) return;
    c.enableCalled_ = true;
    enabled_.push_back(&c);
    if (!c.started_) pendingStart_.push_back(&c);
    c.onEnable();
}

void Scene::disableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    enabled_.erase(std::find(enabled_.begin(), enabled_.end(), &c));
    c.onDisable();
}

void Scene::propagateActive(GameObject& object, bool active) {
    // The object itself is the one whose state changed (its own flag may just have gone false);
    // below it, only children that are active themselves change with it.
    if (object.destroyed_) return;
    // Index loops: a hook may add components or children while we walk.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (active) {
            if (!object.activeInHierarchy()) return;  // a hook switched the object off again
            if (!c.awoken_) {
                c.awoken_ = true;
                c.awake();
            }
            if (c.enabled_ && object.activeInHierarchy()) enableComponent(c);
        } else {
            disableComponent(c);
        }
    }
    auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& child = children[i]->gameObject();
        if (child.activeSelf_) propagateActive(child, active);
    }
}

void Scene::activate() {
    assert(!live_);
    live_ = true;
    for (GameObject* root : roots())
        if (root->activeSelf_) propagateActive(*root, true);
}

void Scene::runStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (c->started_ || !c->enableCalled_) continue;
            c->started_ = true;
            c->start();
        }
    }
}

template <class F>
void Scene::forEachLive(F&& f) {
    iteration_.assign(enabled_.begin(), enabled_.end());
    for (Component* c : iteration_)
        if (c->enableCalled_ && c->started_) f(*c);
}

void Scene::fixedStep(float dt) {
    forEachLive([](Component& c) { c.fixedUpdate(); });
    for (auto& s : systems_) s->fixedStep(dt);
}

void Scene::frameStep() {
    forEachLive([](Component& c) { c.update(); });
    const Time& t = engine_->time();
    routines_.resumeFrame(t.time, t.frameCount);
}

void Scene::lateStep() {
    forEachLive([](Component& c) { c.lateUpdate(); });
}

void Scene::endOfFrame() {
    const Time& t = engine_->time();
    routines_.resumeEndOfFrame(t.time, t.frameCount);
    for (size_t i = 0; i < timedRemovals_.size();) {
        if (timedRemovals_[i].at <= t.time) {
            destroy(*timedRemovals_[i].object);
            timedRemovals_.erase(timedRemovals_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    std::vector<GameObject*> queue;
    queue.swap(removeQueue_);
    for (GameObject* object : queue) removeNow(*object);
}

void Scene::removeTree(GameObject& object) {
    for (Transform* child : std::vector<Transform*>(object.transform().children())) removeTree(child->gameObject());
    for (auto& c : object.components_) {
        if (c->destroyed_) continue;
        disableComponent(*c);
        c->destroyed_ = true;
        std::erase(pendingStart_, c.get());
        if (c->awoken_) c->onDestroy();
    }
    object.destroyed_ = true;
    // After the hooks: a routine started from onDisable or onDestroy ends with the object too.
    // The husks stay allocated, so the routines' frames may still point at them.
    routines_.endOwnedBy(object);
}

void Scene::removeNow(GameObject& object) {
    if (object.destroyed_) return;
    removeTree(object);
    object.transform().setParent(nullptr, false);
    // Move the husks (object and its former descendants) out of the live list.
    for (auto it = objects_.begin(); it != objects_.end();) {
        if ((*it)->destroyed_) {
            removed_.push_back(std::move(*it));
            it = objects_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tw
