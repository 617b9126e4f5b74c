#pragma once
// The scene's index of active objects by tag. Each group holds exactly the
// objects that carry its tag and are active in the hierarchy, in creation
// order, so "the first active object with a tag" is the front of its group.
// The scene keeps it current as objects are created, removed, switched on
// and off, re-parented and re-tagged.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class GameObject;

class TagGroups {
public:
    /// Adds an object that has just become active (or active with a new tag).
    void add(GameObject& object);
    /// Removes an object that stops being active (or is about to change its tag).
    void remove(GameObject& object);
    /// Notes one more object that carries `tag`, switched on or not: each group keeps room for all
    /// its carriers, so switching one on during a ride allocates nothing.
    void noteCarrier(const std::string& tag);
    /// Makes room for `count` more members under `tag`.
    void reserve(const std::string& tag, size_t count);
    /// The earliest created active object carrying `tag`, or null.
    GameObject* first(std::string_view tag) const;
    /// Every active object carrying `tag`, in creation order; empty when none.
    std::span<GameObject* const> all(std::string_view tag) const;

private:
    struct Group {
        std::vector<GameObject*> members;
        size_t carriers = 0;  // objects that have ever carried the tag here
    };
    Group& group(const std::string& tag);

    std::map<std::string, Group, std::less<>> groups_;
};

}  // namespace tw
