/*
 * Comparison helpers that let a test check a whole vxVector in one expectation and print both
 * expressions with their values on failure. One predicate allows an absolute tolerance on each
 * component, the other wants equal bits; the two macros pass them to GoogleTest's predicate-format
 * assertions.
 */
#pragma once

#include "vxlib/core/vxVector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

inline testing::AssertionResult vxVectorsNear(char const* aText, char const* bText, char const*,
                                              vxVector const& a, vxVector const& b, double tolerance)
{
    // The tolerance applies to each component, not to the distance. A NaN in either vector makes a
    // comparison false, so it fails even against another NaN.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << aText << " = " << a.ToString() << " is not within " << tolerance
                                       << " of " << bText << " = " << b.ToString();
}

#define EXPECT_VEC_NEAR(a, b, tolerance) EXPECT_PRED_FORMAT3(vxVectorsNear, a, b, tolerance)

// Bit for bit, so that a zero's sign or a NaN counts: for results that must not change at all.
inline testing::AssertionResult vxVectorsSameBits(char const* aText, char const* bText, vxVector const& a,
                                                  vxVector const& b)
{
    if (std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
        std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y) &&
        std::bit_cast<uint64_t>(a.z) == std::bit_cast<uint64_t>(b.z))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << aText << " = " << a.ToString() << " has other bits than " << bText << " = " << b.ToString();
}

#define EXPECT_VEC_BITS(a, b) EXPECT_PRED_FORMAT2(vxVectorsSameBits, a, b)
