#pragma once

#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/tests/kxbaseTestSupport.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Constant inputs under one root, for wiring a node under test by name: scalars "a" to "d", colours
// "ca" and "cb", vector "va".
struct kxNetwork
{
    using Links = std::vector<std::pair<char const*, char const*>>;

    kxNetwork()
    {
        kxPlace(root, a, "a");
        kxPlace(root, b, "b");
        kxPlace(root, c, "c");
        kxPlace(root, d, "d");
        kxPlace(root, ca, "ca");
        kxPlace(root, cb, "cb");
        kxPlace(root, va, "va");
    }

    // Takes the node, names it "node" under the root and links each parameter to its target.
    vxShader& Wire(vxShader* node, Links const& links)
    {
        owned.reset(node);
        kxPlace(root, *node, "node");
        for (auto const& [param, target] : links)
            EXPECT_EQ(node->SetParam(param, vxString(target), vxWhoUser), 1) << param;
        return *node;
    }

    vxBase root;
    ConstantScalar a, b, c, d;
    ConstantColour ca, cb;
    ConstantVector va;
    std::unique_ptr<vxShader> owned;
    vxRenderState state{nullptr};
};

// Equal as floats, with NaN matching NaN.
inline void kxExpectSame(float actual, float expected, std::size_t i)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << i << ": " << actual;
    else if (std::isinf(expected))
        EXPECT_EQ(actual, expected) << i;
    else
        EXPECT_FLOAT_EQ(actual, expected) << i;
}
