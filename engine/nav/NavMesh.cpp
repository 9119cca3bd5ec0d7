#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <queue>
#include <tuple>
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

// Seen from above, how far a point is inside the edge a->b of a counter-clockwise
// polygon (negative outside).
float Inside(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len = std::sqrt(ab.x * ab.x + ab.z * ab.z);
    // A corner given twice makes an edge of no length, which bounds nothing.
    return len > 0.0f ? Cross(ab, p - a) / len : std::numeric_limits<float>::max();
}

// Seen from above, the distance from p to the segment a-b.
float DistanceXZ(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 flat(p.x, 0.0f, p.z);
    return glm::length(ClosestOnSegment({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z}, flat) - flat);
}

bool Has(const std::vector<int>& set, int value) {
    return std::find(set.begin(), set.end(), value) != set.end();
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
    turnsValid_ = false;
    return index;
}

void NavMesh::Clear() {
    polys_.clear();
    turnsValid_ = false;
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

bool NavMesh::Clip(const Poly& p, const Vec3& a, const Vec3& b, float& t0, float& t1) const {
    const std::size_t n = p.v.size();
    t0 = 0.0f;
    t1 = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& e0 = p.v[i];
        const Vec3& e1 = p.v[(i + 1) % n];
        // Inside by at least -kEps along the whole allowed range: c0 + t * c1 >= -kEps.
        const float c0 = Inside(e0, e1, a);
        const float c1 = Inside(e0, e1, b) - c0;
        if (std::fabs(c1) < 1e-9f) {
            if (c0 < -kEps) {
                return false;
            }
            continue;
        }
        const float cut = (-kEps - c0) / c1;
        if (c1 > 0.0f) {
            t0 = std::max(t0, cut);
        } else {
            t1 = std::min(t1, cut);
        }
    }
    return t0 <= t1;
}

std::vector<int> NavMesh::Around(std::vector<int> polys, const Vec3& point) const {
    // Polygons meeting at the point through shared edges that pass through it:
    // standing on an edge or a corner is standing in all of them.
    for (std::size_t i = 0; i < polys.size(); ++i) {
        for (const Link& l : polys_[static_cast<std::size_t>(polys[i])].links) {
            // Twice the slack of Clip: a step may end that far past an edge.
            if (!Has(polys, l.poly) && DistanceXZ(l.left, l.right, point) <= 2.0f * kEps) {
                polys.push_back(l.poly);
            }
        }
    }
    return polys;
}

bool NavMesh::Walkable(const Vec3& a, const std::vector<int>& fromPolys, const Vec3& b,
                       const std::vector<int>& toPolys) const {
    // Along the straight line from polygon to polygon through their shared edges:
    // each step goes as far as one of the polygons under the current point covers
    // the line, and the line is walkable if it gets into one that holds b.
    const Vec3 flat(b.x - a.x, 0.0f, b.z - a.z);
    const float length = glm::length(flat);
    const float slack = length > 0.0f ? kEps / length : 1.0f;
    std::vector<int> under = fromPolys;
    float t = 0.0f;
    for (std::size_t guard = 0; guard <= 2 * polys_.size() + 2; ++guard) {
        for (int p : under) {
            if (Has(toPolys, p)) {
                return true;
            }
        }
        int next = -1;
        float reach = t + slack;
        for (int p : under) {
            float t0 = 0.0f;
            float t1 = 0.0f;
            if (Clip(polys_[static_cast<std::size_t>(p)], a, b, t0, t1) && t0 <= t + slack &&
                t1 > reach) {
                next = p;
                reach = t1;
            }
        }
        if (next < 0) {
            return false;
        }
        t = std::min(reach, 1.0f);
        under = Around({next}, a + (b - a) * t);
    }
    return false;
}

const std::vector<NavMesh::Turn>& NavMesh::Turns() const {
    if (turnsValid_) {
        return turns_;
    }
    turns_.clear();
    // Every polygon corner, sorted along x so that corners in the same place are
    // found among their near neighbours.
    struct Entry {
        Vec3 at;
        int poly;
        float angle;
        // Directions along the outline edges leaving the corner, if any.
        std::vector<Vec3> outline;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < polys_.size(); ++i) {
        const Poly& p = polys_[i];
        const std::size_t n = p.v.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Vec3& prev = p.v[(k + n - 1) % n];
            const Vec3& at = p.v[k];
            const Vec3& next = p.v[(k + 1) % n];
            const auto shared = [&](const Vec3& right, const Vec3& left) {
                return std::any_of(p.links.begin(), p.links.end(), [&](const Link& l) {
                    return Same(l.right, right) && Same(l.left, left);
                });
            };
            const Vec3 out(next.x - at.x, 0.0f, next.z - at.z);
            const Vec3 back(prev.x - at.x, 0.0f, prev.z - at.z);
            const float lengths = glm::length(out) * glm::length(back);
            const float angle =
                lengths > 0.0f ? std::acos(std::clamp(glm::dot(out, back) / lengths, -1.0f, 1.0f))
                               : 0.0f;
            Entry e{at, static_cast<int>(i), angle, {}};
            if (!shared(prev, at)) {
                e.outline.push_back(back);
            }
            if (!shared(at, next)) {
                e.outline.push_back(out);
            }
            entries.push_back(std::move(e));
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.at.x < b.at.x; });
    std::vector<char> used(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (used[i] != 0) {
            continue;
        }
        Turn turn{entries[i].at, {}, {}};
        float angle = 0.0f;
        for (std::size_t j = i; j < entries.size() && entries[j].at.x - entries[i].at.x < kWeld;
             ++j) {
            if (used[j] == 0 && Same(entries[j].at, entries[i].at)) {
                used[j] = 1;
                turn.polys.push_back(entries[j].poly);
                angle += entries[j].angle;
                turn.outline.insert(turn.outline.end(), entries[j].outline.begin(),
                                    entries[j].outline.end());
            }
        }
        // On the outline with more than a straight angle of ground round it: a
        // corner that a path may have to bend round. Straight stretches of the
        // outline and its outward corners never are.
        if (!turn.outline.empty() && angle > std::numbers::pi_v<float> + 1e-3f) {
            turns_.push_back(std::move(turn));
        }
    }
    turnsValid_ = true;
    return turns_;
}

float NavMesh::ShortestPath(const Vec3& from, const std::vector<int>& fromPolys, const Vec3& to,
                            const std::vector<int>& toPolys, std::vector<Vec3>& corners) const {
    // A shortest path bends only where the outline turns inwards, so the search
    // runs over those corners, the start and the end, joined where the straight
    // line between two of them stays on the mesh. With straight-line distance as
    // the estimate, the first time the end comes off the queue its path is the
    // shortest. Lengths are straight lines between the points, slopes included.
    const std::vector<Turn>& turns = Turns();
    struct Node {
        Vec3 at;
        const std::vector<int>* polys;
        const Turn* turn;
    };
    std::vector<Node> nodes;
    nodes.reserve(turns.size() + 2);
    nodes.push_back({from, &fromPolys, nullptr});
    for (const Turn& t : turns) {
        nodes.push_back({t.at, &t.polys, &t});
    }
    nodes.push_back({to, &toPolys, nullptr});
    // Where a corner has one wedge of blocked ground (two outline edges), a
    // shortest path bends round it and nowhere else: it comes in along a line
    // that leaves both edges on one side, and leaves turning towards that side.
    const auto side = [](const Turn* t, const Vec3& dir) {
        if (t == nullptr || t->outline.size() != 2) {
            return 0.0f;
        }
        const float a = Cross(dir, t->outline[0]);
        const float b = Cross(dir, t->outline[1]);
        if (a * b < 0.0f) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        return std::fabs(a) > std::fabs(b) ? a : b;
    };
    const std::size_t end = nodes.size() - 1;

    // Lazy about sight lines, the costly part: a node is queued with the cost
    // through the corner that reached it, and only when it comes off the queue is
    // the line checked. If the line is blocked, the node takes the cheapest
    // already-settled corner that does see it (every cheaper way in goes through
    // one of those) and goes back into the queue at that cost.
    const float kNone = std::numeric_limits<float>::max();
    std::vector<float> cost(nodes.size(), kNone);
    std::vector<float> queued(nodes.size(), kNone);
    std::vector<int> parent(nodes.size(), -1);
    std::vector<char> seen(nodes.size(), 0);
    std::vector<char> closed(nodes.size(), 0);
    std::vector<std::size_t> settled;
    const auto h = [&](std::size_t i) { return glm::length(to - nodes[i].at); };
    // Whether a path that came into `via` from its parent may go on to `next`.
    const auto taut = [&](std::size_t via, std::size_t next) {
        const Vec3 leg = nodes[next].at - nodes[via].at;
        if (std::isnan(side(nodes[next].turn, leg))) {
            return false;
        }
        if (parent[via] < 0) {
            return true;
        }
        const Vec3 in = nodes[via].at - nodes[static_cast<std::size_t>(parent[via])].at;
        return side(nodes[via].turn, in) * Cross(in, leg) >= -kEps;
    };
    // Ties go to the node nearer the end, so a straight run is not broken at a
    // corner that happens to lie on it.
    using Item = std::tuple<float, float, std::size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const auto push = [&](std::size_t i, float g, int from_, bool checked) {
        cost[i] = g;
        parent[i] = from_;
        seen[i] = checked ? 1 : 0;
        queued[i] = g + h(i);
        open.push({queued[i], h(i), i});
    };
    push(0, 0.0f, -1, true);
    while (!open.empty()) {
        const auto [f, estimate, cur] = open.top();
        open.pop();
        if (closed[cur] != 0 || f != queued[cur]) {
            continue;
        }
        if (seen[cur] == 0) {
            const auto p = static_cast<std::size_t>(parent[cur]);
            if (!Walkable(nodes[p].at, *nodes[p].polys, nodes[cur].at, *nodes[cur].polys)) {
                std::vector<std::pair<float, std::size_t>> ways;
                for (std::size_t c : settled) {
                    if (c != p && taut(c, cur)) {
                        ways.emplace_back(cost[c] + glm::length(nodes[cur].at - nodes[c].at), c);
                    }
                }
                std::sort(ways.begin(), ways.end());
                queued[cur] = cost[cur] = kNone;
                for (const auto& [g, c] : ways) {
                    if (Walkable(nodes[c].at, *nodes[c].polys, nodes[cur].at, *nodes[cur].polys)) {
                        push(cur, g, static_cast<int>(c), true);
                        break;
                    }
                }
                continue;
            }
            seen[cur] = 1;
        }
        closed[cur] = 1;
        settled.push_back(cur);
        if (cur == end) {
            break;
        }
        for (std::size_t next = 1; next < nodes.size(); ++next) {
            if (closed[next] != 0) {
                continue;
            }
            const float g = cost[cur] + glm::length(nodes[next].at - nodes[cur].at);
            if (g < cost[next] && taut(cur, next)) {
                push(next, g, static_cast<int>(cur), false);
            }
        }
    }
    corners.clear();
    if (closed[end] == 0) {
        return std::numeric_limits<float>::max();
    }
    for (int i = static_cast<int>(end); i >= 0; i = parent[static_cast<std::size_t>(i)]) {
        corners.push_back(nodes[static_cast<std::size_t>(i)].at);
    }
    std::reverse(corners.begin(), corners.end());
    return cost[end];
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

    // What the start reaches through shared edges.
    std::vector<char> reachable(polys_.size(), 0);
    std::vector<int> queue{start};
    reachable[static_cast<std::size_t>(start)] = 1;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (const Link& l : polys_[static_cast<std::size_t>(queue[i])].links) {
            if (reachable[static_cast<std::size_t>(l.poly)] == 0) {
                reachable[static_cast<std::size_t>(l.poly)] = 1;
                queue.push_back(l.poly);
            }
        }
    }
    const std::vector<int> fromPolys = Around({start}, from);

    if (goal >= 0 && reachable[static_cast<std::size_t>(goal)] != 0) {
        ShortestPath(from, fromPolys, to, Around({goal}, to), path.corners);
        path.status = NavPathStatus::Complete;
        return true;
    }
    // Cut off or off the mesh: to the reachable point nearest to the target; of
    // points as near, the one with the shorter path.
    float nearest = std::numeric_limits<float>::max();
    std::vector<std::pair<int, Vec3>> ends;
    for (int i : queue) {
        const Vec3 point = ClosestPoint(polys_[static_cast<std::size_t>(i)], to);
        const float d = glm::length(point - to);
        if (d < nearest - kEps) {
            nearest = d;
            ends.clear();
        }
        if (d < nearest + kEps) {
            ends.emplace_back(i, point);
        }
    }
    float best = std::numeric_limits<float>::max();
    std::vector<Vec3> corners;
    for (const auto& [poly, point] : ends) {
        const float length = ShortestPath(from, fromPolys, point, Around({poly}, point), corners);
        if (length < best) {
            best = length;
            path.corners = corners;
        }
    }
    path.status = NavPathStatus::Partial;
    return true;
}

}  // namespace engine
