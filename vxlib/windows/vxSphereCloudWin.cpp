/*
 * Traces rays through spheres for a rendering experiment and offers random direction sampling for
 * its bounces. vxBuildExperimentCloud grows one process-wide cloud of spheres and then a hierarchy
 * over it, both shared by the render threads. vxExperimentPrimary makes sure the build is done and
 * starts a path; vxExperimentTrace finds the nearest hit, and vxExperimentShade sends out bounces
 * that come back to vxExperimentTrace. A separate test scene is intersected directly, without the
 * hierarchy. The sphere tests here all rest on SegmentHit, which accepts a surface just where the
 * segment enters it.
 */
#include "vxlib/windows/vxSphereCloudWin.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>
#include <numbers>

namespace
{
constexpr long kCloudSize = 10000;
constexpr double kCloudRadius = 30.0;
constexpr int kFlakeDepth = 8;
// A unit normal rejects at most about one random vector in twenty, so this many draws fail only for a
// normal that admits no frame at all (zero, not finite, or far too short).
constexpr int kFrameDraws = 64;

// The process-wide experiment. The mutex guards the build and the generator; the cloud and the hierarchy
// are written only by the build and only read once built is set.
struct Experiment
{
    std::mutex mutex;
    std::unique_ptr<vxMersenneTwister> rand;
    vxSphereCloud cloud;
    vxBIH hierarchy;
    std::atomic<bool> built{false};
};

// A function-local static is constructed on first use, and the language makes that construction
// happen once even when several threads arrive together.
Experiment& TheExperiment()
{
    static Experiment experiment;
    return experiment;
}

double Uniform(vxMersenneTwister& rand)
{
    // A 32-bit draw with every bit set gives exactly 1, so both ends of the range from 0 to 1 can
    // occur.
    return double(rand.genrand()) / 4294967295.0;
}

vxVector Negated(vxVector const& v)
{
    return vxVector(-v.x, -v.y, -v.z);
}

// Plain arithmetic up to the discriminant: the cloud's build runs this fifty million times.
bool SegmentHit(double const* sphere, vxVector const& start, vxVector const& end, vxVector& hitOut,
                vxVector& normalOut)
{
    // The outputs are written just before returning true, and callers rely on a miss leaving an
    // earlier hit intact. Comparisons are phrased as !(x > 0) so that a NaN also counts as a miss.
    double const radius = sphere[3];
    if (!(radius > 0))
        return false;
    double const dx = end.x - start.x;
    double const dy = end.y - start.y;
    double const dz = end.z - start.z;
    double const ax = start.x - sphere[0];
    double const ay = start.y - sphere[1];
    double const az = start.z - sphere[2];
    // Solves a*t*t + b*t + c = 0 for the fraction t along the segment. From (0,0,-10) to (0,0,10)
    // with radius 5 at the origin, a = 400, b = -400 and c = 75, so t is 0.25 or 0.75 and the
    // entry point is (0,0,-5).
    double const a = dx * dx + dy * dy + dz * dz;
    double const b = 2.0 * (dx * ax + dy * ay + dz * az);
    double const c = ax * ax + ay * ay + az * az - radius * radius;
    double const discriminant = b * b - 4.0 * a * c;
    // Also refuses a zero-length segment, whose discriminant is zero.
    if (!(discriminant > 0))
        return false;
    double const root = std::sqrt(discriminant);
    double const t1 = (-b - root) / (2.0 * a);
    double const t2 = (-b + root) / (2.0 * a);
    double const tMin = std::min(t1, t2);
    double const tMax = std::max(t1, t2);
    if (!(tMin <= 1.0 && tMax >= 0.0))
        return false;
    vxVector const d(dx, dy, dz);
    vxVector const centre(sphere[0], sphere[1], sphere[2]);
    // The nearer crossing is used unless it lies at or behind the start, in which case the farther
    // one is tried.
    vxVector point = start + d * tMin;
    if (!(d.Dot(point - start) > 0))
        point = start + d * tMax;
    // The segment must run against the outward normal at the point. A start inside the sphere has
    // just an exit ahead of it, so it yields no hit.
    if (!(d.Dot(point - centre) < 0))
        return false;
    hitOut = point;
    normalOut =
        vxVector((point.x - centre.x) / radius, (point.y - centre.y) / radius, (point.z - centre.z) / radius);
    return true;
}

bool SegmentHit(vxVector const& centre, double radius, vxVector const& start, vxVector const& end,
                vxVector& hitOut, vxVector& normalOut)
{
    double const sphere[vxSphereCloud::kRecordDoubles] = {centre.x, centre.y, centre.z, radius};
    return SegmentHit(sphere, start, end, hitOut, normalOut);
}

// A segment starting inside the ball meets it too: the plain test would miss it, and with it the whole
// flake seen from within its bounds.
bool SegmentMeetsBall(vxVector const& centre, double radius, vxVector const& start, vxVector const& end)
{
    if ((start - centre).LengthSq() <= radius * radius)
        return true;
    vxVector hit;
    vxVector normal;
    return SegmentHit(centre, radius, start, end, hit, normal);
}

// end moves to every accepted hit.
bool FlakeHit(vxVector const& start, vxVector& end, vxVector const& centre, double radius, vxVector& hitOut,
              vxVector& normalOut, int depth)
{
    // Bounds at twice the radius hold the whole subtree: children sit 4/3 of the radius away with
    // a third of its size, and 4/3 + 2/3 = 2. For radius 3000 that is 4000 + 2000 = 6000. Changing
    // either ratio means changing the bounds. A leaf is a single sphere, so it skips this test.
    bool const leaf = depth >= kFlakeDepth;
    if (!leaf && !SegmentMeetsBall(centre, 2.0 * radius, start, end))
        return false;
    bool found = false;
    if (SegmentHit(centre, radius, start, end, hitOut, normalOut))
    {
        found = true;
        // Shortening the segment means that later spheres replace the hit only if they are no
        // farther away, and that subtrees wholly beyond it are pruned by their bounds.
        end = hitOut;
    }
    if (leaf)
        return found;
    static vxVector const directions[6] = {vxVector(1, 0, 0),  vxVector(-1, 0, 0), vxVector(0, 1, 0),
                                           vxVector(0, -1, 0), vxVector(0, 0, 1),  vxVector(0, 0, -1)};
    double const offset = 4.0 * radius / 3.0;
    for (vxVector const& direction : directions)
        if (FlakeHit(start, end, centre + direction * offset, radius / 3.0, hitOut, normalOut, depth + 1))
            found = true;
    return found;
}

// First axis: the cross product of the normal with a random vector, redrawn while too short to trust.
bool RandomFrame(vxRenderState& state, vxVector const& normal, vxVector& first, vxVector& second)
{
    for (int draw = 0; draw < kFrameDraws; ++draw)
    {
        double const x = state.RandDouble();
        double const y = state.RandDouble();
        double const z = state.RandDouble();
        vxVector const across = normal.Cross(vxVector(x, y, z));
        if (across.LengthSq() >= 0.01)
        {
            first = across.Normalized();
            // Needs no normalising when normal has unit length, because first is a unit vector
            // perpendicular to it.
            second = first.Cross(normal);
            return true;
        }
    }
    return false;
}

// Cosine-weighted about the normal, the part across it scaled by spread.
bool CosineDirection(vxRenderState& state, vxVector const& normal, double spread, vxVector& direction)
{
    double const phi = 2.0 * std::numbers::pi * state.RandDouble();
    // The square root spreads points evenly over a disc, and lifting them onto the hemisphere
    // gives the cosine weighting. A draw of 0.36 gives rho 0.6 and height 0.8. With spread 0.5 the
    // part across becomes 0.3 but the height stays 0.8, so the result has unit length only when
    // spread is 1.
    double const rho = std::sqrt(state.RandDouble());
    vxVector first;
    vxVector second;
    if (!RandomFrame(state, normal, first, second))
        return false;
    direction = first * (rho * std::cos(phi) * spread) + second * (rho * std::sin(phi) * spread) +
                normal * std::sqrt(std::max(0.0, 1.0 - rho * rho));
    return true;
}

vxFCol LitByNormal(vxVector const& n, float scale)
{
    // Maps a component from -1..1 to 0..scale: with scale 30, -1 gives 0, 0 gives 15 and 1 gives
    // 30.
    auto const lit = [scale](double c) { return float(std::max(0.0, c * 0.5 + 0.5) * scale); };
    return vxFCol(lit(n.x), lit(n.y), lit(n.z));
}
} // namespace

int vxSphereCloud::NumItems() const
{
    // The conversion cannot overflow, since Allocate caps the capacity at INT_MAX and Add never
    // goes past the capacity.
    return int(count);
}

vxBoundingBox vxSphereCloud::ItemBoundingBox(int item) const
{
    vxVector const c = Centre(item);
    double const r = Radius(item);
    return vxBoundingBox(vxVector(c.x - r, c.y - r, c.z - r), vxVector(c.x + r, c.y + r, c.z + r));
}

double vxSphereCloud::ItemCentre(int item, int axis) const
{
    // The axis indexes the record directly, so it must be 0, 1 or 2; index 3 is the radius.
    return Sphere(item)[axis];
}

double vxSphereCloud::ItemMin(int item, int axis) const
{
    return Sphere(item)[axis] - Radius(item);
}

double vxSphereCloud::ItemMax(int item, int axis) const
{
    return Sphere(item)[axis] + Radius(item);
}

bool vxSphereCloud::IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState*) const
{
    vxVector point;
    vxVector normal;
    // The ray is a finite segment: direction carries its full length, so origin + direction is its
    // far end.
    if (!SegmentHit(Sphere(item), ray.origin, ray.origin + ray.direction, point, normal))
        return false;
    hit.point = point;
    hit.normal = normal;
    ray.EndAt(point);
    return true;
}

// Discards the spheres held so far. A negative n is treated as 0, and capacity is set last, so a
// failed allocation leaves an empty cloud.
void vxSphereCloud::Allocate(long n)
{
    n = std::clamp<long>(n, 0, INT_MAX);
    spheres.reset();
    capacity = 0;
    count = 0;
    if (n == 0)
        return;
    spheres = std::make_unique<double[]>(std::size_t(n) * kRecordDoubles);
    for (long i = 0; i < n; ++i)
        spheres[std::size_t(i) * kRecordDoubles + 3] = 1.0;
    capacity = n;
}

// Returns 1 when the sphere was stored and 0 when the cloud is full; it never grows the storage.
long vxSphereCloud::Add(vxVector const& centre, double radius)
{
    if (count >= capacity)
        return 0;
    double* record = spheres.get() + count * kRecordDoubles;
    record[0] = centre.x;
    record[1] = centre.y;
    record[2] = centre.z;
    record[3] = radius;
    ++count;
    return 1;
}

vxVector vxSphereCloud::Centre(long i) const
{
    double const* record = Sphere(i);
    return vxVector(record[0], record[1], record[2]);
}

// Takes just the origin from the ray. The segment ends at end, whatever the ray's own direction
// says.
bool vxSphereSegmentHit(double const* sphere, vxRay const& ray, vxVector const& end, vxVector& hitOut,
                        vxVector& normalOut)
{
    return SegmentHit(sphere, ray.origin, end, hitOut, normalOut);
}

bool vxSphereCloudHitAll(vxSphereCloud const& cloud, vxVector const& start, vxVector const& end,
                         vxVector& hitOut, vxVector& normalOut)
{
    // On a miss the caller gets these values: the far end, and a normal facing back along the
    // segment.
    hitOut = end;
    normalOut = Negated((end - start).Normalized());
    bool found = false;
    long const count = cloud.Count();
    for (long i = 0; i < count; ++i)
    {
        // The segment is cut to the nearest hit so far, which lets one pass in any order finish
        // with the closest sphere.
        vxVector const reach = hitOut;
        if (SegmentHit(cloud.Sphere(i), start, reach, hitOut, normalOut))
            found = true;
    }
    return found;
}

bool vxSphereFlakeHit(vxVector const& start, vxVector const& end, vxVector const& centre, double radius,
                      vxVector& hitOut, vxVector& normalOut, int depth)
{
    // FlakeHit moves its end point, so it works on a copy. Starting at depth 1 gives eight levels
    // of spheres.
    vxVector shortened = end;
    return FlakeHit(start, shortened, centre, radius, hitOut, normalOut, depth);
}

void vxBuildExperimentCloud()
{
    Experiment& experiment = TheExperiment();
    // Once the build is done callers leave here without locking. The acquire pairs with the
    // release store at the end, so a thread that sees true also sees the finished cloud and
    // hierarchy.
    if (experiment.built.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> const lock(experiment.mutex);
    // Another thread may have finished the build while this one waited for the lock. The mutex
    // already orders the memory, so relaxed is enough.
    if (experiment.built.load(std::memory_order_relaxed))
        return;
    if (!experiment.rand)
    {
        experiment.rand = std::make_unique<vxMersenneTwister>();
        // The fixed seed makes the sequence of draws repeatable, and with it the layout of the
        // cloud.
        experiment.rand->sgenrand(0);
    }
    vxMersenneTwister& rand = *experiment.rand;
    vxSphereCloud& cloud = experiment.cloud;
    cloud.Allocate(kCloudSize);
    // The first sphere is placed by hand because each later one is aimed at the sphere added
    // before it.
    cloud.Add(vxVector(2000, 0, 2000), kCloudRadius);
    for (long i = 1; i < kCloudSize; ++i)
    {
        vxVector const target = cloud.Centre(i - 1);
        vxVector hit;
        vxVector normal;
        // A segment ending at the centre of the last sphere enters it unless it starts inside it, so a
        // redraw is needed only about once in a few hundred million.
        for (;;)
        {
            // Separate statements fix the order of the draws; as constructor arguments they could
            // be evaluated in any order, which would change the cloud.
            double const ux = Uniform(rand);
            double const uy = Uniform(rand);
            double const uz = Uniform(rand);
            vxVector const start(target.x - (ux - 0.5) * 30000.0, target.y - (uy - 0.5) * 30000.0,
                                 target.z - (uz - 0.5) * 30000.0);
            if (vxSphereCloudHitAll(cloud, start, target, hit, normal))
                break;
        }
        // The struck sphere may be any earlier one that blocks the way to the target. The new
        // centre lies 30 beyond its surface, so the two touch with centres 60 apart.
        cloud.Add(hit + normal * kCloudRadius, kCloudRadius);
    }
    experiment.hierarchy.Build(&cloud);
    experiment.built.store(true, std::memory_order_release);
}

// Does not start the build. Call vxBuildExperimentCloud first, or the cloud may be empty or still
// being written by another thread.
vxSphereCloud const& vxExperimentCloud()
{
    return TheExperiment().cloud;
}

vxFCol vxExperimentTrace(vxRenderState& state, vxRay const& ray, int depth)
{
    Experiment& experiment = TheExperiment();
    vxRay traced = ray;
    vxIntersection hit;
    // These defaults stand when nothing is hit, so a miss is fogged over the full length of the
    // ray.
    hit.point = ray.origin + ray.direction;
    hit.normal = Negated(ray.UnitDirection());
    vxFCol colour(0.0f, 0.0f, 0.0f);
    // Until the build has finished no ray meets the cloud.
    if (experiment.built.load(std::memory_order_acquire) &&
        experiment.hierarchy.IntersectRay(&experiment.cloud, traced, hit, &state))
        colour = vxExperimentShade(state, hit.point, hit.normal, depth);
    // Fog is the sole source of light on this path, since vxExperimentShade just scales what
    // further traces return. A distance of 100000 gives about 0.63, and a bounce of 1e6 that
    // misses gives nearly 1.
    double const fog = 1.0 - std::exp(-(hit.point - ray.origin).Length() / 100000.0);
    return colour + colour.Complement() * fog;
}

// Below depth 2 four bounces are averaged. From there on a single bounce continues with
// probability keep, and dividing by keep makes up on average for the paths that end. There is no
// depth limit: a path ends by a miss, a failed draw or a normal without a frame.
vxFCol vxExperimentShade(vxRenderState& state, vxVector const& hit, vxVector const& normal, int depth)
{
    bool const branching = depth < 2;
    float const keep = branching ? 1.0f : 0.6708204f;
    int const samples = branching ? 4 : 1;
    vxFCol const albedo(0.4f, 0.8f, 0.08f);
    vxFCol sum(0.0f, 0.0f, 0.0f);
    for (int sample = 0; sample < samples; ++sample)
    {
        // A draw of exactly 1 must not end a path that is always continued.
        float const u = float(state.RandDouble());
        if (!branching && !(u < keep))
            continue;
        vxVector direction;
        if (!CosineDirection(state, normal, 1.0, direction))
            continue;
        // Starting 0.1 behind the hit usually puts the origin just inside the struck sphere, where
        // SegmentHit accepts no exit, so the bounce does not strike the sphere it leaves.
        vxRay const bounce(hit - direction * 0.1, hit + direction * 1e6, 0);
        sum += vxExperimentTrace(state, bounce, depth + 1) * albedo * (1.0f / keep);
    }
    // Divides by the number of samples tried, so one that found no direction counts as black.
    if (samples >= 2)
        sum *= 1.0f / float(samples);
    return sum;
}

vxFCol vxExperimentPrimary(vxRenderState& state, vxVector const& from, vxVector const& to)
{
    // The first caller pays for the whole build, and threads arriving meanwhile wait on its lock.
    vxBuildExperimentCloud();
    if (!((to - from).Length() > 1e-6))
        return vxFCol(0.0f, 0.0f, 0.0f);
    return vxExperimentTrace(state, vxRay(from, to, 0), 1);
}

// Keeps the nearest of four objects and colours it by kind. Bounces from shaded surfaces go
// through vxExperimentTrace, so they meet the sphere cloud, if it is built, and not these objects.
vxFCol vxExperimentTestScene(vxRenderState& state, vxVector const& start, vxVector const& end,
                             vxVector& hitOut, vxVector& normalOut, int depth)
{
    enum class Struck
    {
        Nothing,
        Shaded,
        Dim,
        Bright
    };
    vxVector const unit = (end - start).Normalized();
    hitOut = end;
    normalOut = Negated(unit);
    Struck struck = Struck::Nothing;
    vxVector reach = end;
    vxVector point;
    vxVector normal;
    // Each test runs before accept is entered and ends at reach, so an accepted hit is never
    // farther than the previous one.
    auto const accept = [&](bool hit, Struck what)
    {
        if (!hit)
            return;
        hitOut = point;
        normalOut = normal;
        reach = point;
        struck = what;
    };
    // The flake reaches down to 4000 - 2 * 3000 = -2000, which is also the top of the huge ground
    // sphere at -1002000 + 1000000.
    accept(vxSphereFlakeHit(start, reach, vxVector(0, 4000, 0), 3000, point, normal, 1), Struck::Shaded);
    accept(SegmentHit(vxVector(0, -1002000, 0), 1e6, start, reach, point, normal), Struck::Shaded);
    accept(vxSphereFlakeHit(start, reach, vxVector(5000, 5000, -5000), 2500, point, normal, 1), Struck::Dim);
    accept(SegmentHit(vxVector(5000, 5000, 5000), 2500, start, reach, point, normal), Struck::Bright);

    vxFCol colour(0.0f, 0.0f, 0.0f);
    if (struck == Struck::Shaded)
        colour = vxExperimentShade(state, hitOut, normalOut, depth);
    else if (struck == Struck::Dim)
        colour = LitByNormal(normalOut, 30.0f);
    else if (struck == Struck::Bright)
        colour = LitByNormal(normalOut, 100.0f);

    // Directions facing away from the sun give 0, and cubing narrows the glow: a cosine of 0.5
    // leaves 0.125.
    double const sun = std::max(0.0, unit.Dot(vxVector(0.57735, 0.57735, -0.57735)));
    float const sky = float(sun * sun * sun);
    double const fog = 1.0 - std::exp(-(hitOut - start).Length() / 10000.0);
    return colour + (vxFCol(sky) - colour) * fog;
}

vxVector vxSampleHemisphereUniform(vxRenderState& state, vxVector const& normal)
{
    // Equal steps in height cover equal areas of a sphere, so an even draw of z gives even
    // coverage; z = 0.6 goes with rho = 0.8. The zero vector signals that no frame was found.
    double const z = state.RandDouble();
    double const rho = std::sqrt(std::max(0.0, 1.0 - z * z));
    double const phi = 2.0 * std::numbers::pi * state.RandDouble();
    vxVector first;
    vxVector second;
    if (!RandomFrame(state, normal, first, second))
        return vxVector(0, 0, 0);
    return first * (rho * std::cos(phi)) + second * (rho * std::sin(phi)) + normal * z;
}

vxVector vxSampleGlossy(vxRenderState& state, vxVector const& normal, vxVector const& incoming, double spread,
                        double a, double b)
{
    // t blends from the diffuse direction at 0 to the mirror direction at 1. With a and b both 0 a
    // draw of 0.25 gives 0.75; raising b pushes t towards 1. b must not be -1, which would divide
    // by zero.
    double const t = std::pow(1.0 - std::pow(state.RandDouble(), a + 1.0), 1.0 / (b + 1.0));
    vxVector d;
    if (!CosineDirection(state, normal, spread, d))
        return vxVector(0, 0, 0);
    // incoming points away from the surface: with normal (0,0,1), (1,0,1) mirrors to (-1,0,1). The
    // blend below is not normalised.
    vxVector const mirror = normal * (2.0 * normal.Dot(incoming)) - incoming;
    return d + (mirror - d) * t;
}
