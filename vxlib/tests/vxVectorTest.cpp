#include "vxlib/core/vxVector.h"

#include <gtest/gtest.h>

#include <type_traits>

static_assert(std::is_trivially_default_constructible_v<vxVector>);
static_assert(std::is_trivially_default_constructible_v<vxFVector>);
static_assert(std::is_trivially_default_constructible_v<vx2Vector>);
static_assert(std::is_trivially_copyable_v<vxVector>);
static_assert(std::is_trivially_copyable_v<vxFVector>);
static_assert(std::is_trivially_copyable_v<vx2Vector>);
static_assert(sizeof(vxVector) == 3 * sizeof(double));
static_assert(sizeof(vxFVector) == 3 * sizeof(float));

TEST(vxVectorTest, NormalizedGuardsZeroLength)
{
    EXPECT_EQ(vxVector(0, 0, 0).Normalized(), vxVector(0, 0, 0));
    EXPECT_DOUBLE_EQ(vxVector(1e-13, 0, 0).Normalized().x, 0.1);
}
