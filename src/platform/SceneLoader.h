#pragma once
// Reads scene and template files (the format is described in
// docs/scene-format.md). Every error names the file, the object and the field.

#include <string>

#include <nlohmann/json.hpp>

namespace tw {

class GameObject;
class Scene;

/// Builds every object of the scene file at `path` into `scene`; throws LoadError.
void loadSceneFile(Scene& scene, const std::string& path);
/// Builds the root object of a template file into `holder`; throws LoadError.
GameObject& loadTemplateFile(Scene& holder, const std::string& path);
/// Reads a JSON file; throws LoadError naming the file and the position of a syntax error.
nlohmann::json readJsonFile(const std::string& path);

}  // namespace tw
