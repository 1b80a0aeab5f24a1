#pragma once

#include "vxlib/core/vxVector.h"

#include <gtest/gtest.h>

#include <cmath>

inline testing::AssertionResult vxVectorsNear(char const* aText, char const* bText, char const*,
                                              vxVector const& a, vxVector const& b, double tolerance)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << aText << " = " << a.ToString() << " is not within " << tolerance
                                       << " of " << bText << " = " << b.ToString();
}

#define EXPECT_VEC_NEAR(a, b, tolerance) EXPECT_PRED_FORMAT3(vxVectorsNear, a, b, tolerance)
