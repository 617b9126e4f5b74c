#pragma once
// Object templates from the game's resources (assets/templates/NAME.json),
// loaded once on first use and copied into scenes on request.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Engine;
class GameObject;
class Scene;

class TemplateLibrary {
public:
    explicit TemplateLibrary(Engine& engine);
    ~TemplateLibrary();

    /// The template's root object (never live), or null with a logged error.
    GameObject* get(std::string_view name);
    /// Like get(), but throws LoadError instead of logging; used while loading scene files.
    GameObject& require(std::string_view name);

private:
    Engine& engine_;
    std::unique_ptr<Scene> holder_;
    std::map<std::string, GameObject*, std::less<>> loaded_;
    /// Templates being read right now, outermost first: a name seen twice is a loop.
    std::vector<std::string> loading_;
};

/// Template and scene names may hold letters, digits, blanks, '_' and '-' only.
bool isPlainAssetName(std::string_view name);

}  // namespace tw
