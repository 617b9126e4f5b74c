/*
 * Generates the built-in shapes and fills the shared asset tables from a JSON manifest.
 * Constructing Assets builds the meshes, so they exist before a manifest is read. loadManifest
 * then walks textures, materials and clips through forEachEntry, which wraps each entry in an
 * Entry whose readers supply fallbacks and check values. Textures must come before materials,
 * since a material stores a pointer to a texture found by name. A LoadError from a field is
 * rethrown with the file, entry and field put in front of it.
 */
#include "platform/Assets.h"

#include <type_traits>

#include "platform/JsonFile.h"

namespace tw {

namespace {

using nlohmann::json;

// Callers fetch the raw value with Entry::at, outside the guarded readers, so they pass the whole
// message prefix in `where`. A bad green value is then reported as "colour part 1".
Color readColor(const json& j, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw LoadError(where + ": expected a colour [r, g, b] or [r, g, b, a]");
    // Alpha starts at 1, so [0.2, 0.4, 0.6] becomes an opaque 0.2, 0.4, 0.6, 1. The size check
    // above keeps i within the four slots.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            c[i] = jsonFloat(j[i]);
        } catch (const LoadError& e) {
            throw LoadError(where + ": colour part " + std::to_string(i) + ": " + e.what());
        }
    }
    return {c[0], c[1], c[2], c[3]};
}

// Appends a four-cornered face with four vertices of its own. A vertex carries a single normal, so
// sharing corners with a neighbouring face would lose the hard edge between them. The corners go
// round the outline in order, matching the uvs (0,0), (1,0), (1,1), (0,1).
void addFace(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Indices count from the vertices already present: a cube's second face has base 4 and adds 4,
    // 6, 5 and 4, 7, 6.
    int base = static_cast<int>(m.vertices.size());
    for (Vec3 v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
    }
    m.uvs.insert(m.uvs.end(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // Clockwise seen from outside: the front face in our left-handed convention.
    m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// The normal is derived from the corner order, so swapping two corners flips both the side the
// triangle faces and its lighting.
void addTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = normalized(cross(b - a, c - a));
    int base = static_cast<int>(m.vertices.size());
    for (Vec3 v : {a, b, c}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
    }
    m.uvs.insert(m.uvs.end(), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
}

// Six separate faces give 24 vertices and 36 indices, centred on the origin with edges of length
// 1.
void buildCube(Mesh& m) {
    const float h = 0.5f;
    addFace(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    addFace(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    addFace(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
    addFace(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    addFace(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    addFace(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
}

/// Ramp: a wedge one unit on each side rising from z = -0.5 (floor) to z = +0.5 (full height).
void buildRamp(Mesh& m) {
    const float h = 0.5f;
    Vec3 a{-h, -h, -h}, b{h, -h, -h}, c{h, -h, h}, d{-h, -h, h}, e{-h, h, h}, f{h, h, h};
    addFace(m, d, c, b, a, {0, -1, 0});
    addFace(m, c, d, e, f, {0, 0, 1});
    // The slope climbs one unit over one unit of z, so its normal leans equally towards +y and -z:
    // (0, 1, -1) scaled to about (0, 0.707, -0.707).
    addFace(m, a, b, f, e, normalized(Vec3{0, 1, -1}));
    addTriangle(m, a, e, d);
    addTriangle(m, b, c, f);
}

// Walks the rings from the top pole (r = 0) to the bottom one. The unit vector n is the normal
// and, halved, the position on a sphere of radius 0.5. Each ring has segments + 1 vertices: the
// last repeats the first one's place with u = 1 instead of 0, so the texture does not run
// backwards across the seam.
void buildSphere(Mesh& m, int rings, int segments, float stretch) {
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / static_cast<float>(rings);
        float phi = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float theta = u * 2.0f * kPi;
            Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            Vec3 p = n * 0.5f;
            // Pushes the two halves apart without touching the normals. With stretch 0.5 the poles
            // move from y = 0.5 and -0.5 to 1 and -1, and the band between the halves is drawn out
            // into the capsule's side.
            if (stretch > 0.0f) p.y += (n.y > 0 ? stretch : -stretch);
            m.vertices.push_back(p);
            m.normals.push_back(n);
            m.uvs.push_back({u, 1.0f - v, 0});
        }
    }
    // At the poles a ring's corners all meet: the quad there is one triangle, the other has no area.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b lies directly below a, one ring further on: with 18 segments, r = 1 and s = 2 give
            // a = 21 and b = 40.
            int a = r * (segments + 1) + s, b = a + segments + 1;
            if (r > 0) m.triangles.insert(m.triangles.end(), {a, a + 1, b});
            if (r + 1 < rings) m.triangles.insert(m.triangles.end(), {a + 1, b + 1, b});
        }
}

// Each segment is made of separate flat triangles, so the sides look faceted, not smooth.
// topRadius sets the upper rim: 0.5 gives a cylinder, while 0 draws it together into a cone's tip
// and leaves out the top cap.
void buildCylinder(Mesh& m, int segments, float topRadius) {
    const float h = 0.5f, r = 0.5f;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vec3 b0{std::cos(a0) * r, -h, std::sin(a0) * r}, b1{std::cos(a1) * r, -h, std::sin(a1) * r};
        Vec3 t0{std::cos(a0) * topRadius, h, std::sin(a0) * topRadius}, t1{std::cos(a1) * topRadius, h, std::sin(a1) * topRadius};
        addTriangle(m, b0, t0, t1);
        addTriangle(m, b0, t1, b1);
        if (topRadius > 0.0f) addTriangle(m, {0, h, 0}, t1, t0);
        addTriangle(m, {0, -h, 0}, b0, b1);
    }
}

}  // namespace

// A shape name added here needs a branch in buildPrimitive too, or its mesh stays empty.
Assets::Assets() {
    for (const char* shape : {"cube", "sphere", "cylinder", "plane", "quad", "capsule", "cone", "ramp"}) {
        Mesh& mesh = add<Mesh>(shape);
        buildPrimitive(shape, mesh);
    }
}

// Clearing comes first so that a mesh can be refilled: the builders only append, and they take
// their index base from the current vertex count. colors stays empty, as none of them writes it.
bool buildPrimitive(std::string_view shape, Mesh& m) {
    m.vertices.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.triangles.clear();
    if (shape == "cube") buildCube(m);
    else if (shape == "ramp") buildRamp(m);
    else if (shape == "sphere") buildSphere(m, 12, 18, 0.0f);
    else if (shape == "capsule") buildSphere(m, 12, 18, 0.5f);
    else if (shape == "cylinder") buildCylinder(m, 18, 0.5f);
    else if (shape == "cone") buildCylinder(m, 18, 0.0f);
    else if (shape == "plane") addFace(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    else if (shape == "quad") addFace(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    else return false;
    ++m.version;
    return true;
}

namespace {

/// Largest generated texture edge, in texels: 2048 x 2048 is already 16 MB on the GPU.
constexpr int kMaxTextureSize = 2048;
/// Longest synthesised clip: a music loop, not an album.
constexpr float kMaxClipSeconds = 300.0f;

/// One manifest entry's optional fields, each read through the checked readers.
class Entry {
public:
    // Keeps a reference to the JSON object, not a copy, so an Entry must not outlive the parsed
    // document. forEachEntry makes one for the length of a single call.
    Entry(const json& j, std::string where) : j_(j), where_(std::move(where)) {}
    const std::string& where() const { return where_; }
    bool has(const char* key) const { return j_.contains(key); }
    // Call has(key) first: indexing a const nlohmann::json object with a key it lacks is
    // undefined.
    const json& at(const char* key) const { return j_[key]; }

    std::string text(const char* key, std::string fallback) const {
        return has(key) ? guarded(key, [&] { return jsonString(j_[key]); }) : fallback;
    }
    bool flag(const char* key, bool fallback) const { return has(key) ? guarded(key, [&] { return jsonBool(j_[key]); }) : fallback; }
    // The range applies to values from the manifest; the fallback is returned as given.
    float number(const char* key, float fallback, float min, float max) const {
        if (!has(key)) return fallback;
        return guarded(key, [&] {
            checkRange(j_[key], min, max);
            return jsonFloat(j_[key]);
        });
    }
    int whole(const char* key, int fallback, int min, int max) const {
        if (!has(key)) return fallback;
        return guarded(key, [&] {
            // Read ahead of the range check, so a value that jsonInt rejects is reported for that
            // and not for its range.
            int v = jsonInt(j_[key]);
            checkRange(j_[key], min, max);
            return v;
        });
    }

private:
    // Runs a reader and adds the entry and field to its LoadError, giving for example
    // "assets.json: texture 'road': field 'size': " and then the reader's own message. Other
    // exception types pass through unchanged.
    template <class F>
    std::invoke_result_t<F> guarded(const char* key, F&& read) const {
        try {
            return read();
        } catch (const LoadError& e) {
            throw LoadError(where_ + ": field '" + key + "': " + e.what());
        }
    }
    const json& j_;
    std::string where_;
};

/// Runs `read` for every named entry of one manifest table; any fault names the file and the entry.
template <class F>
void forEachEntry(const json& root, const std::string& path, const char* table, const char* kind, F&& read) {
    // A missing table counts as empty; a table of the wrong type is an error.
    if (!root.contains(table)) return;
    const json& entries = root[table];
    if (!entries.is_object()) throw LoadError(path + ": '" + table + "': expected an object of named entries");
    // nlohmann::json keeps object keys sorted, so entries arrive in name order, not file order. An
    // entry must not depend on its place in the file.
    for (const auto& [name, entry] : entries.items()) {
        std::string where = path + ": " + kind + " '" + name + "'";
        if (!entry.is_object()) throw LoadError(where + ": expected an object");
        read(name, Entry(entry, where));
    }
}

// Serves numbers nested inside an object or array, which Entry's keyed readers do not reach; the
// caller supplies the message prefix.
float readNumber(const json& v, const std::string& where) {
    try {
        return jsonFloat(v);
    } catch (const LoadError& e) {
        throw LoadError(where + ": " + e.what());
    }
}

/// A material's named "floats" and "vectors" ([x, y, z]).
void readProperties(Material& mat, const Entry& m) {
    if (m.has("floats")) {
        const json& floats = m.at("floats");
        if (!floats.is_object()) throw LoadError(m.where() + ": 'floats': expected an object of named numbers");
        for (const auto& [property, v] : floats.items()) mat.setFloat(property, readNumber(v, m.where() + ": float '" + property + "'"));
    }
    if (m.has("vectors")) {
        const json& vectors = m.at("vectors");
        if (!vectors.is_object()) throw LoadError(m.where() + ": 'vectors': expected an object of named [x, y, z]");
        for (const auto& [property, v] : vectors.items()) {
            std::string at = m.where() + ": vector '" + property + "'";
            // Checked before v[0] to v[2] are read, since indexing a const JSON array past its end
            // is undefined.
            if (!v.is_array() || v.size() != 3) throw LoadError(at + ": expected [x, y, z]");
            mat.setVector(property, {readNumber(v[0], at), readNumber(v[1], at), readNumber(v[2], at)});
        }
    }
}

}  // namespace

// The map's std::less<> allows the lookup by string_view without building a std::string. A result
// of 0 can mean absent or stored as zero; hasFloat tells the two apart.
float Material::getFloat(std::string_view property) const {
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

Vec3 Material::getVector(std::string_view property) const {
    auto it = vectors.find(property);
    return it == vectors.end() ? Vec3{} : it->second;
}

void Material::setFloat(std::string_view property, float value) {
    if (auto it = floats.find(property); it != floats.end()) it->second = value;
    else floats.emplace(std::string(property), value);
}

void Material::setVector(std::string_view property, Vec3 value) {
    if (auto it = vectors.find(property); it != vectors.end()) it->second = value;
    else vectors.emplace(std::string(property), value);
}

bool Material::setTextureOffset(std::string_view texture, Vec3 offset) {
    if (texture != kMainTex) return false;
    textureOffset = offset;
    return true;
}

// Other names read as the zero vector, in step with setTextureOffset, which stores nothing for
// them.
Vec3 Material::getTextureOffset(std::string_view texture) const { return texture == kMainTex ? textureOffset : Vec3{}; }

// There is no rollback: when an entry throws, those read before it stay in the tables, and so does
// the failing one, because add runs ahead of its fields.
void Assets::loadManifest(const std::string& path) {
    json j = readJsonFile(path);
    if (!j.is_object()) throw LoadError(path + ": expected an object with textures, materials and clips");
    forEachEntry(j, path, "textures", "texture", [&](const std::string& name, const Entry& t) {
        Texture& tex = add<Texture>(name);
        // An absent colour leaves the texture's present value, which for a new texture is the
        // default in the struct.
        if (t.has("color")) tex.color = readColor(t.at("color"), t.where() + ": field 'color'");
        if (t.has("second")) tex.secondColor = readColor(t.at("second"), t.where() + ": field 'second'");
        if (t.has("marks")) tex.marksColor = readColor(t.at("marks"), t.where() + ": field 'marks'");
        tex.pattern = t.text("pattern", "solid");
        tex.size = t.whole("size", 64, 1, kMaxTextureSize);
    });
    forEachEntry(j, path, "materials", "material", [&](const std::string& name, const Entry& m) {
        Material& mat = add<Material>(name);
        if (m.has("texture")) {
            auto texName = m.text("texture", "");
            // The table owns each texture through a unique_ptr, so this pointer survives later
            // additions. The name may come from this manifest or one loaded earlier; an unknown
            // name stops the load instead of leaving the material without its texture.
            mat.mainTexture = find<Texture>(texName);
            if (!mat.mainTexture) throw LoadError(m.where() + ": no texture named \"" + texName + "\"");
        }
        if (m.has("color")) mat.color = readColor(m.at("color"), m.where() + ": field 'color'");
        mat.transparent = m.flag("transparent", false);
        mat.additive = m.flag("additive", false);
        mat.unlit = m.flag("unlit", false);
        readProperties(mat, m);
    });
    forEachEntry(j, path, "clips", "clip", [&](const std::string& name, const Entry& c) {
        AudioClip& clip = add<AudioClip>(name);
        clip.synth = c.text("synth", "tone");
        clip.length = c.number("length", 1.0f, 0.0f, kMaxClipSeconds);
        clip.frequency = c.number("frequency", 440.0f, 0.0f, 20000.0f);
        // This marks the clip itself; AudioSource decides whether to repeat from its own loop
        // flag.
        clip.loopable = c.flag("loop", false);
    });
}

}  // namespace tw
