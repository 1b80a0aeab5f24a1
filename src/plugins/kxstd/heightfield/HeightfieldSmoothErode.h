#pragma once

#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxHeightfield.h"

// Wears its input down along the local flow in one deterministic pass: every cell is pulled towards
// the lower cells downhill of it within the radius, and never raised.
class HeightfieldSmoothErode : public vxHeightfield
{
public:
    HeightfieldSmoothErode();
    ~HeightfieldSmoothErode() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    // 1 when finished; 0 when stopped, or when the radius or the map is refused (then no map).
    long SmoothErode();

    vxDoubleHint radiusHint;
    // Stored in projects; the node always erodes.
    unsigned char smooth;
    double smoothRadius;
};
