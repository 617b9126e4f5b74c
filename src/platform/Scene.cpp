/*
 * Takes a scene's objects and components from creation through the frame phases to removal.
 * Objects enter through createObject, while components enter through attach or, for copies,
 * cloneTree; enableComponent then files them in the phase lists that the step functions walk.
 * Destroying an object in mid-frame just queues it: endOfFrame runs its last hooks and moves the
 * husk to removed_, so raw pointers held in lists and queues stay valid as long as the scene does.
 * Hooks may call back into the scene, which is why the walks rely on index loops, snapshots and
 * flags that are checked again after a hook.
 */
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
    // All onDisable calls come before the first onDestroy, so a component being disabled can still
    // reach others that have not been torn down. Husks in removed_ are not visited, because
    // removeTree has already run their hooks.
    if (live_) {
        for (auto& object : objects_)
            for (auto& c : object->components_)
                if (c->enableCalled_) {
                    // Cleared before the hook, so that a disableComponent call from inside it
                    // returns at once.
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
    prepared_.clear();
    systems_.clear();
}

GameObject& Scene::createObject(std::string objectName, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& object = *objects_.back();
    // Numbered before syncActivity hands the object to its tag group, since those groups are
    // listed in creation order.
    object.creationIndex_ = ++objectSerial_;
    tagGroups_.noteCarrier(object.tag_);
    syncActivity(object);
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

// The first step picks a root and the rest is searched below it: "Root/Child/Name" looks for a
// root called "Root", then for "Child/Name" under it. The first root with a matching name decides
// the result, even when a later root of the same name holds the rest of the path. Inactive objects
// are found too.
GameObject* Scene::find(std::string_view path) const {
    auto [head, rest] = firstStep(path);
    if (head.empty()) return nullptr;
    for (const auto& o : objects_)
        if (!o->transform().parent() && o->name == head) return rest.empty() ? o.get() : findBelow(*o, rest);
    return nullptr;
}

// Copies the group, so a caller may switch objects on or off while going through the result.
std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::span<GameObject* const> group = tagGroups_.all(tag);
    return {group.begin(), group.end()};
}

// Compares attach serials rather than list positions: serial 7 on the oldest object beats serial 5
// on the newest. The type must match exactly, and a disabled component still counts as long as its
// object is active.
Component* Scene::newestActive(const TypeInfo& type) const {
    Component* newest = nullptr;
    for (const auto& object : objects_) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& c : object->components_)
            if (c->type_ == &type && (!newest || c->serial_ > newest->serial_)) newest = c.get();
    }
    return newest;
}

// An object is active when its own flag is set and its parent's cached flag is true. This updates
// flags and tag groups but calls no hooks; those are the work of propagateActive. Stopping early
// relies on the subtree having been in step with the old state.
void Scene::syncActivity(GameObject& object) {
    const Transform* parent = object.transform().parent();
    const bool active =
        !object.destroyed_ && object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Below an object whose state stays, nothing changes either.
    if (active == object.activeInHierarchy_) return;
    // Stored before the children are visited, because each child reads its parent's cached flag.
    object.activeInHierarchy_ = active;
    if (active)
        tagGroups_.add(object);
    else
        tagGroups_.remove(object);
    for (Transform* child : object.transform().children()) syncActivity(child->gameObject());
}

namespace {

// Answers where a reference should point after a copy: inside the copied tree it gives the
// counterpart, outside it gives back the original. It keeps a reference to the pair list, which
// must outlive it.
class TreeMap final : public RefMap {
public:
    explicit TreeMap(const std::vector<std::pair<const GameObject*, GameObject*>>& pairs) : pairs_(pairs) {}
    GameObject* object(GameObject* original) const override {
        for (const auto& [from, to] : pairs_)
            if (from == original) return to;
        return original;
    }
    // Matches components by position, so the third one of an original maps to the third one of its
    // copy. That holds because cloneTree copies components in order and no hook runs before the
    // remap. `original` must not be null.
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

// Creates a parent before its children, so the root comes first in `map` and the copies stand
// together at the end of objects_. copyTree, prepareCopies and adoptPreparedCopy depend on this
// order.
void Scene::cloneTree(const GameObject& original, Transform* parent,
                      std::vector<std::pair<const GameObject*, GameObject*>>& map) {
    GameObject& copy = createObject(original.name);
    copy.setTag(original.tag_);
    copy.layer = original.layer;
    copy.activeSelf_ = original.activeSelf_;
    // activeSelf_ was written directly above, so the cached flag and the tag group have to be
    // brought in line here.
    syncActivity(copy);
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
        // Does the bookkeeping of attach by hand but leaves out awake(); wakeCopy or activate()
        // takes care of that once references are remapped.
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
    // Remapping waits until the whole tree exists, since a component may refer to an object that
    // is cloned after its own.
    for (const auto& [from, to] : map)
        for (auto& c : to->components_) remapRecord(*c->type_, c.get(), refMap);
    GameObject& root = *map.front().second;
    // Hooking in comes last, so copying an object under itself does not make the walk over its
    // children run into the new copy.
    if (parent) root.transform().setParent(parent, false);
    return root;
}

// In a scene that is not live yet nothing happens here; activate() reaches the copy later by
// walking down from the roots.
void Scene::wakeCopy(GameObject& root) {
    if (live_ && root.activeInHierarchy()) propagateActive(root, true);
}

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
    GameObject& root = copyTree(original, parent);
    wakeCopy(root);
    return root;
}

// Uses up prepared copies first and looks the template up just when none is left. Both ways give a
// copy that has not been woken, so the code below treats them alike.
GameObject* Scene::instantiate(std::string_view templateName, Vec3 position, Quat rotation) {
    GameObject* prepared = adoptPreparedCopy(templateName);
    GameObject* original = prepared ? nullptr : engine_->templates().get(templateName);
    if (!prepared && !original) return nullptr;
    GameObject& copy = prepared ? *prepared : copyTree(*original, nullptr);
    // Posed before it wakes, so awake() and onEnable() already see where it stands.
    copy.transform().setPosition(position);
    copy.transform().setRotation(rotation);
    wakeCopy(copy);
    return &copy;
}

namespace {

/// Room for `extra` more entries on top of whatever room the list has already.
template <class T>
void addRoom(std::vector<T>& list, size_t extra) {
    // Builds on capacity rather than size, so that successive calls add up: a list with 3 entries
    // and room for 8 grows to room for 12 when 4 more are asked for, where size alone would ask
    // for 7 and change nothing.
    list.reserve(std::max(list.capacity(), list.size()) + extra);
}

}  // namespace

void Scene::prepareCopies(std::string_view templateName, int count) {
    GameObject* original = count > 0 ? engine_->templates().get(templateName) : nullptr;
    if (!original) return;
    auto group = prepared_.find(templateName);
    if (group == prepared_.end()) group = prepared_.emplace(std::string(templateName), std::vector<PreparedCopy>{}).first;
    for (int n = 0; n < count; ++n) {
        // Built in the scene as usual, then withdrawn from it: the copy's objects are the newest ones.
        const size_t first = objects_.size();
        copyTree(*original, nullptr);
        PreparedCopy copy;
        for (size_t i = first; i < objects_.size(); ++i) copy.push_back(std::move(objects_[i]));
        // The slots from `first` on hold null pointers after the moves and must go before anything
        // walks objects_ again.
        objects_.resize(first);
        for (auto& object : copy) {
            // Outside the scene a copy must not turn up in tag lookups. Clearing each flag also
            // lets syncActivity see a change at every active level when the copy is adopted, which
            // puts its objects back into their groups.
            if (object->activeInHierarchy_) tagGroups_.remove(*object);
            object->activeInHierarchy_ = false;
        }
        group->second.push_back(std::move(copy));
    }
    makeRoomFor(group->second.back(), count);
}

GameObject* Scene::adoptPreparedCopy(std::string_view templateName) {
    auto group = prepared_.find(templateName);
    if (group == prepared_.end() || group->second.empty()) return nullptr;
    PreparedCopy copy = std::move(group->second.back());
    group->second.pop_back();
    const size_t first = objects_.size();
    // Numbered now, in the order a fresh copy would have been: it is created at this moment.
    for (auto& object : copy) {
        object->creationIndex_ = ++objectSerial_;
        for (auto& c : object->components_) c->serial_ = ++componentSerial_;
        objects_.push_back(std::move(object));
    }
    // The root is the first object of the copy, as cloneTree made it before its children. Its
    // flags are all false at this point, so syncActivity works them out afresh.
    GameObject& root = *objects_[first];
    syncActivity(root);
    return &root;
}

// With a sample of 3 objects and 5 components and 4 copies, objects_ gets room for 12 more,
// removed_ for 24, the removal queues for 8 and each component list for 20. removalStack_ needs
// just 3, because trees are removed one after another.
void Scene::makeRoomFor(const PreparedCopy& sample, int copies) {
    const auto n = static_cast<size_t>(copies);
    size_t components = 0;
    std::map<std::string_view, size_t> tags;
    for (const auto& object : sample) {
        components += object->components_.size();
        ++tags[object->tag_];
    }
    for (const auto& [tag, members] : tags) tagGroups_.reserve(std::string(tag), members * n);
    addRoom(objects_, sample.size() * n);
    // The copies, and the props they replace, end up as husks.
    addRoom(removed_, 2 * sample.size() * n);
    addRoom(removeQueue_, 2 * n);
    addRoom(removing_, 2 * n);
    addRoom(timedRemovals_, n);
    addRoom(removalStack_, sample.size());
    for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_, &pendingStart_, &starting_, &iteration_})
        addRoom(*list, components * n);
    for (auto& s : systems_) s->makeRoomFor(*sample.front(), copies);
}

// Repeated immediate requests are dropped by the search below. Timed ones are not compared; a
// second one that falls due later is ignored through destroyed_. With a delay of 2 at time 10, the
// object goes in the first endOfFrame whose time is at least 12.
void Scene::destroy(GameObject& object, float delay) {
    if (object.destroyed_) return;
    if (delay > 0.0f) {
        timedRemovals_.push_back({&object, engine_->time().time + delay});
        return;
    }
    if (std::find(removeQueue_.begin(), removeQueue_.end(), &object) == removeQueue_.end())
        removeQueue_.push_back(&object);
}

// The component must already be the last entry of the owner's list. If the scene is not live or
// the owner is inactive, awake() is left to propagateActive.
void Scene::attach(GameObject& owner, Component& component) {
    assert(&owner.scene() == this && !owner.components_.empty() && owner.components_.back().get() == &component);
    component.owner_ = &owner;
    component.type_ = engine_->types().of(component);
    component.serial_ = ++componentSerial_;
    if (live_ && component.owner_->activeInHierarchy()) {
        component.awoken_ = true;
        component.awake();
        // The owner's state is read again because awake() may have switched it off.
        if (component.enabled_ && component.owner_->activeInHierarchy()) enableComponent(component);
    }
}

void Scene::enableComponent(Component& c) {
    if (c.enableCalled_ || c.destroyed_) return;
    c.enableCalled_ = true;
    // A set bit in baseHooks_ means that the component turned out to have no hook of its own for
    // that phase, so enabling it again does not put it back in the list.
    if (!(c.baseHooks_ & Component::kFixedUpdateHook)) fixedUpdaters_.push_back(&c);
    if (!(c.baseHooks_ & Component::kUpdateHook)) updaters_.push_back(&c);
    if (!(c.baseHooks_ & Component::kLateUpdateHook)) lateUpdaters_.push_back(&c);
    // A component that is disabled and enabled again before its start is listed twice; runStarts
    // skips the second entry because started_ is set by then.
    if (!c.started_) pendingStart_.push_back(&c);
    c.onEnable();
}

// Leaves pendingStart_ and running snapshots alone: runStarts and runPhase test enableCalled_
// before each call. Erasing in place keeps the others in enabling order.
void Scene::disableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    for (auto* phase : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
        if (auto at = std::find(phase->begin(), phase->end(), &c); at != phase->end()) phase->erase(at);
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
    // Set before the walk, so that components added by hooks wake through attach. The list from
    // roots() is a copy and does not change when hooks create objects.
    live_ = true;
    for (GameObject* root : roots())
        if (root->activeSelf_) propagateActive(*root, true);
}

// Repeats until nothing is pending, so components enabled by a start() are started in the same
// call. The swap gives them an empty list to join while this batch is worked off.
void Scene::runStarts() {
    while (!pendingStart_.empty()) {
        starting_.clear();
        starting_.swap(pendingStart_);
        // Index loop: a start() may make room in this very list.
        for (size_t i = 0; i < starting_.size(); ++i) {
            Component* c = starting_[i];
            // A component disabled before its turn keeps started_ false, and enabling it files it
            // again.
            if (c->started_ || !c->enableCalled_) continue;
            c->started_ = true;
            c->start();
        }
    }
}

// The baseHooks_ bit is read after the call, and members that have it are then dropped from this
// phase's list. The snapshot is shared by the three phases, so one phase must not run inside
// another.
void Scene::runPhase(std::vector<Component*>& phase, unsigned baseHook, void (Component::*hook)()) {
    // A snapshot: hooks may enable and disable components while we walk.
    iteration_.assign(phase.begin(), phase.end());
    bool anyBase = false;
    // Index loop: a hook may make room in this very list.
    for (size_t i = 0; i < iteration_.size(); ++i) {
        Component* c = iteration_[i];
        // Covers components that an earlier hook in this walk disabled, and those enabled since
        // the last runStarts, which must not get this hook before start().
        if (!c->enableCalled_ || !c->started_) continue;
        (c->*hook)();
        anyBase = anyBase || (c->baseHooks_ & baseHook);
    }
    if (anyBase) std::erase_if(phase, [baseHook](const Component* c) { return (c->baseHooks_ & baseHook) != 0; });
}

void Scene::fixedStep(float dt) {
    runPhase(fixedUpdaters_, Component::kFixedUpdateHook, &Component::fixedUpdate);
    // Systems step after the components, so they work with what fixedUpdate() has just set.
    for (auto& s : systems_) s->fixedStep(dt);
}

void Scene::frameStep() {
    runPhase(updaters_, Component::kUpdateHook, &Component::update);
    const Time& t = engine_->time();
    routines_.resumeFrame(t.time, t.frameCount);
}

void Scene::lateStep() {
    runPhase(lateUpdaters_, Component::kLateUpdateHook, &Component::lateUpdate);
}

// Routines resume first, then due timed removals join the queue, so that they still happen in this
// frame.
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
    removing_.clear();
    // Hooks get an empty queue to add to: an object destroyed from an onDestroy goes at the end of
    // the next frame.
    removing_.swap(removeQueue_);
    for (size_t i = 0; i < removing_.size(); ++i) removeNow(*removing_[i]);
}

void Scene::removeTree(GameObject& object) {
    // The children as they are now (hooks may re-parent), on a stack shared by the levels of the walk.
    const size_t begin = removalStack_.size();
    const auto& children = object.transform().children();
    removalStack_.insert(removalStack_.end(), children.begin(), children.end());
    const size_t end = removalStack_.size();
    // Each level owns the range from begin to end and cuts the stack back when done. With children
    // A and B at 0 and 1, a child of A sits at 2 and is gone before B is visited. Entries are read
    // by index because deeper levels may make the vector reallocate.
    for (size_t i = begin; i < end; ++i) removeTree(removalStack_[i]->gameObject());
    removalStack_.resize(begin);
    for (auto& c : object.components_) {
        if (c->destroyed_) continue;
        disableComponent(*c);
        // Set before onDestroy, so enableComponent refuses a component that tries to come back
        // from that hook.
        c->destroyed_ = true;
        std::erase(pendingStart_, c.get());
        if (c->awoken_) c->onDestroy();
    }
    object.destroyed_ = true;
    // destroyed_ makes the object count as inactive, which also takes it out of its tag group.
    syncActivity(object);
    // After the hooks: a routine started from onDisable or onDestroy ends with the object too.
    // The husks stay allocated, so the routines' frames may still point at them.
    routines_.endOwnedBy(object);
}

// When both a parent and its child were queued and the parent goes first, the child is already a
// husk here and is skipped.
void Scene::removeNow(GameObject& object) {
    if (object.destroyed_) return;
    removeTree(object);
    object.transform().setParent(nullptr, false);
    // Move the husks (object and its former descendants) out of the live list.
    for (auto it = objects_.begin(); it != objects_.end();) {
        if ((*it)->destroyed_) {
            removed_.push_back(std::move(*it));
            // Erasing in place keeps the remaining objects in creation order, which objects()
            // promises.
            it = objects_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tw
