/*
 * Keeps skid marks in a fixed-size ring, where new sections overwrite the oldest, and draws the
 * linked ones as quads. awake sizes the ring and secures the mesh, so it must run before a section
 * is added. AddSkidMark only writes to the ring and raises a flag; lateUpdate answers the flag
 * with one full rebuild, however many sections came in. Links are running indices that can outlive
 * the section they point at, so each is checked before it is drawn.
 */
#include "bike/Skidmarks.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "bike/WheelSkidmarks.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "platform/physics/WheelCollider.h"

namespace tw {

void Skidmarks::awake() {
    assert(maxMarks > 0 && "the skid-mark ring needs room for at least one section");
    maxMarks = std::max(maxMarks, 1);
    // The ring is sized once, from maxMarks. AddSkidMark wraps by the ring's size while drawsQuad
    // compares with maxMarks, so the two must stay equal afterwards.
    skidmarks.assign(static_cast<size_t>(maxMarks), markSection{});
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (!renderer) renderer = &gameObject().addComponent<MeshRenderer>();
    if (!renderer->mesh) {
        // Each marks object draws its own mesh, so the name must not collide with any asset.
        renderer->mesh = &engine().assets().add<Mesh>("Skidmarks#" + std::to_string(serial()) + "@" + gameObject().path());
        renderer->mesh->dynamic = true;
    }
    renderer->castShadows = false;
    mesh_ = renderer->mesh;
}

void Skidmarks::start() {
    // Sections are world positions used as vertices as they are.
    if (transform().position() != Vec3::zero()) transform().setPosition(Vec3::zero());
}

int Skidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex) {
    intensity = std::min(intensity, 1.0f);
    // The -1 returned here is also the value that starts a strip, so a caller that passes it back
    // as lastIndex begins a new mark. An intensity of 0 is still stored.
    if (intensity < 0.0f) return -1;
    assert(!skidmarks.empty());
    const size_t ring = skidmarks.size();
    // Once the ring is full this slot holds the oldest section, which is overwritten: with 1024
    // slots, section 1029 lands in slot 5.
    markSection& curr = skidmarks[static_cast<size_t>(numMarks) % ring];
    curr.pos = pos + normal * groundOffset;
    curr.normal = normal;
    curr.intensity = intensity;
    curr.lastIndex = lastIndex;
    // A strip's first section has no direction of travel yet, so its edges are left unset until a
    // second section links to it.
    if (lastIndex != -1) {
        markSection& last = skidmarks[static_cast<size_t>(lastIndex) % ring];
        // Perpendicular to both the travel and the ground normal, so the mark's width lies flat on
        // the ground, half of it on each side of the centre.
        const Vec3 side = normalized(cross(curr.pos - last.pos, normal));
        const Vec3 half = side * (markWidth * 0.5f);
        curr.posl = curr.pos + half;
        curr.posr = curr.pos - half;
        curr.tangent = {side.x, side.y, side.z, 1.0f};
        if (last.lastIndex == -1) {
            // A strip's first section takes its edges at the second one, so its first quad has no length.
            last.tangent = curr.tangent;
            last.posl = curr.pos + half;
            last.posr = curr.pos - half;
        }
    }
    updated = true;
    return numMarks++;
}

void Skidmarks::lateUpdate() {
    // Runs once, on the first late update; a wheel that is inactive or disabled at that moment
    // gets no emitter from here.
    if (!skidmake) {
        attachEmitters();
        skidmake = true;
    }
    if (!updated) return;
    updated = false;
    rebuildMesh();
}

void Skidmarks::attachEmitters() {
    for (GameObject* object : scene().objects()) {
        if (!object->activeInHierarchy() || object->getComponent<WheelSkidmarks>()) continue;
        auto* wheel = object->getComponent<WheelCollider>();
        if (wheel && wheel->enabled()) object->addComponent<WheelSkidmarks>();
    }
}

// A link counts only while its target is still in the ring. With 1024 slots and numMarks at 1030,
// a link must be above 6; a link to 5 would read slot 5, which now holds section 1029, and stretch
// a quad between unrelated marks.
bool Skidmarks::drawsQuad(const markSection& s) const { return s.lastIndex != -1 && s.lastIndex > numMarks - maxMarks; }

void Skidmarks::rebuildMesh() {
    if (!mesh_) return;
    const size_t ring = skidmarks.size();
    const size_t filled = std::min(static_cast<size_t>(numMarks), ring);
    size_t quads = 0;
    // Counting first lets the arrays be sized exactly, so no quads from an earlier, longer rebuild
    // remain at the end.
    for (size_t j = 0; j < filled; ++j)
        if (drawsQuad(skidmarks[j])) ++quads;

    Mesh& m = *mesh_;
    m.vertices.resize(4 * quads);
    m.normals.resize(4 * quads);
    m.colors.resize(4 * quads);
    m.uvs.resize(4 * quads);
    m.triangles.resize(6 * quads);
    size_t q = 0;
    for (size_t j = 0; j < filled; ++j) {
        const markSection& curr = skidmarks[j];
        if (!drawsQuad(curr)) continue;
        const markSection& last = skidmarks[static_cast<size_t>(curr.lastIndex) % ring];
        const size_t v = 4 * q;
        m.vertices[v] = last.posl;
        m.vertices[v + 1] = last.posr;
        m.vertices[v + 2] = curr.posl;
        m.vertices[v + 3] = curr.posr;
        m.normals[v] = m.normals[v + 1] = last.normal;
        m.normals[v + 2] = m.normals[v + 3] = curr.normal;
        // Opacity goes into the alpha of each end, so a quad fades from the earlier section's
        // intensity to the later one's.
        m.colors[v] = m.colors[v + 1] = Color{0, 0, 0, last.intensity};
        m.colors[v + 2] = m.colors[v + 3] = Color{0, 0, 0, curr.intensity};
        m.uvs[v] = {0, 0, 0};
        m.uvs[v + 1] = {1, 0, 0};
        m.uvs[v + 2] = {0, 1, 0};
        m.uvs[v + 3] = {1, 1, 0};
        const int b = static_cast<int>(v);
        const size_t t = 6 * q;
        // The two triangles, 0-2-1 and 2-3-1, share the edge between corners 1 and 2 and wind the
        // same way, so both face the same side.
        m.triangles[t] = b;
        m.triangles[t + 1] = b + 2;
        m.triangles[t + 2] = b + 1;
        m.triangles[t + 3] = b + 2;
        m.triangles[t + 4] = b + 3;
        m.triangles[t + 5] = b + 1;
        ++q;
    }
    quads_ = static_cast<int>(quads);
    // The mesh object stays the same across rebuilds; the raised version marks its contents as
    // changed.
    ++m.version;
}

void Skidmarks::describe(TypeBuilder<Skidmarks>& b) {
    b.field("maxMarks", &Skidmarks::maxMarks)
        .field("markWidth", &Skidmarks::markWidth)
        .field("groundOffset", &Skidmarks::groundOffset)
        .field("minDistance", &Skidmarks::minDistance)
        .field("indexShift", &Skidmarks::indexShift)
        .field("numMarks", &Skidmarks::numMarks)
        .field("updated", &Skidmarks::updated)
        .field("skidmake", &Skidmarks::skidmake);
}

}  // namespace tw
