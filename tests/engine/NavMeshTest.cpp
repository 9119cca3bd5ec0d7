/*
 * Tests walkable meshes made of convex polygons: which polygons are accepted and joined, whether a
 * point is on the mesh, and whether paths are complete, tight and shortest. Small meshes built by
 * hand have corners worked out on paper. Random grids are checked against CellGrid, which answers
 * the same questions by a slower and simpler method that shares no path code with the mesh. The
 * last test puts a mesh into a scene and lets an agent walk it frame by frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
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
    // Polygons 0 to 7 are the ring, covering x and z from 0 to 3, and the island added last is
    // polygon 8, two metres off the right edge.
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
    // The margin of a millimetre keeps points on the hole's edge out, since tight paths run
    // exactly along it. Height is ignored.
    return p.x > 1.001f && p.x < 1.999f && p.z > 1.001f && p.z < 1.999f;
}

TEST(NavMeshTest, PolygonsMustBeConvexWithAreaSeenFromAbove) {
    struct Case {
        const char* what;
        std::vector<Vec3> vertices;
        bool added;
    };
    // Area is judged as seen from above: the slope keeps some, while the upright wall shrinks to a
    // line and is refused like the three points in a row. The concave case has its dent at (1,
    // 0.5).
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
        // A refused polygon returns a negative index and must leave the mesh as it was.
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
    // Joining takes a whole shared edge. Polygon 1 shares x = 1 with polygon 0 and z = 1 with
    // polygon 2, while 0 and 2 meet just at the point (1, 1).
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
    // Height is compared with the surface under the point, upwards and downwards alike: 0.9 m off
    // still counts, 1.2 m does not. On the ramp at z 1.5 the surface is at 0.5, so a y of 0.5 is
    // right on it.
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
    // The nearest mesh point is on the edge x = 1, half a metre away and within the radius of 1.
    // From x = 4 below, the same edge is 3 m away, so the search fails.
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
    // Both ways round the hole are equally long, so either z is right, but the second corner must
    // lie on the same side as the first.
    const float side = path.corners[1].z;
    EXPECT_TRUE(side == 1.0f || side == 2.0f) << side;
    EXPECT_FLOAT_EQ(path.corners[1].x, 1.0f);
    EXPECT_FLOAT_EQ(path.corners[2].x, 2.0f);
    EXPECT_FLOAT_EQ(path.corners[2].z, side);
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        // Samples each leg at steps of a twentieth, because two good corners can still have the
        // hole between them.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const Vec3 p = path.corners[i - 1] + (path.corners[i] - path.corners[i - 1]) * t;
            EXPECT_FALSE(InHole(p)) << p.x << " " << p.z;
        }
    }
    // In one polygon, or in sight: straight there.
    ASSERT_TRUE(mesh.CalculatePath({0.2f, 0.0f, 0.2f}, {2.8f, 0.0f, 0.8f}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // The line crosses three squares of the bottom row; the edges between them must not leave
    // extra corners in the path.
    EXPECT_EQ(path.corners.size(), 2u);
}

// A wall across a 6 x 5 field with a gap at each end: two routes of unequal length.
TEST(NavMeshTest, OfTwoRoutesThePathTakesTheShorter) {
    NavMesh mesh;
    for (int z = 0; z < 5; ++z) {
        for (int x = 0; x < 6; ++x) {
            // The row z = 2 keeps just its two end squares, so the wall covers x from 1 to 5.
            if (z != 2 || x == 0 || x == 5) {
                mesh.AddPolygon(Square(static_cast<float>(x), static_cast<float>(z)));
            }
        }
    }
    // In the first case the right end costs about 5.50 m against 6.93 m round the left, although
    // the start is nearer to the left gap. Comparing the distance to the gaps alone would choose
    // wrongly.
    const struct {
        const char* what;
        Vec3 to;
        std::vector<Vec3> corners;
    } cases[] = {
        // Round the right end: sqrt(8.5) + 1 + sqrt(2.5), not sqrt(4.5) + 1 + sqrt(14.5).
        {"right", {4.5f, 0.0f, 4.5f}, {{2.5f, 0, 0.5f}, {5, 0, 2}, {5, 0, 3}, {4.5f, 0, 4.5f}}},
        // From the wall's corner the goal is in sight through the gap.
        {"left", {0.5f, 0.0f, 4.5f}, {{2.5f, 0, 0.5f}, {1, 0, 2}, {0.5f, 0, 4.5f}}},
    };
    for (const auto& c : cases) {
        NavPath path;
        ASSERT_TRUE(mesh.CalculatePath({2.5f, 0.0f, 0.5f}, c.to, path)) << c.what;
        EXPECT_EQ(path.status, NavPathStatus::Complete) << c.what;
        ASSERT_EQ(path.corners.size(), c.corners.size()) << c.what;
        for (std::size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_NEAR(glm::length(path.corners[i] - c.corners[i]), 0.0f, 1e-4f)
                << c.what << " corner " << i;
        }
    }
}

// A square grid of unit cells, some missing, with a plain answer for what is
// walkable: a straight line is, when every piece of it between grid lines lies
// on a present cell (or runs along a grid line beside one).
class CellGrid {
public:
    static constexpr int kSize = 8;

    explicit CellGrid(std::mt19937& rng) {
        for (char& c : cells_) {
            // About three cells in four are present.
            c = rng() % 4 != 0 ? 1 : 0;
        }
        // Cells touching only at a corner do not join on the mesh; fill one of the
        // other two so that the plain answer and the mesh agree on what joins.
        for (bool changed = true; changed;) {
            // Filling one cell can make a new corner-only pair elsewhere, so passes repeat until
            // one changes nothing. Cells are added and never removed, so this ends.
            changed = false;
            for (int z = 1; z < kSize; ++z) {
                for (int x = 1; x < kSize; ++x) {
                    // The four cells round the grid point (x, z): a is diagonal to d, and b to c.
                    // When just one diagonal is present, filling b or d links its two cells by
                    // whole edges.
                    const bool a = At(x - 1, z - 1), b = At(x, z - 1), c = At(x - 1, z),
                               d = At(x, z);
                    if (a && d && !b && !c) {
                        cells_[static_cast<std::size_t>((z - 1) * kSize + x)] = 1;
                        changed = true;
                    } else if (b && c && !a && !d) {
                        cells_[static_cast<std::size_t>(z * kSize + x)] = 1;
                        changed = true;
                    }
                }
            }
        }
    }

    // Cells outside the grid count as missing, which lets callers ask for neighbours at -1 or
    // kSize without checks of their own.
    bool At(int x, int z) const {
        return x >= 0 && z >= 0 && x < kSize && z < kSize &&
               cells_[static_cast<std::size_t>(z * kSize + x)] != 0;
    }

    NavMesh Mesh() const {
        NavMesh mesh;
        for (int z = 0; z < kSize; ++z) {
            for (int x = 0; x < kSize; ++x) {
                if (At(x, z)) {
                    mesh.AddPolygon(Square(static_cast<float>(x), static_cast<float>(z)));
                }
            }
        }
        return mesh;
    }

    bool Walkable(const Vec3& a, const Vec3& b) const {
        // Holds the fractions of the way at which the line crosses a grid line. Going from x 0.5
        // to 2.5 adds 0.25 and 0.75, which makes three pieces, each in one column.
        std::vector<float> cuts{0.0f, 1.0f};
        for (int k = 0; k <= kSize; ++k) {
            for (const auto& [from, to] : {std::pair(a.x, b.x), std::pair(a.z, b.z)}) {
                // A line that keeps this coordinate crosses none of its grid lines, and the
                // division below would be by zero.
                if (to == from) {
                    continue;
                }
                const float t = (static_cast<float>(k) - from) / (to - from);
                if (t > 0.0f && t < 1.0f) {
                    cuts.push_back(t);
                }
            }
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t i = 1; i < cuts.size(); ++i) {
            // The middle of a piece stands for all of it. The ends lie on grid lines, where it
            // would be unclear which cell floor() should pick.
            const Vec3 m = a + (b - a) * (0.5f * (cuts[i - 1] + cuts[i]));
            const int x = static_cast<int>(std::floor(m.x));
            const int z = static_cast<int>(std::floor(m.z));
            const bool onX = std::fabs(m.x - std::round(m.x)) < 1e-5f;
            const bool onZ = std::fabs(m.z - std::round(m.z)) < 1e-5f;
            const int gx = static_cast<int>(std::round(m.x));
            const int gz = static_cast<int>(std::round(m.z));
            // On a vertical grid line the cells at gx - 1 and gx both touch the piece, and one
            // present cell is enough; a horizontal line works the same way with gz.
            const bool ok = onX   ? At(gx - 1, z) || At(gx, z)
                            : onZ ? At(x, gz - 1) || At(x, gz)
                                  : At(x, z);
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    // The shortest length from a to b turning only at grid corners (Dijkstra).
    float Shortest(const Vec3& a, const Vec3& b) const {
        std::vector<Vec3> nodes{a};
        for (int z = 0; z <= kSize; ++z) {
            for (int x = 0; x <= kSize; ++x) {
                // Takes grid points touching at least one present cell. These suffice as turning
                // points because a shortest path round straight-edged obstacles bends only at
                // their corners.
                if (At(x - 1, z - 1) || At(x, z - 1) || At(x - 1, z) || At(x, z)) {
                    nodes.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
                }
            }
        }
        nodes.push_back(b);
        std::vector<float> dist(nodes.size(), std::numeric_limits<float>::max());
        std::vector<char> done(nodes.size(), 0);
        dist[0] = 0.0f;
        for (;;) {
            // The node count serves as "none found"; otherwise u becomes the unfinished node with
            // the smallest known distance.
            std::size_t u = nodes.size();
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                if (done[i] == 0 && dist[i] < std::numeric_limits<float>::max() &&
                    (u == nodes.size() || dist[i] < dist[u])) {
                    u = i;
                }
            }
            // Either nothing more can be reached, and b's distance is still the float maximum, or
            // b itself is the nearest unfinished node and its distance is final.
            if (u == nodes.size() || u == nodes.size() - 1) {
                return dist.back();
            }
            done[u] = 1;
            for (std::size_t v = 0; v < nodes.size(); ++v) {
                const float d = dist[u] + glm::length(nodes[v] - nodes[u]);
                // Walkable is the expensive test, so it comes last, after the cheap ones have
                // ruled out most pairs that cannot improve.
                if (done[v] == 0 && d < dist[v] && Walkable(nodes[u], nodes[v])) {
                    dist[v] = d;
                }
            }
        }
    }

    // A point in a random present cell joined to `cell`'s, on a quarter of a metre.
    Vec3 PointJoinedTo(std::mt19937& rng, int cell) const {
        // Both the queue and the result: the loop below walks it by index while it grows, as
        // push_back may move the elements and invalidate iterators.
        std::vector<int> joined{cell};
        std::vector<char> seen(cells_.size(), 0);
        seen[static_cast<std::size_t>(cell)] = 1;
        for (std::size_t i = 0; i < joined.size(); ++i) {
            const int x = joined[i] % kSize, z = joined[i] / kSize;
            for (const auto& [dx, dz] : {std::pair(1, 0), {-1, 0}, {0, 1}, {0, -1}}) {
                const int n = (z + dz) * kSize + x + dx;
                // At() must come before the lookup in seen, because n may be negative or wrap
                // round: from x = 7, z = 0 a step right gives 8, which is the cell (0, 1).
                if (At(x + dx, z + dz) && seen[static_cast<std::size_t>(n)] == 0) {
                    seen[static_cast<std::size_t>(n)] = 1;
                    joined.push_back(n);
                }
            }
        }
        const int pick = joined[rng() % joined.size()];
        // The offsets are 0.25, 0.5 or 0.75, so the point lies inside its cell and never on an
        // edge.
        return {static_cast<float>(pick % kSize) + 0.25f * static_cast<float>(1 + rng() % 3), 0.0f,
                static_cast<float>(pick / kSize) + 0.25f * static_cast<float>(1 + rng() % 3)};
    }
    // Draws until it hits a present cell, so the grid must have at least one.
    int RandomCell(std::mt19937& rng) const {
        for (;;) {
            const int cell = static_cast<int>(rng() % cells_.size());
            if (cells_[static_cast<std::size_t>(cell)] != 0) {
                return cell;
            }
        }
    }

private:
    std::array<char, kSize * kSize> cells_{};
};

TEST(NavMeshTest, PathsOnRandomGridsAreTheShortestThatStayOnTheMesh) {
    // The seed is fixed and the standard defines this generator's output, so the same 120 grids
    // come up in every run and a failing round can be repeated.
    std::mt19937 rng(20240611u);
    for (int round = 0; round < 120; ++round) {
        const CellGrid grid(rng);
        const NavMesh mesh = grid.Mesh();
        const int cell = grid.RandomCell(rng);
        // Cells are numbered row by row: cell 19 is x = 3, z = 2, and its centre is (3.5, 2.5).
        const Vec3 from(static_cast<float>(cell % CellGrid::kSize) + 0.5f, 0.0f,
                        static_cast<float>(cell / CellGrid::kSize) + 0.5f);
        const Vec3 to = grid.PointJoinedTo(rng, cell);
        NavPath path;
        ASSERT_TRUE(mesh.CalculatePath(from, to, path)) << "round " << round;
        ASSERT_EQ(path.status, NavPathStatus::Complete) << "round " << round;
        // Lengths are compared rather than corners, since different routes can be equally short.
        // The loop below then makes sure the length was not won by cutting across a missing cell.
        EXPECT_NEAR(path.Length(), grid.Shortest(from, to), 1e-3f) << "round " << round;
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
            EXPECT_TRUE(grid.Walkable(path.corners[i - 1], path.corners[i]))
                << "round " << round << " leg " << i;
        }
    }
}

TEST(NavMeshTest, AnUnreachableTargetGivesAPartialPathToTheNearestReachablePoint) {
    const NavMesh mesh = Ring();
    struct Case {
        const char* what;
        Vec3 target;
        Vec3 end;
    };
    // Each target has a single nearest point, so the end is certain. In the hole, z = 1 is 0.4 m
    // away, the sides 0.5 m and z = 2 0.6 m.
    const Case cases[] = {
        // The island is cut off; the ring's nearest point to it is on its right edge.
        {"on the island", {5.5f, 0.0f, 1.5f}, {3.0f, 0.0f, 1.5f}},
        {"off the mesh", {1.5f, 0.0f, -4.0f}, {1.5f, 0.0f, 0.0f}},
        // In the hole: the nearest points are on its edges, half a metre away.
        {"in the hole", {1.5f, 0.0f, 1.4f}, {1.5f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        NavPath path;
        // A partial path still returns true; the status is what tells the caller that the target
        // was not reached.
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
    // Filled beforehand, so the check for no corners proves that a failed call clears what an
    // earlier one left.
    path.corners = {Vec3(9.0f)};
    // The first point is in the hole and the second 3 m above a square, so the start fails once
    // sideways and once by height.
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
    // In the ring's own coordinates this is (0.5, 1.5), which makes the route the same as in the
    // path test above.
    walker->transform()->SetPosition({0.5f, 0.0f, 11.5f});
    auto* agent = walker->AddComponent<engine::NavMeshAgent>();
    agent->speed = 2.0f;
    agent->stoppingDistance = 0.25f;
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());

    ASSERT_TRUE(agent->SetDestination({2.5f, 0.0f, 11.5f}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_FLOAT_EQ(agent->destination().z, 11.5f);
    // Measured along the path: about 2.41 m, not the 2 m straight through the hole.
    EXPECT_NEAR(agent->remainingDistance(), 2.0f * std::sqrt(0.5f) + 1.0f, 1e-4f);
    // 2.41 m at 2 m/s, less the quarter metre: 1.08 s.
    for (int i = 0; i < 60; ++i) {
        rt.Tick(1.0f / 60.0f);
        // The ring's offset is taken off first, because InHole works in mesh coordinates.
        EXPECT_FALSE(InHole(walker->transform()->position() - Vec3(0.0f, 0.0f, 10.0f)));
    }
    // After one second 2 m are walked and about 0.41 m remain, still more than the stopping
    // distance. Ten more frames reach 1.17 s, past the 1.08 s needed.
    EXPECT_TRUE(agent->hasPath());
    for (int i = 0; i < 10; ++i) {
        rt.Tick(1.0f / 60.0f);
    }
    EXPECT_FALSE(agent->hasPath());
    const Vec3 at = walker->transform()->position();
    // A frame's step is about 3.3 cm, yet the stop must be within a millimetre, so the last step
    // has to be cut short at the stopping distance.
    EXPECT_NEAR(glm::length(at - Vec3(2.5f, 0.0f, 11.5f)), 0.25f, 1e-3f);

    // Off the mesh there is nothing to plan on; a switched-off agent is off it too.
    walker->transform()->SetPosition({0.5f, 0.0f, 1.5f});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({2.5f, 0.0f, 11.5f}));
    walker->transform()->SetPosition({0.5f, 0.0f, 11.5f});
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->SetEnabled(true);
    // The agent is on again at this point, so a false answer now comes from the surface being off.
    surface->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
}

}  // namespace
