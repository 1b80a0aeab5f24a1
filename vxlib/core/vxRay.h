#pragma once

#include "vxlib/core/vxVector.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

// Axis of the component of largest magnitude; ties go to the lower axis (x before y before z).
// Every ray, and every piece of code that picks a ray's main axis, goes through this.
int32_t vxDominantAxis(vxVector const& v);

// True only when the segment from a to b passes clear of the box from lo to hi by more than the
// rounding of this test and of any exact test of the same segment against what lies inside the box;
// false for an empty box and wherever a number is not finite. A cheap way to turn a segment away
// before it is set up as a ray.
inline bool vxSegmentClearOfBox(vxVector const& a, vxVector const& b, vxVector const& lo, vxVector const& hi)
{
    // Separating axes without a division: the box's three, and each across the segment and an axis.
    vxVector const c = (lo + hi) * 0.5;
    vxVector const h = (hi - lo) * 0.5;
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

// The segment from origin (t = 0) to origin + direction (t = 1), with the derived forms of its
// direction that the intersection code needs precomputed.
class vxRay
{
public:
    vxVector origin;
    vxVector direction;
    vxVector invDirection;
    vxVector unitDirection;
    int32_t dominantAxis;
    vxVector scaledDirection;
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
    Shear const& TriangleShear() const { return shearReady ? shear : MakeShear(); }

    vxRay(vxVector const& from = vxVector(0, 0, 0), vxVector const& to = vxVector(0, 0, 1),
          uint32_t rayId = 0);

    void Set(vxVector const& from, vxVector const& to, uint32_t rayId);
    // Replaces the direction and recomputes what derives from it; origin and id stay.
    void SetDirection(vxVector const& newDirection);
    // Shortens (or lengthens) the ray so that it ends at end, as after an accepted hit.
    void EndAt(vxVector const& end) { SetDirection(end - origin); }

    vxVector End() const { return origin + direction; }
    double InvLengthSq() const { return invLengthSq < 0 ? MakeInvLengthSq() : invLengthSq; }

    std::string ToString() const;

private:
    Shear const& MakeShear() const;
    double MakeInvLengthSq() const;

    mutable Shear shear{};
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
