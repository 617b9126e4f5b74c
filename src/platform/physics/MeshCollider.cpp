#include "platform/physics/MeshCollider.h"

#include "platform/Assets.h"
#include "platform/Reflect.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace tw {

namespace {

// Bullet's triangle shape only points at its vertex data; this keeps the data alive with it.
struct TriangleData {
    std::unique_ptr<btTriangleMesh> mesh;
};

class StaticMeshShape : private TriangleData, public btBvhTriangleMeshShape {
public:
    explicit StaticMeshShape(std::unique_ptr<btTriangleMesh> data)
        : TriangleData{std::move(data)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

std::unique_ptr<btCollisionShape> makeHull(const Mesh& mesh, Vec3 scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (Vec3 v : mesh.vertices) hull->addPoint(toBt(tw::scale(v, scale)), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    // The default hull margin would puff the shape up by 4 cm.
    hull->setMargin(0.005f);
    return hull;
}

std::unique_ptr<btCollisionShape> makeTriangles(const Mesh& mesh, Vec3 scale) {
    auto data = std::make_unique<btTriangleMesh>();
    const auto& v = mesh.vertices;
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        auto a = static_cast<size_t>(mesh.triangles[i]);
        auto b = static_cast<size_t>(mesh.triangles[i + 1]);
        auto c = static_cast<size_t>(mesh.triangles[i + 2]);
        assert(a < v.size() && b < v.size() && c < v.size());
        data->addTriangle(toBt(tw::scale(v[a], scale)), toBt(tw::scale(v[b], scale)), toBt(tw::scale(v[c], scale)));
    }
    if (data->getNumTriangles() == 0) return nullptr;
    return std::make_unique<StaticMeshShape>(std::move(data));
}

}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 scale) const {
    if (!mesh || mesh->vertices.empty()) return nullptr;
    // Bullet cannot move a concave triangle soup; a moving mesh collides as its hull.
    if (convex || attachedRigidbody()) return makeHull(*mesh, scale);
    return makeTriangles(*mesh, scale);
}

void MeshCollider::fillShapeKey(ShapeKey& key) const {
    key.source = mesh;
    key.values[6] = convex ? 1.0f : 0.0f;
    key.values[7] = mesh ? static_cast<float>(mesh->version) : 0.0f;
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& b) {
    describeCommon(b);
    b.field("mesh", &MeshCollider::mesh).field("convex", &MeshCollider::convex);
}

}  // namespace tw
