#pragma once

#include "vxlib/core/vxVector.h"

#include <cassert>
#include <cstdint>
#include <ostream>
#include <string>

// Axis of the component of largest magnitude; ties go to the lower axis (x before y before z).
// Every ray, and every piece of code that picks a ray's main axis, goes through this.
int32_t vxDominantAxis(vxVector const& v);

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
