#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
// Bounds: the engine's one axis-aligned box type, shared with the physics queries.
#include "engine/physics/Geometry.h"

namespace engine {

// A range of the index list drawn with one material.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

enum class PrimitiveType : std::uint8_t { Cube, Sphere, Cylinder, Capsule, Plane, Quad, Cone };

// Triangles for the renderer. Each triangle winds clockwise seen from the side its
// normal faces (the left-handed world's front faces), so cross(b - a, c - a) points
// outwards. Primitives are centred on the origin:
//   Cube 1 x 1 x 1; Sphere diameter 1; Cylinder and Capsule diameter 1, height 2
//   along y; Cone base diameter 1, height 1 along y, apex up; Plane 10 x 10 in xz
//   facing +y; Quad 1 x 1 in xy facing -z (towards a camera looking along +z).
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Empty means the whole index list is one sub-mesh.
    std::vector<SubMesh> subMeshes;
    Bounds bounds;
    // Bumped by whoever changes the vertices after the mesh was first drawn (a
    // skinned mesh every frame), so the renderer uploads them again.
    std::uint32_t version = 0;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();

    // The shared, immutable primitive meshes; every call returns the same mesh.
    static std::shared_ptr<const Mesh> Cube();
    static std::shared_ptr<const Mesh> Sphere();
    static std::shared_ptr<const Mesh> Cylinder();
    static std::shared_ptr<const Mesh> Capsule();
    static std::shared_ptr<const Mesh> Plane();
    static std::shared_ptr<const Mesh> Quad();
    static std::shared_ptr<const Mesh> Cone();
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

    // Fresh meshes with a chosen tessellation, for content that needs its own.
    static std::shared_ptr<Mesh> MakeBox(const Vec3& size);
    static std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings);
    static std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments);
    static std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments, int rings);
    static std::shared_ptr<Mesh> MakeCone(float radius, float height, int segments);
    // In xz facing +y, `cells` squares per side.
    static std::shared_ptr<Mesh> MakePlane(float size, int cells);
    static std::shared_ptr<Mesh> MakeQuad(float width, float height);
};

}  // namespace engine
