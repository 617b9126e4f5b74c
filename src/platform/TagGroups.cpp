/*
 * Keeps, for each tag, a vector of object pointers sorted by creation index, so a lookup by tag
 * needs no walk through the scene. Adding and removing both find the group through the object's
 * current tag, so a re-tag must remove before the tag changes and add after it.
 */
#include "platform/TagGroups.h"

#include <algorithm>
#include <cassert>

#include "platform/GameObject.h"

namespace tw {

namespace {

bool createdBefore(const GameObject* a, const GameObject* b) { return a->creationIndex() < b->creationIndex(); }

}  // namespace

TagGroups::Group& TagGroups::group(const std::string& tag) {
    auto at = groups_.find(tag);
    if (at == groups_.end()) at = groups_.emplace(tag, Group{}).first;
    return at->second;
}

void TagGroups::add(GameObject& object) {
    std::vector<GameObject*>& members = group(object.tag()).members;
    // Objects can arrive out of creation order, as when an older one is switched on late: between
    // members 2 and 7, object 5 goes in the middle.
    auto at = std::upper_bound(members.begin(), members.end(), &object, createdBefore);
    assert(at == members.begin() || *(at - 1) != &object);
    members.insert(at, &object);
}

void TagGroups::remove(GameObject& object) {
    auto found = groups_.find(object.tag());
    assert(found != groups_.end());
    if (found == groups_.end()) return;
    std::vector<GameObject*>& members = found->second.members;
    auto at = std::lower_bound(members.begin(), members.end(), &object, createdBefore);
    assert(at != members.end() && *at == &object);
    if (at != members.end() && *at == &object) members.erase(at);
}

void TagGroups::noteCarrier(const std::string& tag) {
    Group& g = group(tag);
    ++g.carriers;
    // Doubling, so a scene of thousands of untagged objects does not copy its group thousands of times.
    if (g.members.capacity() < g.carriers) g.members.reserve(std::max(g.carriers, 2 * g.members.capacity()));
}

void TagGroups::reserve(const std::string& tag, size_t count) {
    std::vector<GameObject*>& members = group(tag).members;
    // Grows from the capacity, not the size, so room already kept for inactive carriers stays on
    // top: capacity 10 and count 5 ask for 15.
    members.reserve(std::max(members.capacity(), members.size()) + count);
}

GameObject* TagGroups::first(std::string_view tag) const {
    auto found = groups_.find(tag);
    if (found == groups_.end() || found->second.members.empty()) return nullptr;
    return found->second.members.front();
}

std::span<GameObject* const> TagGroups::all(std::string_view tag) const {
    auto found = groups_.find(tag);
    if (found == groups_.end()) return {};
    // The span views the group's own vector, so adding or removing under this tag while walking it
    // can invalidate it.
    return found->second.members;
}

}  // namespace tw
