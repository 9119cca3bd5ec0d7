#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace engine {
namespace {

constexpr float kEps = 1e-4f;
// Corners closer than this are one corner (shared edges are found this way too).
constexpr float kWeld = 1e-3f;

// Seen from above: positive when b lies counter-clockwise of a (x right, z up).
float Cross(const Vec3& a, const Vec3& b) {
    return a.x * b.z - a.z * b.x;
}

bool Same(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) < kWeld;
}

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

struct Portal {
    Vec3 left;
    Vec3 right;
};

// Pulls the path tight through the portals (the first and last are the start and
// end points): a corner is kept only where the straight line would leave the
// corridor.
std::vector<Vec3> PullTight(const std::vector<Portal>& portals) {
    std::vector<Vec3> out{portals.front().left};
    Vec3 apex = portals.front().left;
    Vec3 left = apex;
    Vec3 right = apex;
    std::size_t apexIndex = 0, leftIndex = 0, rightIndex = 0;
    // The path bends at a corner of the funnel, which starts again from there;
    // the walk goes on from the portal after the corner's.
    const auto turnAt = [&](Vec3 corner, std::size_t cornerIndex) {
        apex = corner;
        apexIndex = cornerIndex;
        if (!Same(out.back(), apex)) {
            out.push_back(apex);
        }
        left = right = apex;
        leftIndex = rightIndex = apexIndex;
        return apexIndex;
    };
    for (std::size_t i = 1; i < portals.size(); ++i) {
        const Vec3& l = portals[i].left;
        const Vec3& r = portals[i].right;
        if (Cross(right - apex, r - apex) >= 0.0f) {
            if (Same(apex, right) || Cross(left - apex, r - apex) < 0.0f) {
                right = r;
                rightIndex = i;
            } else {
                // The right side crossed the left one: turn at the left corner.
                i = turnAt(left, leftIndex);
                continue;
            }
        }
        if (Cross(left - apex, l - apex) <= 0.0f) {
            if (Same(apex, left) || Cross(right - apex, l - apex) > 0.0f) {
                left = l;
                leftIndex = i;
            } else {
                i = turnAt(right, rightIndex);
                continue;
            }
        }
    }
    if (!Same(out.back(), portals.back().left)) {
        out.push_back(portals.back().left);
    }
    return out;
}

}  // namespace

float NavPath::Length() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        total += glm::length(corners[i] - corners[i - 1]);
    }
    return total;
}

int NavMesh::AddPolygon(std::vector<Vec3> vertices) {
    const std::size_t n = vertices.size();
    if (n < 3) {
        return -1;
    }
    float area2 = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        area2 += Cross(vertices[i], vertices[(i + 1) % n]);
    }
    if (std::fabs(area2) < kEps) {
        return -1;
    }
    if (area2 < 0.0f) {
        std::reverse(vertices.begin(), vertices.end());
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& a = vertices[i];
        const Vec3& b = vertices[(i + 1) % n];
        const Vec3& c = vertices[(i + 2) % n];
        if (Cross(b - a, c - b) < -kEps) {
            return -1;
        }
    }
    Poly p;
    // Newell's normal: the plane of a polygon whose corners are not quite coplanar.
    Vec3 normal(0.0f);
    Vec3 centre(0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& a = vertices[i];
        const Vec3& b = vertices[(i + 1) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
        centre += a;
    }
    p.normal = glm::normalize(normal);
    p.d = glm::dot(p.normal, centre / static_cast<float>(n));
    p.v = std::move(vertices);
    polys_.push_back(std::move(p));
    const int index = static_cast<int>(polys_.size()) - 1;
    LinkNew(index);
    return index;
}

void NavMesh::Clear() {
    polys_.clear();
}

void NavMesh::LinkNew(int index) {
    Poly& mine = polys_[static_cast<std::size_t>(index)];
    const std::size_t n = mine.v.size();
    for (int other = 0; other < index; ++other) {
        Poly& theirs = polys_[static_cast<std::size_t>(other)];
        const std::size_t m = theirs.v.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3& a = mine.v[i];
            const Vec3& b = mine.v[(i + 1) % n];
            for (std::size_t j = 0; j < m; ++j) {
                // Both counter-clockwise: a shared edge runs the other way round there.
                if (Same(a, theirs.v[(j + 1) % m]) && Same(b, theirs.v[j])) {
                    // Leaving a counter-clockwise polygon, an edge's start is on the right.
                    mine.links.push_back({other, a, b});
                    theirs.links.push_back({index, b, a});
                }
            }
        }
    }
}

std::vector<int> NavMesh::Neighbours(int index) const {
    std::vector<int> out;
    for (const Link& l : polys_[static_cast<std::size_t>(index)].links) {
        out.push_back(l.poly);
    }
    return out;
}

bool NavMesh::ContainsXZ(const Poly& p, float x, float z) const {
    const Vec3 point(x, 0.0f, z);
    const std::size_t n = p.v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& a = p.v[i];
        const Vec3& b = p.v[(i + 1) % n];
        if (Cross(b - a, point - a) < -kEps) {
            return false;
        }
    }
    return true;
}

float NavMesh::HeightAt(const Poly& p, float x, float z) const {
    return (p.d - p.normal.x * x - p.normal.z * z) / p.normal.y;
}

Vec3 NavMesh::ClosestPoint(const Poly& p, const Vec3& point) const {
    if (ContainsXZ(p, point.x, point.z)) {
        return {point.x, HeightAt(p, point.x, point.z), point.z};
    }
    Vec3 best = p.v.front();
    float bestDistance = std::numeric_limits<float>::max();
    const std::size_t n = p.v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 c = ClosestOnSegment(p.v[i], p.v[(i + 1) % n], point);
        const float d = glm::length(c - point);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

int NavMesh::FindPolygon(const Vec3& point, float heightTolerance) const {
    int best = -1;
    float bestGap = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < polys_.size(); ++i) {
        const Poly& p = polys_[i];
        if (!ContainsXZ(p, point.x, point.z)) {
            continue;
        }
        const float gap = std::fabs(point.y - HeightAt(p, point.x, point.z));
        if (gap <= heightTolerance && gap < bestGap) {
            bestGap = gap;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, Vec3& out) const {
    float bestDistance = std::numeric_limits<float>::max();
    for (const Poly& p : polys_) {
        const Vec3 c = ClosestPoint(p, point);
        const float d = glm::length(c - point);
        if (d < bestDistance) {
            bestDistance = d;
            out = c;
        }
    }
    return bestDistance <= maxDistance;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path,
                            float heightTolerance) const {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    const int start = FindPolygon(from, heightTolerance);
    if (start < 0) {
        return false;
    }
    const int goal = FindPolygon(to, heightTolerance);

    // A* over the polygons; each is entered at the middle of the edge it was
    // reached through. With no goal polygon every reachable one is visited, so
    // the nearest to the target can be picked.
    const std::size_t count = polys_.size();
    std::vector<float> cost(count, std::numeric_limits<float>::max());
    std::vector<Vec3> entry(count, from);
    std::vector<int> parent(count, -1);
    std::vector<int> parentLink(count, -1);
    std::vector<char> closed(count, 0);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost[static_cast<std::size_t>(start)] = 0.0f;
    open.push({glm::length(to - from), start});
    bool reached = false;
    while (!open.empty()) {
        const int cur = open.top().second;
        open.pop();
        const auto c = static_cast<std::size_t>(cur);
        if (closed[c] != 0) {
            continue;
        }
        closed[c] = 1;
        if (cur == goal) {
            reached = true;
            break;
        }
        const std::vector<Link>& links = polys_[c].links;
        for (std::size_t k = 0; k < links.size(); ++k) {
            const auto next = static_cast<std::size_t>(links[k].poly);
            if (closed[next] != 0) {
                continue;
            }
            const Vec3 mid = (links[k].left + links[k].right) * 0.5f;
            const float g = cost[c] + glm::length(mid - entry[c]);
            if (g < cost[next]) {
                cost[next] = g;
                entry[next] = mid;
                parent[next] = cur;
                parentLink[next] = static_cast<int>(k);
                open.push({g + glm::length(to - mid), links[k].poly});
            }
        }
    }

    int last = goal;
    Vec3 end = to;
    if (!reached) {
        // The reachable polygon nearest to the target (the cheaper one of two as
        // near), and its point nearest to it. The start is always reachable.
        last = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < count; ++i) {
            if (closed[i] == 0) {
                continue;
            }
            const Vec3 point = ClosestPoint(polys_[i], to);
            const float d = glm::length(point - to);
            if (last < 0 || d < bestDistance - kEps ||
                (d < bestDistance + kEps && cost[i] < cost[static_cast<std::size_t>(last)])) {
                bestDistance = d;
                last = static_cast<int>(i);
                end = point;
            }
        }
    }

    std::vector<Portal> portals{{end, end}};
    for (int p = last; p != start; p = parent[static_cast<std::size_t>(p)]) {
        const int from_ = parent[static_cast<std::size_t>(p)];
        const Link& l =
            polys_[static_cast<std::size_t>(from_)]
                .links[static_cast<std::size_t>(parentLink[static_cast<std::size_t>(p)])];
        portals.push_back({l.left, l.right});
    }
    portals.push_back({from, from});
    std::reverse(portals.begin(), portals.end());
    path.corners = PullTight(portals);
    path.status = reached ? NavPathStatus::Complete : NavPathStatus::Partial;
    return true;
}

}  // namespace engine
