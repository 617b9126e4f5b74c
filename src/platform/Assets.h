#pragma once
// Shared, named assets that scene files refer to: textures, materials,
// sound clips and meshes. The engine owns them for the whole run.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tw {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// A texture is generated at start-up from a colour and a simple pattern.
struct Texture {
    std::string name;
    Color color;
    Color secondColor{0, 0, 0, 1};
    /// "solid", "stripes", "checker", "noise", "gradient", "dots"; "waves" and "chevrons" (for scrolling);
    /// "ring" and "disc" (for projected decals); for the road's surface, running along the texture's
    /// height and across its width, "asphalt", "dirt" and "ice"; "grain", a faint texture for
    /// vertex-coloured ground to multiply.
    std::string pattern = "solid";
    int size = 64;
    /// Paint and marks on the road patterns: lines, pebbles, cracks.
    Color marksColor{0.95f, 0.95f, 0.92f, 1};
};

/// A surface: texture, colour, blending and the named properties its shader reads.
struct Material {
    /// The name under which a shader reads the main texture.
    static constexpr std::string_view kMainTex = "_MainTex";

    std::string name;
    Texture* mainTexture = nullptr;
    Color color;
    /// Scrolls the main texture (x, y); z unused.
    Vec3 textureOffset;
    /// Alpha-blended over what lies behind.
    bool transparent = false;
    /// Added onto what lies behind (glows, colour-blended decals); implies drawing after the opaque world.
    bool additive = false;
    bool unlit = false;
    /// Named float and vector properties ("_TransitionOffset", "_LookAtPoint"); a surface effect is
    /// drawn only for materials that carry its property.
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Vec3, std::less<>> vectors;

    bool hasFloat(std::string_view property) const { return floats.find(property) != floats.end(); }
    bool hasVector(std::string_view property) const { return vectors.find(property) != vectors.end(); }
    /// The property's value; 0 (or the zero vector) when the material has none.
    float getFloat(std::string_view property) const;
    Vec3 getVector(std::string_view property) const;
    /// Sets a property, adding it the first time (later writes allocate nothing).
    void setFloat(std::string_view property, float value);
    void setVector(std::string_view property, Vec3 value);
    /// Offset of a named texture; only the main texture ("_MainTex") has one. False for other names.
    bool setTextureOffset(std::string_view texture, Vec3 offset);
    Vec3 getTextureOffset(std::string_view texture) const;
};

/// A sound synthesised at start-up; `synth` names the generator.
struct AudioClip {
    std::string name;
    std::string synth = "tone";
    float length = 1.0f;
    float frequency = 440.0f;
    bool loopable = false;
};

struct Mesh {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec3> uvs;  // z unused
    std::vector<Color> colors;
    std::vector<int> triangles;
    /// Bumped whenever the contents change, so the renderer knows to re-upload.
    unsigned version = 0;
    bool dynamic = false;
};

class Assets {
public:
    Assets();

    template <class T>
    T* find(std::string_view name) const {
        const auto& table = tableFor<T>();
        auto it = table.find(name);
        return it == table.end() ? nullptr : it->second.get();
    }
    /// Adds or replaces an asset by name; existing pointers to a replaced asset stay valid.
    template <class T>
    T& add(std::string name) {
        auto& table = tableFor<T>();
        auto it = table.find(name);
        if (it != table.end()) return *it->second;
        auto owned = std::make_unique<T>();
        owned->name = name;
        T& ref = *owned;
        table.emplace(std::move(name), std::move(owned));
        return ref;
    }
    /// Reads the asset manifest (textures, materials, clips); throws LoadError naming file and entry.
    void loadManifest(const std::string& path);
    /// Every asset of a kind, for back ends that prepare them up front.
    template <class T>
    const std::map<std::string, std::unique_ptr<T>, std::less<>>& all() const {
        return tableFor<T>();
    }

private:
    template <class T>
    using Table = std::map<std::string, std::unique_ptr<T>, std::less<>>;

    template <class T>
    Table<T>& tableFor();
    template <class T>
    const Table<T>& tableFor() const {
        return const_cast<Assets*>(this)->tableFor<T>();
    }

    Table<Texture> textures_;
    Table<Material> materials_;
    Table<AudioClip> clips_;
    Table<Mesh> meshes_;
};

template <>
inline Assets::Table<Texture>& Assets::tableFor<Texture>() { return textures_; }
template <>
inline Assets::Table<Material>& Assets::tableFor<Material>() { return materials_; }
template <>
inline Assets::Table<AudioClip>& Assets::tableFor<AudioClip>() { return clips_; }
template <>
inline Assets::Table<Mesh>& Assets::tableFor<Mesh>() { return meshes_; }

/// Fills `mesh` with one of the built-in shapes: "cube", "sphere", "cylinder", "plane", "quad", "capsule", "cone", "ramp".
bool buildPrimitive(std::string_view shape, Mesh& mesh);

}  // namespace tw
