/*
 * Builds a Dear ImGui frame over the game's picture when TW_HAVE_IMGUI_BACKENDS is defined;
 * otherwise the same methods compile to stubs that do nothing. init() must succeed before events
 * or drawing have an effect, and ready_ records that. Events update the pointer position and may
 * be claimed from the game, while draw() uses that position and decides whether there is anything
 * to show. The tree and the inspector share one selected object, which is dropped when the
 * engine's scene pointer changes.
 */
#include "platform/device/DevOverlay.h"

#ifdef TW_HAVE_IMGUI_BACKENDS
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#endif

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/device/PanelOverlay.h"
#include "platform/device/SceneRenderer.h"

namespace tw {

#ifdef TW_HAVE_IMGUI_BACKENDS

// The backends keep their state in the ImGui context, so both shut down before it is destroyed.
// The OpenGL backend also deletes its GL objects here, so the window's GL context must still exist
// and be current.
DevOverlay::~DevOverlay() {
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::init(SDL_Window* window, SDL_GLContext context) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the player's working folder
    ImGui::StyleColorsDark();
    // The shading language of the context the window got: GLSL ES 3.00 in a browser.
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    const char* glsl = profile == SDL_GL_CONTEXT_PROFILE_ES ? "#version 300 es" : "#version 330 core";
    // The OpenGL half starts only if the SDL half did. Everything else checks ready_, so a failed
    // start leaves the overlay silent rather than calling into missing backends.
    ready_ = ImGui_ImplSDL2_InitForOpenGL(window, context) && ImGui_ImplOpenGL3_Init(glsl);
    return ready_;
}

// The pointer is noted even while nothing is shown, so an overlay opened later starts with the
// right position. Mouse motion reaches ImGui but is never claimed: the result is true only for
// buttons, the wheel, keys and text that ImGui wants to capture.
bool DevOverlay::handle(const SDL_Event& event) {
    if (!ready_) return false;
    notePointer(event);
    if (!visible_ && !panelsShown_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL;
    bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DevOverlay::notePointer(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        pointerKnown_ = true;
        pointerX_ = static_cast<float>(event.motion.x);
        pointerY_ = static_cast<float>(event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        pointerKnown_ = true;
        pointerX_ = static_cast<float>(event.button.x);
        pointerY_ = static_cast<float>(event.button.y);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerKnown_ = false;
        break;
    default:
        break;
    }
}

void DevOverlay::drawTree(GameObject& object) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (object.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (&object == selected_) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    // The object's address serves as the node's ID, so siblings with the same name stay separate.
    bool open = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.name.c_str());
    if (!object.activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only folds or unfolds the node; a click elsewhere on the row selects
    // it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &object;
    if (!open) return;
    for (Transform* child : object.transform().children()) drawTree(child->gameObject());
    // TreeNodeEx pushes a level whenever it returns true, leaves included, so the pop is needed
    // even when the loop drew no children.
    ImGui::TreePop();
}

void DevOverlay::drawInspector() {
    if (!selected_ || selected_->isDestroyed()) {
        ImGui::TextUnformatted("Select an object in the tree.");
        return;
    }
    GameObject& o = *selected_;
    bool active = o.activeSelf();
    if (ImGui::Checkbox("active", &active)) o.setActive(active);
    ImGui::Text("%s  tag %s  layer %d", o.path().c_str(), o.tag().c_str(), o.layer);
    Vec3 p = o.transform().position(), e = o.transform().eulerAngles();
    ImGui::Text("position %.2f %.2f %.2f  rotation %.1f %.1f %.1f", p.x, p.y, p.z, e.x, e.y, e.z);
    for (const auto& component : o.components()) {
        const TypeInfo& type = component->type();
        std::string header = type.name + (component->enabled() ? "" : " (disabled)");
        if (!ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        ImGui::PushID(component.get());
        for (const FieldInfo& field : type.fields) {
            // The field's accessor finds the value inside the component and its codec turns it
            // into text, so a newly registered field shows up here without changes. Values are
            // only displayed, not edited.
            std::string value = field.codec->show(field.access(component.get()));
            ImGui::TextWrapped("%s = %s", field.name.c_str(), value.c_str());
        }
        ImGui::PopID();
    }
}

// A moving average that takes the first sample whole, since 0 means no frame yet. After 0.016 s, a
// frame of 0.036 s gives 0.016 * 0.95 + 0.036 * 0.05 = 0.017 s, so one slow frame barely moves the
// figure.
void DevOverlay::noteFrame(float seconds) {
    smoothedFrame_ = smoothedFrame_ == 0.0f ? seconds : smoothedFrame_ * 0.95f + seconds * 0.05f;
}

void DevOverlay::draw(Engine& engine, const SceneRenderer& renderer) {
    // Set before the early return, so that once the panels are gone handle() stops passing events
    // to ImGui.
    panelsShown_ = ready_ && engine.gui().panelCount() > 0;
    if (!ready_ || (!visible_ && !panelsShown_)) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The SDL glue reads the pointer as the display's global position less the window's, which
    // holds only while the display reports both, and the window's focus, in step: without a
    // window manager SDL's window position can be off by the centring it asked for, and a
    // window the display has not yet told it is hovered gets no pointer at all, so panels miss
    // clicks. Mouse events carry their place in the window itself.
    if (pointerKnown_) ImGui::GetIO().MousePos = ImVec2(pointerX_, pointerY_);
    ImGui::NewFrame();
    drawPanels(engine.gui());
    if (visible_) drawDeveloperWindow(engine, renderer);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::drawDeveloperWindow(Engine& engine, const SceneRenderer& renderer) {
    Scene* scene = engine.scene();
    if (scene != selectedScene_) selected_ = nullptr;  // the old scene's objects are gone
    selectedScene_ = scene;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Developer (F1)")) {
        // A smoothed time of 0.02 s reads as 20.00 ms and 50 fps; before the first noteFrame() the
        // rate shows 0 instead of dividing by zero.
        ImGui::Text("%.2f ms  %.0f fps  frame %ld", smoothedFrame_ * 1000.0f, smoothedFrame_ > 0 ? 1.0f / smoothedFrame_ : 0.0f,
                    engine.time().frameCount);
        const auto& s = renderer.stats();
        ImGui::Text("draws %d  shadow casters %d  lights %d  time scale %.1f", s.drawCalls, s.shadowCasters, s.lights,
                    engine.time().timeScale);
        ImGui::Text("3D view %d x %d  shadowed draws %d  lit by lamps %d", s.width, s.height, s.shadowedDraws, s.litByLights);
        // Trying the quality levels live shows what each one costs on this machine.
        RenderSettings& render = engine.renderSettings();
        int quality = static_cast<int>(render.quality);
        // The chosen index is cast straight to RenderQuality, so the names must stay in the order
        // of the enum's values.
        if (ImGui::Combo("quality", &quality, "low\0medium\0high\0")) render.quality = static_cast<RenderQuality>(quality);
        float scale = render.scale();
        // renderScale is written only when the slider moves, so merely showing the window leaves
        // the setting alone.
        if (ImGui::SliderFloat("render scale", &scale, RenderSettings::kMinScale, RenderSettings::kMaxScale, "%.2f"))
            render.renderScale = scale;
        ImGui::Separator();
        if (scene) {
            ImGui::Text("scene \"%s\"", scene->name().c_str());
            ImGui::BeginChild("tree", ImVec2(0, 220), true);
            for (GameObject* root : scene->roots()) drawTree(*root);
            ImGui::EndChild();
            ImGui::BeginChild("inspector", ImVec2(0, 0), true);
            drawInspector();
            ImGui::EndChild();
        }
    }
    // ImGui wants End() for each Begin(), even when Begin() returned false because the window is
    // collapsed.
    ImGui::End();
}

#else

DevOverlay::~DevOverlay() = default;
// Returning false tells the caller that there is no overlay, and handle() below likewise leaves
// every event to the game.
bool DevOverlay::init(SDL_Window*, SDL_GLContext) { return false; }
bool DevOverlay::handle(const SDL_Event&) { return false; }
void DevOverlay::drawTree(GameObject&) {}
void DevOverlay::drawInspector() {}
void DevOverlay::noteFrame(float) {}
void DevOverlay::draw(Engine&, const SceneRenderer&) {}
void DevOverlay::drawDeveloperWindow(Engine&, const SceneRenderer&) {}

#endif

}  // namespace tw
