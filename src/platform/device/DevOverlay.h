#pragma once
// The developer overlay (F1): frame time, the scene tree and the selected
// object's components with every registered field, drawn with Dear ImGui.

#include <SDL.h>

namespace tw {

class Engine;
class GameObject;
class Scene;
class SceneRenderer;

class DevOverlay {
public:
    DevOverlay() = default;
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;
    ~DevOverlay();

    /// Sets up Dear ImGui on the window's GL context; false when this build has no overlay.
    bool init(SDL_Window* window, SDL_GLContext context);
    /// Passes an event on; true when the overlay is shown and wants it for itself.
    bool handle(const SDL_Event& event);
    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    /// Counts one frame of `seconds` towards the frame time shown.
    void noteFrame(float seconds);
    /// Draws the game's immediate-mode panels, and the overlay over the frame when shown.
    void draw(Engine& engine, const SceneRenderer& renderer);

private:
    void drawTree(GameObject& object);
    void drawInspector();
    void drawDeveloperWindow(Engine& engine, const SceneRenderer& renderer);
    /// Keeps where a pointer event put the mouse.
    void notePointer(const SDL_Event& event);

    bool ready_ = false;
    bool visible_ = false;
    /// The last frame drew game panels, so pointer events go to ImGui even with the overlay hidden.
    bool panelsShown_ = false;
    GameObject* selected_ = nullptr;
    const Scene* selectedScene_ = nullptr;
    float smoothedFrame_ = 0.0f;
    /// Where the last mouse event happened, in window points; unknown before the first and once the pointer leaves.
    bool pointerKnown_ = false;
    float pointerX_ = 0.0f, pointerY_ = 0.0f;
};

}  // namespace tw
