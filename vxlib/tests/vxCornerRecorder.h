#pragma once

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A displacement and surface shader that moves nothing and notes, for every call, the point it was
// given and the triangle corners the state names.
class vxCornerRecorder : public vxShader
{
public:
    struct Call
    {
        vxVector point;
        vxVector corners[3];
    };

    long Displace(vxRenderState& state) override
    {
        displaced.push_back(Of(state.positionInGeometry, state));
        return 1;
    }
    // The corners are noted, but the point made never depends on them.
    uint32_t DisplacementReads() const override { return 0; }
    long Shade(vxRenderState& state) override
    {
        shaded.push_back(Of(state.position, state));
        state.finalColour = vxFCol(0.5f, 0.5f, 0.5f);
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return true; }

    std::vector<Call> displaced;
    std::vector<Call> shaded;

private:
    static Call Of(vxVector const& p, vxRenderState const& state)
    {
        return {p, {state.triCorners[0], state.triCorners[1], state.triCorners[2]}};
    }
};

// Area of the triangle seen from above (y up).
inline double AreaXZ(vxVector const corners[3])
{
    vxVector const& a = corners[0];
    vxVector const& b = corners[1];
    vxVector const& c = corners[2];
    return 0.5 * std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
}

// Every call names a real triangle that holds its point, seen from above; the triangles are pieces at
// most maxArea large.
inline void ExpectPointsOnTheirTriangles(std::vector<vxCornerRecorder::Call> const& calls, double maxArea,
                                         char const* what)
{
    ASSERT_FALSE(calls.empty()) << what;
    int outside = 0;
    int tooLarge = 0;
    for (vxCornerRecorder::Call const& call : calls)
    {
        double const area = AreaXZ(call.corners);
        if (!(area > 0.0) || area > maxArea * (1.0 + 1e-9))
        {
            ++tooLarge;
            continue;
        }
        vxVector sub[3];
        double parts = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            for (int j = 0; j < 3; ++j)
                sub[j] = j == k ? call.point : call.corners[j];
            parts += AreaXZ(sub);
        }
        if (parts > area * (1.0 + 1e-6) + 1e-12)
            ++outside;
    }
    EXPECT_EQ(tooLarge, 0) << what << ": of " << calls.size();
    EXPECT_EQ(outside, 0) << what << ": of " << calls.size();
}
