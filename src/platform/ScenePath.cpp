/*
 * Walks object paths one child at a time; the first sibling with a matching name is final, so
 * "A/B" gives null if only a second "A" holds "B".
 */
#include "platform/ScenePath.h"

#include <utility>

#include "platform/GameObject.h"

namespace tw {

GameObject* childNamed(const GameObject& parent, std::string_view name) {
    for (Transform* child : parent.transform().children())
        if (child->gameObject().name == name) return &child->gameObject();
    return nullptr;
}

std::pair<std::string_view, std::string_view> firstStep(std::string_view path) {
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

GameObject* findBelow(GameObject& from, std::string_view path) {
    if (path.substr(0, 2) == "./") path.remove_prefix(2);
    if (path == ".") return &from;
    GameObject* node = &from;
    while (node && !path.empty()) {
        // "A/" splits into "A" and "", which ends the loop at A; "A//B" looks for a child with an
        // empty name.
        auto [head, rest] = firstStep(path);
        node = childNamed(*node, head);
        path = rest;
    }
    return node;
}

}  // namespace tw
