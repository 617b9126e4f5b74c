#pragma once
// Object paths ("Canvas/Clock"): the one place that walks them, for scene
// lookups, references in scene and template files, template overrides and
// the console.

#include <string_view>

namespace tw {

class GameObject;

/// The first child of `parent` named `name`, in child order; null when none.
GameObject* childNamed(const GameObject& parent, std::string_view name);
/// Follows "A/B/C" down from `from`. "" and "." name `from` itself and a leading "./" is
/// ignored, so template files can write paths from their own root; null when a step is missing.
GameObject* findBelow(GameObject& from, std::string_view path);
/// Splits "A/B/C" into "A" and "B/C" ("A" and "" when there is no slash).
std::pair<std::string_view, std::string_view> firstStep(std::string_view path);

}  // namespace tw
