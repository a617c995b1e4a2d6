/*
 * Finds, for each kind of prim, where a moving sphere first touches it and which surface point
 * lies nearest a given point. The work is done in the prim's own frame with a unit direction, and
 * a ray is a sweep of radius 0. Most sweeps grow the shape by the sphere's radius, follow the
 * centre into the grown shape, and turn to segment sweeps for rounded edges or to marching for a
 * cylinder's rim. Nearest-point distances are negative inside solids. SweepPrim and NearestOnPrim
 * choose by kind; mesh triangles go through the triangle functions one at a time.
 */
#include "engine/physics/internal/CastGeometry.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_internal {
namespace {

// Compared with lengths, squared lengths and direction components alike, so it guards divisions
// and is not a distance in units.
constexpr float kTiny = 1e-12f;
constexpr float kInf = std::numeric_limits<float>::infinity();
// Distance at which the rim march counts as touching, in units.
constexpr float kMarchTouch = 1e-5f;
constexpr int kMarchSteps = 64;

// The fallback stands in where the vector has no usable direction and dividing by its length would
// give NaN.
Vec3 SafeNormal(Vec3 v, Vec3 fallback) {
    const float len = glm::length(v);
    return len > kTiny ? v / len : fallback;
}

// An empty result loses to a hit, and on equal distances the first argument stays.
std::optional<SweepHit> Nearer(std::optional<SweepHit> a, std::optional<SweepHit> b) {
    if (!a) return b;
    if (!b) return a;
    return b->t < a->t ? b : a;
}

// Solves t² + 2bt + cc = 0, which needs `d` at unit length. From (-3, 0, 0) along +x at a unit
// sphere on the origin, b = -3, cc = 8 and disc = 1, so t = 8 / (3 + 1) = 2.
std::optional<SweepHit> RaySphere(Vec3 c, float radius, Vec3 o, Vec3 d, float maxT) {
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - radius * radius;
    // Outside and not approaching. A start inside goes on and gets t = 0.
    if (cc > 0 && b >= 0) return std::nullopt;
    const float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    // The stable form of the nearer root: no cancellation when the start is close.
    const float t = cc > 0 ? cc / (-b + std::sqrt(disc)) : 0.0f;
    if (t > maxT) return std::nullopt;
    return SweepHit{t, SafeNormal(o + d * t - c, -d)};
}

Vec3 NearestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The ends coincide, so either one will do, and the division below would fail.
    if (len2 < kTiny) return a;
    const float s = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

// Needs `q` on the face's plane and the loop counter-clockwise around the face normal, which
// MakeHull sets up. The small negative limit lets points on an edge count as inside, so rounding
// leaves no gap between neighbouring faces.
bool InsideLoop(const HullGeometry& hull, const HullGeometry::Face& face, Vec3 q) {
    const size_t n = face.loop.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3 a = hull.vertices[size_t(face.loop[i])];
        const Vec3 b = hull.vertices[size_t(face.loop[(i + 1) % n])];
        if (glm::dot(glm::cross(b - a, q - a), face.normal) < -1e-7f) return false;
    }
    return true;
}

// `n` must follow the winding a, b, c. With the opposite normal the three signs flip and inside
// points would be refused.
bool InsideTriangle(Vec3 q, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    return glm::dot(glm::cross(b - a, q - a), n) >= -1e-7f &&
           glm::dot(glm::cross(c - b, q - b), n) >= -1e-7f &&
           glm::dot(glm::cross(a - c, q - c), n) >= -1e-7f;
}

// Sorts the point into the region of a corner, an edge or the interior, using its projections on
// ab and ac measured from each corner. The early returns are ordered: the later formulas rely on
// the earlier regions being ruled out.
Vec3 NearestOnTrianglePoint(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // `vc`, `vb` and `va` are the unscaled weights of c, b and a. One that is not positive means
    // the point lies beyond the opposite edge.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Scales the weights to sum to 1; a's share is implied by starting from a.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Entry and exit of the ray through the slab |x| <= e; false when it never enters.
bool Slab(float o, float d, float e, float& t0, float& t1) {
    // Parallel to the slab, the ray is inside for its whole length or not at all. The infinite
    // interval leaves the other axes to decide and avoids dividing by zero.
    if (std::fabs(d) < kTiny) {
        t0 = -kInf;
        t1 = kInf;
        return std::fabs(o) <= e;
    }
    const float inv = 1.0f / d;
    // From o = -3 with d = 1 and e = 1 the ray enters at 2 and leaves at 4. A negative `d` gives
    // them in reverse order, hence the swap.
    t0 = (-e - o) * inv;
    t1 = (e - o) * inv;
    if (t0 > t1) std::swap(t0, t1);
    return true;
}

}  // namespace

HullGeometry MakeHull(const std::vector<Vec3>& points) {
    HullGeometry hull;
    // Fewer than four points enclose no volume. The hull returned has no faces, which SweepHull
    // takes as a miss and NearestOnHull as infinitely far.
    if (points.size() < 4) return hull;
    btConvexHullComputer computer;
    // Reads the points as packed floats, one Vec3 apart. The two zeros ask for no shrinking, so
    // the hull keeps its outer faces.
    computer.compute(&points[0].x, int(sizeof(Vec3)), int(points.size()), 0, 0);
    if (computer.faces.size() < 4) return hull;
    for (int i = 0; i < computer.vertices.size(); ++i) {
        const btVector3& v = computer.vertices[i];
        hull.vertices.emplace_back(v.x(), v.y(), v.z());
    }
    // The mean of the corners lies inside a convex hull, so it can tell which side of a face is
    // out.
    Vec3 centroid(0.0f);
    for (const Vec3& v : hull.vertices) centroid += v;
    centroid /= float(hull.vertices.size());
    for (int i = 0; i < computer.faces.size(); ++i) {
        HullGeometry::Face face;
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[i]];
        const btConvexHullComputer::Edge* edge = first;
        do {
            face.loop.push_back(edge->getSourceVertex());
            edge = edge->getNextEdgeOfFace();
        } while (edge != first);
        // Newell's normal is robust for slightly bent polygons; orient it away from the centre.
        Vec3 n(0.0f);
        // Sums over all edges of the polygon, so no single short or bent corner decides the
        // normal.
        for (size_t k = 0; k < face.loop.size(); ++k) {
            const Vec3 a = hull.vertices[size_t(face.loop[k])];
            const Vec3 b = hull.vertices[size_t(face.loop[(k + 1) % face.loop.size()])];
            n += Vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                      (a.x - b.x) * (a.y + b.y));
        }
        n = SafeNormal(n, Vec3(0, 1, 0));
        if (glm::dot(n, hull.vertices[size_t(face.loop[0])] - centroid) < 0) {
            n = -n;
            // The loop is turned together with the normal, because InsideLoop depends on the
            // winding matching it.
            std::reverse(face.loop.begin(), face.loop.end());
        }
        face.normal = n;
        // Taking the farthest corner keeps the whole loop on or behind the plane even when the
        // face is not quite flat.
        face.offset = -kInf;
        for (int k : face.loop)
            face.offset = std::max(face.offset, glm::dot(n, hull.vertices[size_t(k)]));
        hull.faces.push_back(std::move(face));
    }
    for (int i = 0; i < computer.edges.size(); ++i) {
        const btConvexHullComputer::Edge& e = computer.edges[i];
        // The computer stores both directions of an edge; keeping the one from the lower to the
        // higher index lists it once.
        if (e.getSourceVertex() < e.getTargetVertex())
            hull.edges.emplace_back(e.getSourceVertex(), e.getTargetVertex());
    }
    return hull;
}

// Sweeps a point against a capsule around the segment, so `radius` must already include the moving
// sphere's radius.
std::optional<SweepHit> SweepSegment(Vec3 a, Vec3 b, float radius, Vec3 o, Vec3 d, float maxT) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 < kTiny) return RaySphere(a, radius, o, d, maxT);
    const float len = std::sqrt(len2);
    const Vec3 u = ab / len;
    const Vec3 ao = o - a;
    const float aoU = glm::dot(ao, u), dU = glm::dot(d, u);
    // Removing the part along the axis leaves a flat circle problem. For a segment from (0, 0, 0)
    // to (0, 2, 0) with radius 1, starting at (-3, 1, 0) along +x, qa = 1, qb = -3 and qc = 8, so
    // t = 2, level with y = 1.
    const Vec3 op = ao - u * aoU, dp = d - u * dU;
    const float qa = glm::dot(dp, dp), qb = glm::dot(op, dp),
                qc = glm::dot(op, op) - radius * radius;
    // Inside the infinite cylinder already: the way in is through an end cap.
    if (qc <= 0) return Nearer(RaySphere(a, radius, o, d, maxT), RaySphere(b, radius, o, d, maxT));
    // Outside the infinite cylinder, a path that runs parallel to it or does not approach it
    // cannot get in.
    if (qa < kTiny || qb >= 0) return std::nullopt;
    const float disc = qb * qb - qa * qc;
    if (disc < 0) return std::nullopt;
    const float t = qc / (-qb + std::sqrt(disc));
    // This holds for the caps too: they lie within the infinite cylinder, so they cannot be met
    // before it.
    if (t > maxT) return std::nullopt;
    // Position along the segment at contact. Beyond either end there is no cylinder wall, and the
    // cap there decides.
    const float s = aoU + dU * t;
    if (s < 0) return RaySphere(a, radius, o, d, maxT);
    if (s > len) return RaySphere(b, radius, o, d, maxT);
    return SweepHit{t, SafeNormal(op + dp * t, -d)};
}

std::optional<SweepHit> SweepSphere(float radius, Vec3 o, Vec3 d, float r, float maxT) {
    return RaySphere(Vec3(0.0f), radius + r, o, d, maxT);
}

// `halfSegment` reaches from the middle to a cap's centre and leaves out the cap itself.
std::optional<SweepHit> SweepCapsule(float radius, float halfSegment, Vec3 o, Vec3 d, float r,
                                     float maxT) {
    return SweepSegment(Vec3(0, -halfSegment, 0), Vec3(0, halfSegment, 0), radius + r, o, d, maxT);
}

// Clips the path to the box grown by `r`, which has sharp corners where the true swept shape is
// rounded, so an entry near an edge or corner needs a closer test.
std::optional<SweepHit> SweepBox(Vec3 h, Vec3 o, Vec3 d, float r, float maxT) {
    const Vec3 e = h + Vec3(r);
    float tEnter = -kInf, tExit = maxT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        float t0, t1;
        if (!Slab(o[i], d[i], e[i], t0, t1)) return std::nullopt;
        // The latest entry among the three slabs is the real one, and its axis names the face that
        // was met.
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    // The box lies wholly behind the start, or the direction has no usable component.
    if (tExit < 0 || axis < 0) return std::nullopt;
    // A ray can start inside; a sphere sweep only starts in an edge or corner zone of the
    // grown box (elsewhere it would already touch).
    if (r <= 0 && tEnter < 0) return SweepHit{0.0f, NearestOnBox(h, o).normal};
    const float t = std::max(tEnter, 0.0f);
    // Counts on how many axes the centre is beyond the original box: one means a face, two an
    // edge, three a corner. For half extents of 1 and r = 0.5, the point (1.5, 1.2, 0) is beyond x
    // and y, so the edge along z is swept.
    const Vec3 p = o + d * t;
    Vec3 side(0.0f);
    int outside = 0;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < -h[i])
            side[i] = -1;
        else if (p[i] > h[i])
            side[i] = 1;
        outside += side[i] != 0 ? 1 : 0;
    }
    if (r <= 0 || outside <= 1) {
        if (tEnter < 0) return SweepHit{0.0f, NearestOnBox(h, o).normal};
        Vec3 n(0.0f);
        n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        return SweepHit{t, n};
    }
    if (outside == 2) {
        // The axis on which the centre is still within the box is the one the edge runs along.
        const int k = side.x == 0 ? 0 : side.y == 0 ? 1 : 2;
        Vec3 a = side * h, b = side * h;
        a[k] = -h[k];
        b[k] = h[k];
        return SweepSegment(a, b, r, o, d, maxT);
    }
    // From a corner zone the path may first meet any of the three edges that join there, so each
    // is swept from the opposite end to this corner, with the best hit as the next limit.
    const Vec3 corner = side * h;
    std::optional<SweepHit> best;
    for (int k = 0; k < 3; ++k) {
        Vec3 a = corner;
        a[k] = -corner[k];
        best = Nearer(best, SweepSegment(a, corner, r, o, d, best ? best->t : maxT));
    }
    return best;
}

// Intersects the time spent within the grown side with the time spent between the grown caps, then
// checks whether the entry is on a flat or straight part or on the rounded rim.
std::optional<SweepHit> SweepCylinder(float radius, float halfHeight, Vec3 o, Vec3 d, float r,
                                      float maxT) {
    const float outer = radius + r;
    float side0 = -kInf, side1 = kInf;
    const float qa = d.x * d.x + d.z * d.z, qb = o.x * d.x + o.z * d.z;
    const float qc = o.x * o.x + o.z * o.z - outer * outer;
    // Moving along the axis, the path does not cross the side; it must start within the radius,
    // and the caps alone set the interval.
    if (qa < kTiny) {
        if (qc > 0) return std::nullopt;
    } else {
        const float disc = qb * qb - qa * qc;
        if (disc < 0) return std::nullopt;
        const float sq = std::sqrt(disc);
        // Both roots are formed from a sum of equal signs to avoid cancellation. For radius 1 from
        // (-3, 0, 0) along +x, q = 3 + 1 = 4, giving entry 8 / 4 = 2 and exit 4 / 1 = 4.
        if (qb <= 0) {
            const float q = -qb + sq;
            side0 = q > 0 ? qc / q : 0.0f;
            side1 = q / qa;
        } else {
            const float q = -qb - sq;
            side0 = q / qa;
            side1 = q < 0 ? qc / q : 0.0f;
        }
    }
    float cap0, cap1;
    if (!Slab(o.y, d.y, halfHeight + r, cap0, cap1)) return std::nullopt;
    const float t0 = std::max(side0, cap0);
    const float t1 = std::min({side1, cap1, maxT});
    if (t0 > t1 || t1 < 0) return std::nullopt;
    if (t0 >= 0) {
        const Vec3 p = o + d * t0;
        // The later of the two entries is the surface met. A side entry stands while the centre is
        // level with the straight wall, a cap entry while it is over the flat disc; elsewhere the
        // rim comes first.
        if (side0 >= cap0) {
            if (r <= 0 || std::fabs(p.y) <= halfHeight)
                return SweepHit{t0, SafeNormal(Vec3(p.x, 0, p.z), -d)};
        } else if (r <= 0 || p.x * p.x + p.z * p.z <= radius * radius) {
            return SweepHit{t0, Vec3(0, p.y > 0 ? 1.0f : -1.0f, 0)};
        }
    }
    if (r <= 0) return SweepHit{0.0f, NearestOnCylinder(radius, halfHeight, o).normal};
    // The way in is over a rounded rim (part of a torus): march on the exact distance,
    // which never passes the surface.
    float t = std::max(t0, 0.0f);
    for (int i = 0; i < kMarchSteps; ++i) {
        const SurfacePoint s = NearestOnCylinder(radius, halfHeight, o + d * t);
        const float gap = s.distance - r;
        if (gap <= kMarchTouch) return SweepHit{t, s.normal};
        // With r = 0.5 and a distance of 0.8 the centre moves on by 0.3. The surface is at least
        // that far in any direction, so the step cannot jump over it.
        t += gap;
        // Past the exit from the grown cylinder, or past the limit, the rim can no longer be met.
        if (t > t1) return std::nullopt;
    }
    // Steps get short on a near-grazing path; when they run out, the sweep counts as a miss.
    return std::nullopt;
}

std::optional<SweepHit> SweepHull(const HullGeometry& hull, Vec3 o, Vec3 d, float r, float maxT) {
    if (hull.faces.empty()) return std::nullopt;
    float tEnter = -kInf, tExit = maxT;
    int enterFace = -1;
    for (size_t f = 0; f < hull.faces.size(); ++f) {
        const HullGeometry::Face& face = hull.faces[f];
        // Distance to the face's plane after moving it out by `r`. With offset 1, r = 0.5 and a
        // start 4 out along the normal, this is 2.5, and a head-on path enters at t = 2.5.
        const float dist = glm::dot(face.normal, o) - (face.offset + r);
        const float dn = glm::dot(face.normal, d);
        // A path parallel to the face stays on its side of the plane, so it misses the hull or is
        // not limited by this face.
        if (std::fabs(dn) < kTiny) {
            if (dist > 0) return std::nullopt;
            continue;
        }
        const float t = -dist / dn;
        // Heading against the normal enters the half-space and heading along it leaves. The hull
        // is met between the last entry and the first exit.
        if (dn < 0) {
            if (t > tEnter) {
                tEnter = t;
                enterFace = int(f);
            }
        } else {
            tExit = std::min(tExit, t);
        }
        if (tEnter > tExit) return std::nullopt;
    }
    if (tExit < 0) return std::nullopt;
    if (enterFace >= 0 && tEnter >= 0) {
        // The moved-out planes reach too far past the hull's edges, so a face hit counts only if
        // the touched point lies within the face's outline. A ray has no such overshoot.
        const HullGeometry::Face& face = hull.faces[size_t(enterFace)];
        if (r <= 0 || InsideLoop(hull, face, o + d * tEnter - face.normal * r))
            return SweepHit{tEnter, face.normal};
    }
    if (r <= 0) return SweepHit{0.0f, NearestOnHull(hull, o).normal};
    // No face was touched squarely, so the first contact is on an edge; their rounded ends cover
    // the corners.
    std::optional<SweepHit> best;
    for (const auto& [a, b] : hull.edges)
        best = Nearer(best, SweepSegment(hull.vertices[size_t(a)], hull.vertices[size_t(b)], r, o,
                                         d, best ? best->t : maxT));
    return best;
}

// Works from both sides: the normal used for the hit is the one facing the start.
std::optional<SweepHit> SweepTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 o, Vec3 d, float r, float maxT) {
    const Vec3 cr = glm::cross(b - a, c - a);
    const float area2 = glm::length(cr);
    // A triangle without area has no usable normal and is treated as its three edges.
    if (area2 > kTiny) {
        const Vec3 n = cr / area2;
        const float dist = glm::dot(o - a, n);
        const Vec3 nn = dist >= 0 ? n : -n;
        const float away = std::fabs(dist);
        const float dn = glm::dot(d, nn);
        if (away > r) {
            if (dn >= 0) return std::nullopt;
            // From 2 units away with r = 0.5, a head-on path touches the plane at t = 1.5.
            const float t = (away - r) / -dn;
            // The triangle lies in the plane, so its edges cannot be met before the plane is.
            if (t > maxT) return std::nullopt;
            if (InsideTriangle(o + d * t - nn * r, a, b, c, n)) return SweepHit{t, nn};
        }
    }
    // A ray has no width to catch an edge with. One that starts on the plane also ends here
    // without a hit.
    if (r <= 0) return std::nullopt;
    std::optional<SweepHit> best = SweepSegment(a, b, r, o, d, maxT);
    best = Nearer(best, SweepSegment(b, c, r, o, d, best ? best->t : maxT));
    best = Nearer(best, SweepSegment(c, a, r, o, d, best ? best->t : maxT));
    return best;
}

SurfacePoint NearestOnSphere(float radius, Vec3 p) {
    const float len = glm::length(p);
    // At the centre all directions are equally near, so up is picked to keep the normal at unit
    // length.
    const Vec3 n = len > kTiny ? p / len : Vec3(0, 1, 0);
    return {len - radius, n, n * radius};
}

SurfacePoint NearestOnBox(Vec3 h, Vec3 p) {
    const Vec3 q = glm::abs(p) - h;
    if (q.x <= 0 && q.y <= 0 && q.z <= 0) {
        // Inside, the axis with the least negative value has the nearest face. For half extents of
        // 1 and p = (0.8, 0, 0) that is x, with distance -0.2 and surface point (1, 0, 0).
        const int axis = q.x >= q.y && q.x >= q.z ? 0 : q.y >= q.z ? 1 : 2;
        const float sign = p[axis] >= 0 ? 1.0f : -1.0f;
        Vec3 n(0.0f), point = p;
        n[axis] = sign;
        point[axis] = sign * h[axis];
        return {q[axis], n, point};
    }
    const Vec3 c = glm::clamp(p, -h, h);
    const Vec3 diff = p - c;
    const float dist = glm::length(diff);
    return {dist, SafeNormal(diff, Vec3(0, 1, 0)), c};
}

SurfacePoint NearestOnCapsule(float radius, float halfSegment, Vec3 p) {
    const Vec3 s(0, std::clamp(p.y, -halfSegment, halfSegment), 0);
    const Vec3 diff = p - s;
    const float len = glm::length(diff);
    // On the axis itself x is picked, which is at right angles to the segment and so points at a
    // true side of the capsule.
    const Vec3 n = SafeNormal(diff, Vec3(1, 0, 0));
    return {len - radius, n, s + n * radius};
}

SurfacePoint NearestOnCylinder(float radius, float halfHeight, Vec3 p) {
    const float rad = std::sqrt(p.x * p.x + p.z * p.z);
    const Vec3 u = rad > kTiny ? Vec3(p.x / rad, 0, p.z / rad) : Vec3(1, 0, 0);
    const float dr = rad - radius, dy = std::fabs(p.y) - halfHeight;
    const float sy = p.y >= 0 ? 1.0f : -1.0f;
    if (dr <= 0 && dy <= 0) {
        // Both values are negative or zero here, so the larger one belongs to the nearer surface.
        if (dr > dy) return {dr, u, p - u * dr};
        return {dy, Vec3(0, sy, 0), Vec3(p.x, sy * halfHeight, p.z)};
    }
    // Limiting the radius and the height separately covers side, cap and rim in one step.
    const Vec3 c = u * std::min(rad, radius) + Vec3(0, std::clamp(p.y, -halfHeight, halfHeight), 0);
    const Vec3 diff = p - c;
    return {glm::length(diff), SafeNormal(diff, u), c};
}

SurfacePoint NearestOnHull(const HullGeometry& hull, Vec3 p) {
    if (hull.faces.empty()) return {kInf, Vec3(0, 1, 0), p};
    size_t deepest = 0;
    float most = -kInf;
    for (size_t f = 0; f < hull.faces.size(); ++f) {
        const float s = glm::dot(hull.faces[f].normal, p) - hull.faces[f].offset;
        if (s > most) {
            most = s;
            deepest = f;
        }
        // Outside a face and over its inside: that face holds the nearest point.
        if (s > 0 && InsideLoop(hull, hull.faces[f], p - hull.faces[f].normal * s))
            return {s, hull.faces[f].normal, p - hull.faces[f].normal * s};
    }
    // Behind all planes means inside, and the face with the largest value is the nearest.
    if (most <= 0) {
        const Vec3 n = hull.faces[deepest].normal;
        return {most, n, p - n * most};
    }
    // Outside but over no face, so the nearest point is on an edge or at one of its ends.
    SurfacePoint best{kInf, Vec3(0, 1, 0), p};
    for (const auto& [a, b] : hull.edges) {
        const Vec3 c = NearestOnSegment(hull.vertices[size_t(a)], hull.vertices[size_t(b)], p);
        const float dist = glm::length(p - c);
        if (dist < best.distance) best = {dist, SafeNormal(p - c, hull.faces[deepest].normal), c};
    }
    return best;
}

SurfacePoint NearestOnTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 p) {
    const Vec3 q = NearestOnTrianglePoint(p, a, b, c);
    const Vec3 diff = p - q;
    const float dist = glm::length(diff);
    const Vec3 face = SafeNormal(glm::cross(b - a, c - a), Vec3(0, 1, 0));
    // The distance is not signed, since a triangle has no inside. On the surface the normal
    // follows the winding; NearestFacing turns it where the direction of travel matters.
    return {dist, dist > 1e-7f ? diff / dist : face, q};
}

std::optional<SweepHit> SweepPrim(const CastPrim& prim, Vec3 o, Vec3 d, float r, float maxT) {
    switch (prim.kind) {
        case PrimKind::Box:
            return SweepBox(prim.halfExtents, o, d, r, maxT);
        case PrimKind::Sphere:
            return SweepSphere(prim.radius, o, d, r, maxT);
        case PrimKind::Capsule:
            return SweepCapsule(prim.radius, prim.halfHeight, o, d, r, maxT);
        case PrimKind::Cylinder:
            return SweepCylinder(prim.radius, prim.halfHeight, o, d, r, maxT);
        case PrimKind::Hull:
            // The hull pointer is followed unchecked, so a hull prim must have its geometry set.
            return SweepHull(*prim.hull, o, d, r, maxT);
        case PrimKind::Mesh:
            break;
    }
    return std::nullopt;
}

SurfacePoint NearestOnPrim(const CastPrim& prim, Vec3 p) {
    switch (prim.kind) {
        case PrimKind::Box:
            return NearestOnBox(prim.halfExtents, p);
        case PrimKind::Sphere:
            return NearestOnSphere(prim.radius, p);
        case PrimKind::Capsule:
            return NearestOnCapsule(prim.radius, prim.halfHeight, p);
        case PrimKind::Cylinder:
            return NearestOnCylinder(prim.radius, prim.halfHeight, p);
        case PrimKind::Hull:
            return NearestOnHull(*prim.hull, p);
        case PrimKind::Mesh:
            break;
    }
    // Infinitely far, so a mesh passed here by mistake touches nothing.
    return {std::numeric_limits<float>::infinity(), Vec3(0, 1, 0), p};
}

// Radius of a ball around the prim's own origin that holds all of it, or -1 when there is none to
// give. Culling depends on it not being too small, or real hits would be skipped.
float BoundOf(const CastPrim& prim) {
    switch (prim.kind) {
        case PrimKind::Box:
            return glm::length(prim.halfExtents);
        case PrimKind::Sphere:
            return prim.radius;
        case PrimKind::Capsule:
            // For a capsule, halfHeight is half the segment between the cap centres, so the cap's
            // radius is added on top.
            return prim.radius + prim.halfHeight;
        case PrimKind::Cylinder:
            return std::sqrt(prim.radius * prim.radius + prim.halfHeight * prim.halfHeight);
        case PrimKind::Hull: {
            if (!prim.hull) return -1;
            float far2 = 0;
            // Compares squared lengths so that one square root at the end is enough.
            for (const Vec3& v : prim.hull->vertices) far2 = std::max(far2, glm::dot(v, v));
            return std::sqrt(far2);
        }
        case PrimKind::Mesh:
            return -1;
    }
    return -1;
}

}  // namespace engine::physics_internal
