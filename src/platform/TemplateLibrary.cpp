#include "platform/TemplateLibrary.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/LoadError.h"
#include "platform/SceneLoader.h"

namespace tw {

bool isPlainAssetName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

TemplateLibrary::TemplateLibrary(Engine& engine) : engine_(engine) {}

TemplateLibrary::~TemplateLibrary() = default;

GameObject& TemplateLibrary::require(std::string_view name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return *it->second;
    if (!isPlainAssetName(name)) throw LoadError("\"" + std::string(name) + "\" is not a template name");
    // A template that holds an instance of itself, directly or through others, would load for ever.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
        throw LoadError("template \"" + std::string(name) + "\" holds an instance of itself");
    // Templates live in a scene of their own that never goes live, so they get no lifecycle calls.
    if (!holder_) holder_ = std::make_unique<Scene>(engine_, "templates", -1);
    loading_.emplace_back(name);
    GameObject* root = nullptr;
    try {
        root = &loadTemplateFile(*holder_, engine_.assetDir() + "/templates/" + std::string(name) + ".json");
    } catch (...) {
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    loaded_.emplace(std::string(name), root);
    return *root;
}

GameObject* TemplateLibrary::get(std::string_view name) {
    try {
        return &require(name);
    } catch (const LoadError& e) {
        engine_.log().error(std::string("template not loaded: ") + e.what());
        return nullptr;
    }
}

}  // namespace tw
