#pragma once
// The scene's skid marks: one ring of mark sections drawn as a single mesh.
// Wheel emitters add sections while their wheel slides; linked sections
// form strips of quads whose opacity follows the slide. Once a frame, when
// something was added, the mesh is rebuilt from the ring.

#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/ReflectFwd.h"

namespace tw {

class MeshRenderer;

/// (x, y, z, w): the mark's side direction with w = 1.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
};

/// One cross-section of a mark, in world space.
struct markSection {
    /// Centre on the ground, lifted by groundOffset.
    Vec3 pos;
    /// Ground normal at the contact.
    Vec3 normal;
    /// Side direction and 1.
    Vec4 tangent;
    /// Left edge point.
    Vec3 posl;
    /// Right edge point.
    Vec3 posr;
    /// Opacity 0..1.
    float intensity = 0.0f;
    /// Running index of the previous section of the strip, or -1 at a strip's start.
    int lastIndex = 0;
};

class Skidmarks : public Component {
public:
    /// Capacity of the section ring.
    int maxMarks = 1024;
    /// Width of a mark across the wheel's path.
    float markWidth = 0.275f;
    /// Lift of each section above the contact along the ground normal.
    float groundOffset = 0.02f;
    /// Declared for designers; nothing reads it.
    float minDistance = 0.1f;
    /// Declared for designers; nothing reads it.
    int indexShift = 0;
    /// Sections ever added; also the running index of the next one.
    int numMarks = 0;
    /// The ring; running index n lives in slot n mod maxMarks.
    std::vector<markSection> skidmarks;
    /// A section was added since the last mesh rebuild.
    bool updated = false;
    /// The wheel emitters have been attached.
    bool skidmake = false;

    /// Adds a section linked to `lastIndex` (-1 starts a strip); its running index, or -1 for a negative intensity.
    int AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex);
    /// The mesh the marks are drawn with.
    Mesh* mesh() const { return mesh_; }
    /// How many quads the last rebuild wrote.
    int quadCount() const { return quads_; }

    void awake() override;
    void start() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<Skidmarks>& b);

private:
    void attachEmitters();
    bool drawsQuad(const markSection& s) const;
    void rebuildMesh();

    Mesh* mesh_ = nullptr;
    int quads_ = 0;
};

}  // namespace tw
