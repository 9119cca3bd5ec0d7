#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

using engine::NavMesh;
using engine::NavPath;
using engine::NavPathStatus;
using engine::Vec3;

namespace {

std::vector<Vec3> Square(float x0, float z0, float size = 1.0f, float y = 0.0f) {
    return {{x0, y, z0}, {x0 + size, y, z0}, {x0 + size, y, z0 + size}, {x0, y, z0 + size}};
}

// A 3 x 3 grid of unit squares with the middle one missing: a hole to walk round.
// Plus an island at x 5..6 that nothing joins.
NavMesh Ring() {
    NavMesh mesh;
    for (int z = 0; z < 3; ++z) {
        for (int x = 0; x < 3; ++x) {
            if (x != 1 || z != 1) {
                mesh.AddPolygon(Square(static_cast<float>(x), static_cast<float>(z)));
            }
        }
    }
    mesh.AddPolygon(Square(5.0f, 1.0f));
    return mesh;
}

bool InHole(const Vec3& p) {
    return p.x > 1.001f && p.x < 1.999f && p.z > 1.001f && p.z < 1.999f;
}

TEST(NavMeshTest, PolygonsMustBeConvexWithAreaSeenFromAbove) {
    struct Case {
        const char* what;
        std::vector<Vec3> vertices;
        bool added;
    };
    const Case cases[] = {
        {"counter-clockwise", Square(0.0f, 0.0f), true},
        {"clockwise", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, true},
        {"triangle on a slope", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, true},
        {"two corners", {{0, 0, 0}, {1, 0, 0}}, false},
        {"all on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
        {"a wall", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
        {"concave", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {1, 0, 0.5f}, {0, 0, 2}}, false},
    };
    for (const Case& c : cases) {
        NavMesh mesh;
        EXPECT_EQ(mesh.AddPolygon(c.vertices) >= 0, c.added) << c.what;
        EXPECT_EQ(mesh.polygonCount(), c.added ? 1 : 0) << c.what;
    }
}

TEST(NavMeshTest, PolygonsSharingAnEdgeAreNeighboursWhateverTheirWinding) {
    NavMesh mesh;
    mesh.AddPolygon(Square(0.0f, 0.0f));
    // Clockwise, to the right of the first.
    mesh.AddPolygon({{1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0}});
    // Touching the first at a corner only.
    mesh.AddPolygon(Square(1.0f, 1.0f));
    EXPECT_EQ(mesh.Neighbours(0), std::vector<int>{1});
    EXPECT_EQ(mesh.Neighbours(1), (std::vector<int>{0, 2}));
    EXPECT_EQ(mesh.Neighbours(2), std::vector<int>{1});
}

TEST(NavMeshTest, APointIsOnTheMeshWithinTheHeightTolerance) {
    NavMesh mesh;
    mesh.AddPolygon(Square(0.0f, 0.0f));
    // A ramp rising 1 m over its metre of length.
    mesh.AddPolygon({{0, 0, 1}, {1, 0, 1}, {1, 1, 2}, {0, 1, 2}});
    struct Case {
        Vec3 point;
        int polygon;
    };
    const Case cases[] = {
        {{0.5f, 0.0f, 0.5f}, 0},
        {{0.5f, 0.9f, 0.5f}, 0},
        {{0.5f, -0.9f, 0.5f}, 0},
        {{0.5f, 1.2f, 0.5f}, -1},
        {{1.5f, 0.0f, 0.5f}, -1},
        {{0.5f, 0.5f, 1.5f}, 1},
        // Half-way up the ramp its surface is at 0.5 m: 2 m is far above it.
        {{0.5f, 2.0f, 1.5f}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh.FindPolygon(c.point), c.polygon)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    Vec3 near;
    ASSERT_TRUE(mesh.SamplePosition({1.5f, 0.0f, 0.5f}, 1.0f, near));
    EXPECT_NEAR(near.x, 1.0f, 1e-5f);
    EXPECT_NEAR(near.z, 0.5f, 1e-5f);
    EXPECT_FALSE(mesh.SamplePosition({4.0f, 0.0f, 0.5f}, 1.0f, near));
}

TEST(NavMeshTest, APathAroundAnObstacleIsCompleteAndPulledTightAtItsCorners) {
    const NavMesh mesh = Ring();
    NavPath path;
    ASSERT_TRUE(mesh.CalculatePath({0.5f, 0.0f, 1.5f}, {2.5f, 0.0f, 1.5f}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Round either pair of the hole's corners: 2 × √0.5 + 1.
    ASSERT_EQ(path.corners.size(), 4u);
    EXPECT_NEAR(path.Length(), 2.0f * std::sqrt(0.5f) + 1.0f, 1e-4f);
    const float side = path.corners[1].z;
    EXPECT_TRUE(side == 1.0f || side == 2.0f) << side;
    EXPECT_FLOAT_EQ(path.corners[1].x, 1.0f);
    EXPECT_FLOAT_EQ(path.corners[2].x, 2.0f);
    EXPECT_FLOAT_EQ(path.corners[2].z, side);
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const Vec3 p = path.corners[i - 1] + (path.corners[i] - path.corners[i - 1]) * t;
            EXPECT_FALSE(InHole(p)) << p.x << " " << p.z;
        }
    }
    // In one polygon, or in sight: straight there.
    ASSERT_TRUE(mesh.CalculatePath({0.2f, 0.0f, 0.2f}, {2.8f, 0.0f, 0.8f}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST(NavMeshTest, AnUnreachableTargetGivesAPartialPathToTheNearestReachablePoint) {
    const NavMesh mesh = Ring();
    struct Case {
        const char* what;
        Vec3 target;
        Vec3 end;
    };
    const Case cases[] = {
        // The island is cut off; the ring's nearest point to it is on its right edge.
        {"on the island", {5.5f, 0.0f, 1.5f}, {3.0f, 0.0f, 1.5f}},
        {"off the mesh", {1.5f, 0.0f, -4.0f}, {1.5f, 0.0f, 0.0f}},
        // In the hole: the nearest points are on its edges, half a metre away.
        {"in the hole", {1.5f, 0.0f, 1.4f}, {1.5f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        NavPath path;
        ASSERT_TRUE(mesh.CalculatePath({0.5f, 0.0f, 2.5f}, c.target, path)) << c.what;
        EXPECT_EQ(path.status, NavPathStatus::Partial) << c.what;
        ASSERT_GE(path.corners.size(), 2u) << c.what;
        const Vec3 end = path.corners.back();
        EXPECT_NEAR(end.x, c.end.x, 1e-4f) << c.what;
        EXPECT_NEAR(end.z, c.end.z, 1e-4f) << c.what;
    }
}

TEST(NavMeshTest, NoPathFromOffTheMesh) {
    const NavMesh mesh = Ring();
    NavPath path;
    path.corners = {Vec3(9.0f)};
    for (const Vec3 from : {Vec3(1.5f, 0.0f, 1.5f), Vec3(0.5f, 3.0f, 0.5f)}) {
        EXPECT_FALSE(mesh.CalculatePath(from, {2.5f, 0.0f, 2.5f}, path));
        EXPECT_EQ(path.status, NavPathStatus::Invalid);
        EXPECT_TRUE(path.corners.empty());
    }
}

TEST(NavMeshAgentTest, WalksRoundTheHoleAndStopsShortOfTheDestination) {
    engine::Runtime rt;
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    // The surface moves with its object: the ring sits 10 m along z.
    ground->transform()->SetPosition({0.0f, 0.0f, 10.0f});
    auto* surface = ground->AddComponent<engine::NavMeshSurface>();
    surface->mesh() = Ring();
    engine::GameObject* walker = engine::GameObject::Create("Walker");
    walker->transform()->SetPosition({0.5f, 0.0f, 11.5f});
    auto* agent = walker->AddComponent<engine::NavMeshAgent>();
    agent->speed = 2.0f;
    agent->stoppingDistance = 0.25f;
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());

    ASSERT_TRUE(agent->SetDestination({2.5f, 0.0f, 11.5f}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_FLOAT_EQ(agent->destination().z, 11.5f);
    EXPECT_NEAR(agent->remainingDistance(), 2.0f * std::sqrt(0.5f) + 1.0f, 1e-4f);
    // 2.41 m at 2 m/s, less the quarter metre: 1.08 s.
    for (int i = 0; i < 60; ++i) {
        rt.Tick(1.0f / 60.0f);
        EXPECT_FALSE(InHole(walker->transform()->position() - Vec3(0.0f, 0.0f, 10.0f)));
    }
    EXPECT_TRUE(agent->hasPath());
    for (int i = 0; i < 10; ++i) {
        rt.Tick(1.0f / 60.0f);
    }
    EXPECT_FALSE(agent->hasPath());
    const Vec3 at = walker->transform()->position();
    EXPECT_NEAR(glm::length(at - Vec3(2.5f, 0.0f, 11.5f)), 0.25f, 1e-3f);

    // Off the mesh there is nothing to plan on; a switched-off agent is off it too.
    walker->transform()->SetPosition({0.5f, 0.0f, 1.5f});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({2.5f, 0.0f, 11.5f}));
    walker->transform()->SetPosition({0.5f, 0.0f, 11.5f});
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->SetEnabled(true);
    surface->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
}

}  // namespace
