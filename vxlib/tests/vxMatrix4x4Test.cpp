/*
 * Tests the 4x4 matrix in double precision, with one float check: row-major storage, transpose,
 * multiplication order and inversion. Inverses are multiplied back against the identity from both
 * sides, or compared exactly where the arithmetic allows it. A singular input is recognised by the
 * messages Inverse prints to standard output and by a result without a single finite entry, so
 * those cases capture the output around the call.
 */
#include "vxlib/core/vxMatrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using M = vxMatrix4x4<double>;

// Resumes one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
int CountOccurrences(std::string const& text, std::string const& what)
{
    int n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

// NaN and infinity both pass; a single finite entry is enough to fail.
bool AllNonFinite(M const& a)
{
    for (auto const& row : a.m)
        for (double v : row)
            if (std::isfinite(v))
                return false;
    return true;
}

// The tolerance is absolute and applies entry by entry. A NaN entry fails, since its difference is
// never within the tolerance.
void ExpectNear(M const& a, M const& b, double tol)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "entry " << i << "," << j << "\n"
                                                   << a.ToString() << "\n"
                                                   << b.ToString();
}
} // namespace

TEST(vxMatrix4x4Test, ConstructionIsRowMajor)
{
    M const a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(a.m[0][3], 4);
    EXPECT_EQ(a.m[3][0], 13);
    double const raw[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    EXPECT_EQ(M(raw), a);
    // Transposing swaps the indices, so entry [0][3] takes the 13 from [3][0].
    EXPECT_EQ(a.Transpose().m[0][3], 13);
    EXPECT_EQ(a.Transpose().Transpose(), a);
    EXPECT_EQ(M(), M(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(vxMatrix4x4Test, MulIsRowTimesColumn)
{
    M const translate(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    M const scale(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    // Translate x Scale scales first: the translation column stays 5.
    EXPECT_EQ(M::Mul(translate, scale).m[0][3], 5);
    // Row 0 of scale is (2, 0, 0, 0) and column 3 of translate is (5, 0, 0, 1), which gives 2 * 5
    // = 10: the translation is scaled as well.
    EXPECT_EQ(M::Mul(scale, translate).m[0][3], 10);

    M const a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    M const b(0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0);
    // b permutes columns when applied on the right: column j of a*b is column j-1 of a.
    M const ab = M::Mul(a, b);
    // The shift wraps around: column 0 of b has its 1 in row 3, so this entry is a[1][3] = 8.
    EXPECT_EQ(ab.m[1][0], 8);
    EXPECT_EQ(ab.m[1][1], 5);
    EXPECT_EQ(ab.m[2][3], 11);
}

TEST(vxMatrix4x4Test, InverseUndoesTheMatrix)
{
    M const cases[] = {
        M(2, 0, 0, 1, 0, 4, 0, 2, 0, 0, 8, 3, 0, 0, 0, 1),
        // Zero diagonal: needs row and column exchanges.
        M(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1),
        M(0, 0, 0, 1, 0, 0, 3, 0, 0, 2, 0, 0, 5, 0, 0, 0),
        M(4, 7, 2, 3, 0, 5, -1, 2, 3, 0, 6, 1, 1, 1, 1, 9),
        // Projective bottom row.
        M(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 1, 0),
    };
    for (M const& a : cases)
    {
        // An invertible matrix must print nothing. The capture is ended before the next pass
        // starts one, because GoogleTest allows one stdout capture at a time.
        testing::internal::CaptureStdout();
        M const inv = a.Inverse();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Both products are checked, so an inverse that works from one side alone does not pass.
        ExpectNear(M::Mul(a, inv), M(), 1e-12);
        ExpectNear(M::Mul(inv, a), M(), 1e-12);
    }
}

TEST(vxMatrix4x4Test, InverseOfDiagonalIsExact)
{
    // The diagonal entries are powers of two, whose reciprocals are exact in binary, so equality
    // is used instead of a tolerance.
    EXPECT_EQ(M(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1).Inverse(),
              M(0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, 0, 0, 0, 1));
    vxMatrix4x4<float> const f(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1);
    EXPECT_EQ(f.Inverse(), vxMatrix4x4<float>(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1));
}

TEST(vxMatrix4x4Test, SingularInverseReportsOncePerFailedPivot)
{
    testing::internal::CaptureStdout();
    // The first three pivots are 1 and only the last is zero, hence a single report.
    M const inv = M(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0).Inverse();
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountOccurrences(out, "ERROR: Singular matrix in Matrix Invert"), 1) << out;
    // Counting the shorter phrase as well rules out a second message with different wording around
    // it.
    EXPECT_EQ(CountOccurrences(out, "Singular matrix"), 1) << out;
    // One failed pivot spoils the entire result, including the rows whose pivots were good.
    EXPECT_TRUE(AllNonFinite(inv)) << inv.ToString();
}

TEST(vxMatrix4x4Test, InverseWithoutAnyUsablePivotStillEnds)
{
    // The zero matrix fails its first pivot, which fills the copy with NaN; the next step then has no
    // candidate at all.
    testing::internal::CaptureStdout();
    M const zeroInv = M(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0).Inverse();
    std::string const out = testing::internal::GetCapturedStdout();
    // One report comes from the zero pivot and one from the following step, which finds no
    // candidate. Two rather than four shows that the elimination stops there.
    EXPECT_EQ(CountOccurrences(out, "ERROR: Singular matrix in Matrix Invert"), 2) << out;
    EXPECT_TRUE(AllNonFinite(zeroInv)) << zeroInv.ToString();

    double const nan = std::nan("");
    testing::internal::CaptureStdout();
    M const nanInv =
        M(nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan).Inverse();
    // With NaN everywhere there is no candidate from the start, so the elimination ends after its
    // first report.
    EXPECT_EQ(CountOccurrences(testing::internal::GetCapturedStdout(), "Singular matrix"), 1);
    EXPECT_TRUE(AllNonFinite(nanInv));
}
