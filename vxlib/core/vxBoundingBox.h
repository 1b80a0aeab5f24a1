#pragma once

#include "vxlib/core/vxVector.h"

#include <ostream>
#include <string>

class vxRay;

// Axis-aligned box. Nothing keeps min below max: an inverted box is legal and counts as empty for
// the overlap tests.
class vxBoundingBox
{
public:
    vxVector min;
    vxVector max;

    vxBoundingBox();
    explicit vxBoundingBox(vxVector const& p);
    // Taken as given, not reordered.
    vxBoundingBox(vxVector const& a, vxVector const& b);

    vxBoundingBox& Union(vxBoundingBox const& b);
    vxBoundingBox& Union(vxVector const& p);
    // With keepInverted false an empty result is flattened onto its min rather than left inverted.
    vxBoundingBox& Intersection(vxBoundingBox const& b, bool keepInverted);

    // Clips the ray segment [0, 1] to the box; writes the entry and exit parameters to the pointers
    // that are not null.
    bool IntersectRay(vxRay const& ray, double* tNear, double* tFar) const;
    // Touching faces do not count: the overlap must have a volume.
    bool IntersectBoundingBox(vxBoundingBox const& b) const;
    // Plane n.x + d = 0 against the box of half extents halfSize about the origin; the receiver's own
    // bounds are not used.
    bool IntersectPlane(vxVector const& n, double d, vxVector const& halfSize) const;
    // Touching counts.
    bool IntersectTri(vxVector const tri[3]) const;

    bool operator==(vxBoundingBox const& b) const { return min == b.min && max == b.max; }
    bool operator!=(vxBoundingBox const& b) const { return !(*this == b); }

    std::string ToString() const { return min.ToString() + "-" + max.ToString(); }
};

inline void PrintTo(vxBoundingBox const& box, std::ostream* os)
{
    *os << box.ToString();
}
