#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxPtr.h"

#include <gtest/gtest.h>

#include <type_traits>

static_assert(std::is_trivially_default_constructible_v<vxFCol>);
static_assert(std::is_trivially_default_constructible_v<vxF4Col>);
static_assert(std::is_trivially_default_constructible_v<vxBCol>);
static_assert(std::is_trivially_default_constructible_v<vxB4Col>);
static_assert(std::is_trivially_default_constructible_v<vxFColVectorPair>);
static_assert(std::is_trivially_copyable_v<vxPtr>);

TEST(vxColorTest, ByteConversionRoundsAndClamps)
{
    EXPECT_EQ(vxBCol(vxFCol(-0.1, 0.5, 1.2)), vxBCol(0, 128, 255));
    EXPECT_EQ(vxBCol(vxFCol(0.998, 0.002, 0.0019)), vxBCol(254, 1, 0));
}
