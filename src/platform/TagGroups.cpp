#include "platform/TagGroups.h"

#include <algorithm>
#include <cassert>

#include "platform/GameObject.h"

namespace tw {

namespace {

bool createdBefore(const GameObject* a, const GameObject* b) { return a->creationIndex() < b->creationIndex(); }

}  // namespace

void TagGroups::add(GameObject& object) {
    auto group = groups_.find(object.tag());
    if (group == groups_.end()) group = groups_.emplace(object.tag(), std::vector<GameObject*>{}).first;
    std::vector<GameObject*>& members = group->second;
    auto at = std::upper_bound(members.begin(), members.end(), &object, createdBefore);
    assert(at == members.begin() || *(at - 1) != &object);
    members.insert(at, &object);
}

void TagGroups::remove(GameObject& object) {
    auto group = groups_.find(object.tag());
    assert(group != groups_.end());
    if (group == groups_.end()) return;
    std::vector<GameObject*>& members = group->second;
    auto at = std::lower_bound(members.begin(), members.end(), &object, createdBefore);
    assert(at != members.end() && *at == &object);
    if (at != members.end() && *at == &object) members.erase(at);
}

GameObject* TagGroups::first(std::string_view tag) const {
    auto group = groups_.find(tag);
    if (group == groups_.end() || group->second.empty()) return nullptr;
    return group->second.front();
}

std::span<GameObject* const> TagGroups::all(std::string_view tag) const {
    auto group = groups_.find(tag);
    if (group == groups_.end()) return {};
    return group->second;
}

}  // namespace tw
