#include "engine/graphics/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTau = 6.28318531f;
constexpr float kPi = 3.14159265f;

std::uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Adds the triangle wound so that it faces the way its vertex normals do; slivers
// (at poles and apexes, where a grid row collapses to a point) are left out.
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3 cross = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(cross, cross) < 1e-12f) {
        return;
    }
    const Vec3 facing = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(cross, facing) < 0.0f) {
        std::swap(b, c);
    }
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// A (cols + 1) x (rows + 1) vertex grid from `at(s, t)` with s, t in [0, 1], which
// sets the position and normal of each vertex; uv = (s, t).
template <class Fn>
void AddGrid(Mesh& m, int cols, int rows, Fn at) {
    const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= cols; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(cols);
            const float t = static_cast<float>(j) / static_cast<float>(rows);
            Vec3 p{0.0f};
            Vec3 n{0.0f, 1.0f, 0.0f};
            at(s, t, p, n);
            AddVertex(m, p, n, Vec2(s, t));
        }
    }
    const auto index = [&](int i, int j) {
        return base + static_cast<std::uint32_t>(j * (cols + 1) + i);
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            AddTriangle(m, index(i, j), index(i + 1, j), index(i + 1, j + 1));
            AddTriangle(m, index(i, j), index(i + 1, j + 1), index(i, j + 1));
        }
    }
}

// A flat disc at height y facing `up` (+1) or down (-1).
void AddDisc(Mesh& m, float radius, float y, float up, int segments) {
    const Vec3 n(0.0f, up, 0.0f);
    const std::uint32_t centre = AddVertex(m, Vec3(0.0f, y, 0.0f), n, Vec2(0.5f));
    const std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a);
        const float s = std::sin(a);
        AddVertex(m, Vec3(c * radius, y, s * radius), n, Vec2(0.5f + 0.5f * c, 0.5f + 0.5f * s));
    }
    for (int i = 0; i < segments; ++i) {
        AddTriangle(m, centre, first + static_cast<std::uint32_t>(i),
                    first + static_cast<std::uint32_t>(i + 1));
    }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->RecalculateBounds();
    return m;
}

}  // namespace

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    Vec3 lo = positions.front();
    Vec3 hi = lo;
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

std::shared_ptr<Mesh> Mesh::MakeBox(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const Vec3 h = size * 0.5f;
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        AddGrid(*m, 1, 1, [&](float s, float t, Vec3& p, Vec3& n) {
            p = (f.n + f.u * (s * 2.0f - 1.0f) + f.v * (t * 2.0f - 1.0f)) * h;
            n = f.n;
        });
    }
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::MakeSphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    AddGrid(*m, segments, rings, [&](float s, float t, Vec3& p, Vec3& n) {
        const float theta = (1.0f - t) * kPi;  // t = 1 at the top
        const float phi = s * kTau;
        n = Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        p = n * radius;
    });
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::MakeCylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    const float half = height * 0.5f;
    AddGrid(*m, segments, 1, [&](float s, float t, Vec3& p, Vec3& n) {
        const float phi = s * kTau;
        n = Vec3(std::cos(phi), 0.0f, std::sin(phi));
        p = Vec3(n.x * radius, -half + t * height, n.z * radius);
    });
    AddDisc(*m, radius, half, 1.0f, segments);
    AddDisc(*m, radius, -half, -1.0f, segments);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::MakeCapsule(float radius, float height, int segments, int rings) {
    segments = std::max(3, segments);
    const int cap = std::max(1, rings / 2);
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    const float body = std::max(0.0f, height * 0.5f - radius);
    // Rows 0..cap run over the lower half sphere, cap+1..2cap+1 over the upper one;
    // the step between the two equators is the straight body.
    const int rows = 2 * cap + 1;
    AddGrid(*m, segments, rows, [&](float s, float t, Vec3& p, Vec3& n) {
        const int row = static_cast<int>(std::lround(t * static_cast<float>(rows)));
        const bool upper = row > cap;
        const float k = static_cast<float>(upper ? row - 1 : row) / static_cast<float>(2 * cap);
        const float theta = (1.0f - k) * kPi;
        const float phi = s * kTau;
        n = Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        p = n * radius + Vec3(0.0f, upper ? body : -body, 0.0f);
    });
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::MakeCone(float radius, float height, int segments) {
    segments = std::max(3, segments);
    auto m = std::make_shared<Mesh>();
    m->name = "Cone";
    const float half = height * 0.5f;
    const float slant = std::sqrt(radius * radius + height * height);
    AddGrid(*m, segments, 1, [&](float s, float t, Vec3& p, Vec3& n) {
        const float phi = s * kTau;
        const float c = std::cos(phi);
        const float sn = std::sin(phi);
        n = Vec3(c * height, radius, sn * height) / slant;
        const float r = radius * (1.0f - t);
        p = Vec3(c * r, -half + t * height, sn * r);
    });
    AddDisc(*m, radius, -half, -1.0f, segments);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::MakePlane(float size, int cells) {
    cells = std::max(1, cells);
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    AddGrid(*m, cells, cells, [&](float s, float t, Vec3& p, Vec3& n) {
        p = Vec3((s - 0.5f) * size, 0.0f, (t - 0.5f) * size);
        n = kUp;
    });
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::MakeQuad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    AddGrid(*m, 1, 1, [&](float s, float t, Vec3& p, Vec3& n) {
        p = Vec3((s - 0.5f) * width, (t - 0.5f) * height, 0.0f);
        n = -kForward;
    });
    return Finish(m);
}

std::shared_ptr<const Mesh> Mesh::Cube() {
    static const std::shared_ptr<const Mesh> mesh = MakeBox(Vec3(1.0f));
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Sphere() {
    static const std::shared_ptr<const Mesh> mesh = MakeSphere(0.5f, 24, 16);
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Cylinder() {
    static const std::shared_ptr<const Mesh> mesh = MakeCylinder(0.5f, 2.0f, 24);
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Capsule() {
    static const std::shared_ptr<const Mesh> mesh = MakeCapsule(0.5f, 2.0f, 24, 16);
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Plane() {
    static const std::shared_ptr<const Mesh> mesh = MakePlane(10.0f, 10);
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Quad() {
    static const std::shared_ptr<const Mesh> mesh = MakeQuad(1.0f, 1.0f);
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Cone() {
    static const std::shared_ptr<const Mesh> mesh = MakeCone(0.5f, 1.0f, 24);
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Sphere:
            return Sphere();
        case PrimitiveType::Cylinder:
            return Cylinder();
        case PrimitiveType::Capsule:
            return Capsule();
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Quad:
            return Quad();
        case PrimitiveType::Cone:
            return Cone();
    }
    return Cube();
}

}  // namespace engine
