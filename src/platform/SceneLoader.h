#pragma once
// Builds scenes and templates from their files (the format is described in
// docs/scene-format.md). Every error names the file, the object and the field.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tw {

class GameObject;
class Scene;

/// Deepest nesting of objects one file may hold; deeper files are refused with an error.
constexpr int kMaxObjectDepth = 64;

/// Builds every object of a parsed scene file into `scene`; `file` names it in errors. Throws LoadError.
void buildScene(Scene& scene, const nlohmann::json& document, const std::string& file);
/// Reads the scene file at `path` and builds it into `scene`; throws LoadError.
void loadSceneFile(Scene& scene, const std::string& path);
/// Builds the root object of a template file into `holder`; throws LoadError.
GameObject& loadTemplateFile(Scene& holder, const std::string& path);

}  // namespace tw
