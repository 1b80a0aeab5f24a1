#pragma once

#include "vxlib/core/vxVector.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#ifdef __AVX2__
#include "vxlib/core/vxVectorLanes.h"

#include <immintrin.h>
#endif

// Axis of the component of largest magnitude; ties go to the lower axis (x before y before z).
// Every ray, and every piece of code that picks a ray's main axis, goes through this.
int32_t vxDominantAxis(vxVector const& v);

// A box as the tests below take it: its centre, its half extents and the centre's magnitudes, lanes x,
// y and z of four (the fourth zero), each made from the corners by the operations the tests make. For
// a box that many segments are put to, which then skip making them.
struct alignas(32) vxBoxHalves
{
    double centre[4] = {};
    double half[4] = {};
    double centreMagnitude[4] = {};
    // Every half extent is at least zero: false for an empty box and for corners that are not numbers.
    bool usable = false;

    static vxBoxHalves Of(vxVector const& lo, vxVector const& hi)
    {
        vxVector const c = (lo + hi) * 0.5;
        vxVector const h = (hi - lo) * 0.5;
        vxBoxHalves box;
        box.centre[0] = c.x, box.centre[1] = c.y, box.centre[2] = c.z;
        box.half[0] = h.x, box.half[1] = h.y, box.half[2] = h.z;
        box.centreMagnitude[0] = std::fabs(c.x), box.centreMagnitude[1] = std::fabs(c.y);
        box.centreMagnitude[2] = std::fabs(c.z);
        box.usable = h.x >= 0.0 && h.y >= 0.0 && h.z >= 0.0;
        return box;
    }
};

// vxSegmentClearOfBox one axis at a time, on any processor, from the box's centre c and half extents
// h; the forms give the same answer everywhere.
inline bool vxSegmentClearOfHalvesPlain(vxVector const& a, vxVector const& b, vxVector const& c,
                                        vxVector const& h)
{
    // Separating axes without a division: the box's three, and each across the segment and an axis.
    vxVector const m = (a + b) * 0.5 - c;
    vxVector const e = (b - a) * 0.5;
    vxVector const ae(std::fabs(e.x), std::fabs(e.y), std::fabs(e.z));
    // At least every coordinate above. Written so that a NaN anywhere keeps the segment; the bound keeps
    // the products below finite.
    double const sx = std::fabs(c.x) + std::fabs(m.x) + ae.x + h.x;
    double const sy = std::fabs(c.y) + std::fabs(m.y) + ae.y + h.y;
    double const sz = std::fabs(c.z) + std::fabs(m.z) + ae.z + h.z;
    if (!(sx <= 1e150 && sy <= 1e150 && sz <= 1e150) || !(h.x >= 0.0 && h.y >= 0.0 && h.z >= 0.0))
        return false;
    double const scale = sx > sy ? (sx > sz ? sx : sz) : (sy > sz ? sy : sz);
    // Ten thousand times the rounding of the sums above and of any test in numbers of this size.
    double const slack = 1e-12 * scale;
    if (std::fabs(m.x) > h.x + ae.x + slack || std::fabs(m.y) > h.y + ae.y + slack ||
        std::fabs(m.z) > h.z + ae.z + slack)
        return true;
    // The products' rounding scales with the two components they take; so does the slack.
    return std::fabs(m.y * e.z - m.z * e.y) > h.y * ae.z + h.z * ae.y + slack * (ae.y + ae.z) ||
           std::fabs(m.z * e.x - m.x * e.z) > h.z * ae.x + h.x * ae.z + slack * (ae.z + ae.x) ||
           std::fabs(m.x * e.y - m.y * e.x) > h.x * ae.y + h.y * ae.x + slack * (ae.x + ae.y);
}

inline bool vxSegmentClearOfBoxPlain(vxVector const& a, vxVector const& b, vxVector const& lo,
                                     vxVector const& hi)
{
    return vxSegmentClearOfHalvesPlain(a, b, (lo + hi) * 0.5, (hi - lo) * 0.5);
}

#ifdef __AVX2__
// The plain form's numbers, x, y and z in three lanes, each made by the same operations in the same
// order; the fourth lane holds zeros and is never read. From the box's lanes on, for a box whose half
// extents are all at least zero.
[[gnu::always_inline]] inline bool vxSegmentClearOfHalvesLanes(__m256d va, __m256d vb, __m256d c, __m256d h,
                                                               __m256d ac)
{
    __m256d const half = _mm256_set1_pd(0.5);
    __m256d const sign = _mm256_set1_pd(-0.0);
    __m256d const m = _mm256_sub_pd(_mm256_mul_pd(_mm256_add_pd(va, vb), half), c);
    __m256d const e = _mm256_mul_pd(_mm256_sub_pd(vb, va), half);
    __m256d const ae = _mm256_andnot_pd(sign, e);
    __m256d const am = _mm256_andnot_pd(sign, m);
    __m256d const sums = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(ac, am), ae), h);
    if ((_mm256_movemask_pd(_mm256_cmp_pd(sums, _mm256_set1_pd(1e150), _CMP_LE_OQ)) & 7) != 7)
        return false;
    // Each lane is finite and not negative here, so the largest is the plain form's choice.
    __m256d const swapped = _mm256_permute4x64_pd(sums, 0b11'00'10'01);
    __m256d const most =
        _mm256_max_pd(_mm256_max_pd(sums, swapped), _mm256_permute4x64_pd(sums, 0b11'01'00'10));
    __m256d const slack = _mm256_mul_pd(_mm256_set1_pd(1e-12), most);
    // Most segments that are clear pass beside the box along an axis: they skip the products.
    __m256d const axes = _mm256_cmp_pd(am, _mm256_add_pd(_mm256_add_pd(h, ae), slack), _CMP_GT_OQ);
    if ((_mm256_movemask_pd(axes) & 7) != 0)
        return true;
    // Lane k takes the two axes after k in turn (y and z for x, z and x for y, x and y for z).
    constexpr int kNext = 0b11'00'10'01;
    constexpr int kAfterNext = 0b11'01'00'10;
    __m256d const m1 = _mm256_permute4x64_pd(m, kNext);
    __m256d const m2 = _mm256_permute4x64_pd(m, kAfterNext);
    __m256d const e1 = _mm256_permute4x64_pd(e, kNext);
    __m256d const e2 = _mm256_permute4x64_pd(e, kAfterNext);
    __m256d const h1 = _mm256_permute4x64_pd(h, kNext);
    __m256d const h2 = _mm256_permute4x64_pd(h, kAfterNext);
    __m256d const ae1 = _mm256_permute4x64_pd(ae, kNext);
    __m256d const ae2 = _mm256_permute4x64_pd(ae, kAfterNext);
    __m256d const across =
        _mm256_andnot_pd(sign, _mm256_sub_pd(_mm256_mul_pd(m1, e2), _mm256_mul_pd(m2, e1)));
    __m256d const reach = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(h1, ae2), _mm256_mul_pd(h2, ae1)),
                                        _mm256_mul_pd(slack, _mm256_add_pd(ae1, ae2)));
    __m256d const crossing = _mm256_cmp_pd(across, reach, _CMP_GT_OQ);
    return (_mm256_movemask_pd(crossing) & 7) != 0;
}
#endif

// True only when the segment from a to b passes clear of the box from lo to hi by more than the
// rounding of this test and of any exact test of the same segment against what lies inside the box;
// false for an empty box and wherever a number is not finite. A cheap way to turn a segment away
// before it is set up as a ray.
inline bool vxSegmentClearOfBox(vxVector const& a, vxVector const& b, vxVector const& lo, vxVector const& hi)
{
#ifdef __AVX2__
    __m256d const half = _mm256_set1_pd(0.5);
    __m256d const vlo = vxLoadThree(lo);
    __m256d const vhi = vxLoadThree(hi);
    __m256d const c = _mm256_mul_pd(_mm256_add_pd(vlo, vhi), half);
    __m256d const h = _mm256_mul_pd(_mm256_sub_pd(vhi, vlo), half);
    if ((_mm256_movemask_pd(_mm256_cmp_pd(h, _mm256_setzero_pd(), _CMP_GE_OQ)) & 7) != 7)
        return false;
    return vxSegmentClearOfHalvesLanes(vxLoadThree(a), vxLoadThree(b), c, h,
                                       _mm256_andnot_pd(_mm256_set1_pd(-0.0), c));
#else
    return vxSegmentClearOfBoxPlain(a, b, lo, hi);
#endif
}

// The same for a box made into halves once.
inline bool vxSegmentClearOfBox(vxVector const& a, vxVector const& b, vxBoxHalves const& box)
{
    if (!box.usable)
        return false;
#ifdef __AVX2__
    return vxSegmentClearOfHalvesLanes(vxLoadThree(a), vxLoadThree(b), _mm256_load_pd(box.centre),
                                       _mm256_load_pd(box.half), _mm256_load_pd(box.centreMagnitude));
#else
    return vxSegmentClearOfHalvesPlain(a, b, vxVector(box.centre), vxVector(box.half));
#endif
}

#ifdef __AVX2__
// The same for ends in lanes x, y and z, whose fourth lane is not read.
inline bool vxSegmentClearOfBox(__m256d a, __m256d b, vxBoxHalves const& box)
{
    return box.usable &&
           vxSegmentClearOfHalvesLanes(a, b, _mm256_load_pd(box.centre), _mm256_load_pd(box.half),
                                       _mm256_load_pd(box.centreMagnitude));
}
#endif

// The segment from origin (t = 0) to origin + direction (t = 1). The derived forms of its direction
// are made on first use: most rays (shadow rays above all) read few of them, or none, before they
// are set up again.
class vxRay
{
public:
    vxVector origin;
    vxVector direction;
    uint32_t id;
    // Filled on first use by InvLengthSq(); negative while not computed.
    mutable double invLengthSq;

    // The ray's own frame for the watertight triangle test: the axes that become x, y and z and
    // the shear that maps the direction onto z. Made once per direction, on first use.
    struct Shear
    {
        int kx, ky, kz;
        double sx, sy, sz;
        // 2 kz, plus 1 where kx and ky are swapped: one code for each of the six frames.
        int frame;
        // False for a direction with no usable main component: such a ray meets no triangle.
        bool usable;
    };
    Shear const& TriangleShear() const { return shearReady ? shear.value : MakeShear(); }
    // The shear as TriangleShear made it, for a caller that knows it is made for the direction as
    // it stands.
    Shear const& MadeShear() const
    {
        assert(shearReady);
        return shear.value;
    }

    // Inline: every traced ray, and every ray carried into a group's space, is made this way.
    vxRay(vxVector const& from = vxVector(0, 0, 0), vxVector const& to = vxVector(0, 0, 1),
          uint32_t rayId = 0)
    {
        Set(from, to, rayId);
    }

    void Set(vxVector const& from, vxVector const& to, uint32_t rayId)
    {
        origin = from;
        id = rayId;
        SetDirection(to - from);
    }
    // Replaces the direction and forgets what derives from it; origin and id stay.
    void SetDirection(vxVector const& newDirection)
    {
        direction = newDirection;
        invLengthSq = -1.0;
        inverseReady = false;
        unitReady = false;
        shearReady = false;
    }
    // Shortens (or lengthens) the ray so that it ends at end, as after an accepted hit.
    void EndAt(vxVector const& end) { SetDirection(end - origin); }

    vxVector End() const { return origin + direction; }
    double InvLengthSq() const { return invLengthSq < 0 ? MakeInvLengthSq() : invLengthSq; }
    // The direction's componentwise inverse, as vxVector::Inverse guards it.
    vxVector const& InvDirection() const
    {
        if (!inverseReady)
        {
            inverse.value = direction.Inverse();
            inverseReady = true;
        }
        return inverse.value;
    }
    vxVector const& UnitDirection() const
    {
        if (!unitReady)
        {
            unit.value = direction.Normalized();
            unitReady = true;
        }
        return unit.value;
    }
    int32_t DominantAxis() const { return vxDominantAxis(direction); }
    // The direction over its dominant component, which becomes exactly 1.
    vxVector ScaledDirection() const;

    std::string ToString() const;

private:
    // Here: a row's search asks it of every new ray, which paid some nine instructions for the call.
    Shear const& MakeShear() const
    {
        double const dir[3] = {direction.x, direction.y, direction.z};
        Shear& made = shear.value;
        int kz = std::fabs(dir[1]) > std::fabs(dir[0]) ? 1 : 0;
        if (std::fabs(dir[2]) > std::fabs(dir[kz]))
            kz = 2;
        made.usable = dir[kz] != 0.0 && std::isfinite(dir[kz]);
        int kx = kz == 2 ? 0 : kz + 1;
        int ky = kx == 2 ? 0 : kx + 1;
        // Swapping keeps the winding, so that a piece facing the ray keeps the sign of its edge
        // functions.
        if (dir[kz] < 0.0)
            std::swap(kx, ky);
        made.kx = kx;
        made.ky = ky;
        made.kz = kz;
        made.frame = kz * 2 + (kx == (kz == 2 ? 0 : kz + 1) ? 0 : 1);
        if (made.usable)
        {
            made.sx = dir[kx] / dir[kz];
            made.sy = dir[ky] / dir[kz];
            made.sz = 1.0 / dir[kz];
        }
        else // Every field of a made shear is set.
            made.sx = made.sy = made.sz = 0.0;
        shearReady = true;
        return made;
    }
    // Here: a walk's search of a row asks it of each new ray, and the call cost more than the work.
    double MakeInvLengthSq() const
    {
        double const lengthSq = direction.LengthSq();
        invLengthSq = lengthSq > 1e-12 ? 1.0 / lengthSq : 1e12;
        return invLengthSq;
    }

    // Left unset until made, and read only once their flags say they are: clearing them cost every new
    // ray (a shadow ray above all) some eight stores. In unions, whose copy copies their bytes as they
    // stand.
    template <class T> union Unset
    {
        Unset() {}
        T value;
    };
    mutable Unset<vxVector> inverse;
    mutable Unset<vxVector> unit;
    mutable Unset<Shear> shear;
    mutable bool inverseReady = false;
    mutable bool unitReady = false;
    mutable bool shearReady = false;
};

inline void PrintTo(vxRay const& ray, std::ostream* os)
{
    *os << ray.ToString();
}

// One ray counter per thread slot; slot i starts at i * 65536 + 1 so that the threads number their
// rays from separate ranges.
class vxRayIdentities
{
public:
    // Must equal vxMaxThreads().
    static constexpr int kSlotCount = 256;

    // constexpr so that the global instance is ready before any other static initialiser runs.
    constexpr vxRayIdentities() : counters()
    {
        for (int i = 0; i < kSlotCount; ++i)
            counters[i].value = uint32_t(i) * 65536u + 1u;
    }

    uint32_t& operator[](int slot)
    {
        assert(slot >= 0 && slot < kSlotCount);
        return counters[slot].value;
    }
    uint32_t operator[](int slot) const
    {
        assert(slot >= 0 && slot < kSlotCount);
        return counters[slot].value;
    }

private:
    // A cache line each: every traced ray bumps its thread's counter.
    struct alignas(64) Counter
    {
        uint32_t value = 0;
    };
    Counter counters[kSlotCount];
};

// Each counter is touched only by the thread that owns the slot, so no lock guards it.
extern vxRayIdentities vxRayId;
