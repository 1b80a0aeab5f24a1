#pragma once

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxColor.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

// Puts a node under root with a name, so that links can find it by that name.
inline void kxPlace(vxBase& root, vxBase& node, char const* name)
{
    node.Init(&root, 1);
    node.SetName(name);
}

inline void kxExpectColour(vxFCol const& c, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
}
