#pragma once

// Small shaders and helpers for the terrain shader tests.

#include "vxlib/core/vxBase.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// Puts a node under a parent with a name, so that links find it by that name.
inline void kxPlaceNode(vxBase& parent, vxBase& node, char const* name)
{
    node.Init(&parent, 1);
    node.SetName(name);
}

inline void kxLink(vxBase& node, char const* param, char const* target)
{
    ASSERT_EQ(node.SetParam(param, vxString(target), vxWhoUser), 1) << param;
}

// The node after a link or a switch is set, for tables of networks built in one expression.
inline vxShader& kxOver(vxShader& top, char const* param, char const* target)
{
    kxLink(top, param, target);
    return top;
}
inline vxShader& kxSwitch(vxShader& node, char const* param, unsigned char value)
{
    EXPECT_EQ(1, node.SetParam(param, value, vxWhoUser)) << param;
    return node;
}

// Displaces along the normal by a height of the texture position, shades a fixed diffuse colour,
// and records what it saw at every call.
class kxProbeShader : public vxSurfaceShader
{
public:
    long Displace(vxRenderState& state) override
    {
        if (vxShader* input = InputShader())
            input->Displace(state);
        seenNormals.push_back(state.normal);
        seenTexture.push_back(state.positionInTexture);
        seenPositions.push_back(state.position);
        state.position = state.position + state.normal * height(state.positionInTexture);
        return 1;
    }
    long Shade(vxRenderState& state) override
    {
        if (vxShader* input = InputShader())
            input->Shade(state);
        seenTexture.push_back(state.positionInTexture);
        ++shades;
        state.diffuseColour = colour;
        return 1;
    }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return true; }

    std::function<double(vxVector const&)> height = [](vxVector const&) { return 0.0; };
    vxFCol colour{1.0f, 1.0f, 1.0f};
    int shades = 0;
    std::vector<vxVector> seenNormals;
    std::vector<vxVector> seenTexture;
    std::vector<vxVector> seenPositions;
};

// A state on flat ground at p with the normal up, undisplaced.
inline void kxPlaceState(vxRenderState& state, vxVector const& p, vxVector const& n = vxVector(0.0, 1.0, 0.0))
{
    state.positionInGeometry = p;
    state.position = p;
    state.positionInTexture = p;
    state.normalInGeometry = n;
    state.normal = n;
    state.normalInTexture = n;
}
