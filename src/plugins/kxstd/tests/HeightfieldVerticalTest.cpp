/*
 * Checks three operators that change heights point by point: adjusting, clipping and bending along
 * a curve. Each test builds a fixture with a one-row source and a z scale, sets parameters on the
 * operator, and compares the row from Run with expected heights. Altitude parameters are in metres
 * while heights are in stored units, so expected values divide altitudes by the z scale.
 * Parameters may be changed between two calls to Run on the same fixture.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldVertical.h"
#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// One operator reading a one-row source.
template <class Operator> class VerticalFixture
{
public:
    // Grid, scale and link are all in place before a test touches the operator. The scale needs
    // both its values and the enabling switch.
    explicit VerticalFixture(std::vector<float> const& heights, double zScale = 1.0)
    {
        kxPlaceNode(root, source, "Source");
        kxPlaceNode(root, op, "Op");
        kxSetGrid(source, int(heights.size()), 1, heights);
        source.HfSetScale(1.0, 1.0, zScale);
        source.HfSetScaleEnabled(true);
        kxLinkInput(op, "Source");
    }

    std::vector<float> Run()
    {
        // EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns a vector.
        EXPECT_EQ(op.HfOperateTS(), 1);
        EXPECT_EQ(op.HfIsValid(), 1);
        // The source has its scale enabled, but the operator must not enable one of its own.
        EXPECT_FALSE(op.HfIsScaleEnabled());
        return kxRow(op, 0);
    }

    vxBase root;
    vxHeightfield source;
    Operator op;
};

void ExpectNear(std::vector<float> const& got, std::vector<float> const& want, float tolerance)
{
    // A size mismatch has to end the function here, since the loop indexes both vectors by the
    // size of the first.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "point " << i;
}
} // namespace

TEST(HeightfieldAdjustVerticalTest, DefaultsReproduceTheInputExactly)
{
    // With a z scale of 3, a trip to metres and back could round values such as 0.1f. The exact
    // comparison demands that heights come through bit for bit equal.
    std::vector<float> const heights{-3.25f, 0.1f, 7.0f, 1e6f};
    VerticalFixture<HeightfieldAdjustVertical> f(heights, 3.0);
    EXPECT_EQ(f.Run(), heights);
    EXPECT_EQ(f.op.HfMinZ(), -3.25f);
    EXPECT_EQ(f.op.HfMaxZ(), 1e6f);
}

TEST(HeightfieldAdjustVerticalTest, SwitchesSelectWhatApplies)
{
    struct Case
    {
        unsigned char range, multiply, add;
        std::vector<float> want;
    };
    // Input 1 .. 3 with z scale 2: the range maps to 10 .. 50 metres (5 .. 25 units), the multiplier is
    // 3 and 4 metres (2 units) are added.
    std::vector<Case> const cases{
        {0, 0, 0, {1, 2, 3}}, {1, 0, 0, {5, 15, 25}},  {0, 1, 0, {3, 6, 9}},
        {0, 0, 1, {3, 4, 5}}, {1, 1, 1, {17, 47, 77}},
    };
    // The steps apply in the order range, multiply, add. With all on, input 1 becomes 5, then 15,
    // then 17. Adding before multiplying would give (5 + 2) * 3 = 21.
    for (Case const& c : cases)
    {
        VerticalFixture<HeightfieldAdjustVertical> f({1, 2, 3}, 2.0);
        f.op.SetParam("set_height_range", c.range, vxWhoUser);
        f.op.SetParam("lowest", 10.0, vxWhoUser);
        f.op.SetParam("highest", 50.0, vxWhoUser);
        f.op.SetParam("multiply_height_by", c.multiply, vxWhoUser);
        f.op.SetParam("height_multiplier", 3.0, vxWhoUser);
        f.op.SetParam("add_height", c.add, vxWhoUser);
        f.op.SetParam("add_height_value", 4.0, vxWhoUser);
        ExpectNear(f.Run(), c.want, 1e-5f);
    }
}

TEST(HeightfieldAdjustVerticalTest, AFlatInputTakesTheLowestAltitude)
{
    // A flat input has a height span of zero, so it cannot be rescaled by dividing by that span.
    // With z scale 1 the 7 metres are 7 units.
    VerticalFixture<HeightfieldAdjustVertical> f({0, 0, 0});
    f.op.SetParam("set_height_range", (unsigned char)1, vxWhoUser);
    f.op.SetParam("lowest", 7.0, vxWhoUser);
    EXPECT_EQ(f.Run(), (std::vector<float>{7, 7, 7}));
}

TEST(HeightfieldClipVerticalTest, PeaksAndValleysClipInMetres)
{
    struct Case
    {
        unsigned char peaks, valleys;
        double peak, valley;
        std::vector<float> want;
    };
    // z scale 2: 100 metres are 50 units.
    std::vector<Case> const cases{
        {1, 1, 100.0, 20.0, {10, 10, 30, 50}},
        {1, 0, 100.0, 20.0, {-5, 10, 30, 50}},
        {0, 1, 100.0, 20.0, {10, 10, 30, 80}},
        {0, 0, 100.0, 20.0, {-5, 10, 30, 80}},
        // A valley above the peak wins everywhere.
        {1, 1, 20.0, 100.0, {50, 50, 50, 50}},
    };
    // Peaks are cut before valleys are filled. In the last case the peak is 10 units and the
    // valley 50, so 80 drops to 10 and then rises to 50. The other order would end at 10.
    for (Case const& c : cases)
    {
        VerticalFixture<HeightfieldClipVertical> f({-5, 10, 30, 80}, 2.0);
        f.op.SetParam("clip_peaks", c.peaks, vxWhoUser);
        f.op.SetParam("clip_valleys", c.valleys, vxWhoUser);
        f.op.SetParam("clip_peaks_value", c.peak, vxWhoUser);
        f.op.SetParam("clip_valleys_value", c.valley, vxWhoUser);
        EXPECT_EQ(f.Run(), c.want);
    }
}

TEST(HeightfieldCurveVerticalTest, BendsTheBandByGlaciationAndStretch)
{
    struct Case
    {
        double glaciation, stretch;
        unsigned char alternative;
        std::vector<float> want;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The curve's exponent is e raised to the parameter, so ln 2 gives exactly the power 2 that
    // the expected values use.
    double const ln2 = std::log(2.0);
    float const alt = float(4.0 * (1.0 - std::sqrt(0.5)));
    std::vector<Case> const cases{
        // The identity, with points at both ends of the band kept.
        {0.0, 0.0, 0, {0, 1, 2, 3, 4}},
        // t squared: 0.5 -> 0.25 of the band.
        {ln2, 0.0, 0, {0, 0.25f, 1, 2.25f, 4}},
        // 1 - sqrt(1 - t).
        {ln2,
         0.0,
         1,
         {0, float(4.0 * (1.0 - std::sqrt(0.75))), alt, float(4.0 * (1.0 - std::sqrt(0.25))), 4}},
        // The S-curve squares the distance from the middle: 0.25 of the band goes to 0.125.
        {0.0, ln2, 0, {0, 0.5f, 2, 3.5f, 4}},
    };
    // In the S-curve case the lower half follows 0.5 * (2t)^2: height 1 has t = 0.25, giving 0.125
    // of the band, or 0.5. The upper half mirrors it, so 3 goes to 3.5.
    for (Case const& c : cases)
    {
        // The trailing NaN must not disturb the band, which with no altitudes set spans the
        // input's own 0 to 4.
        VerticalFixture<HeightfieldCurveVertical> f({0, 1, 2, 3, 4, nan});
        f.op.SetParam("glaciation", c.glaciation, vxWhoUser);
        f.op.SetParam("stretch", c.stretch, vxWhoUser);
        f.op.SetParam("alternative_curve", c.alternative, vxWhoUser);
        std::vector<float> got = f.Run();
        ASSERT_EQ(got.size(), 6u);
        EXPECT_TRUE(std::isnan(got[5]));
        // The NaN is removed before comparing because EXPECT_NEAR fails on NaN, and the expected
        // rows hold five points.
        got.pop_back();
        ExpectNear(got, c.want, 2e-6f);
    }
}

TEST(HeightfieldCurveVerticalTest, OnlyTheBandBetweenItsAltitudesBends)
{
    // z scale 2: the band runs from 1 to 3 units; outside it heights pass unchanged.
    VerticalFixture<HeightfieldCurveVertical> f({0, 1, 2, 3, 4}, 2.0);
    // Height 2 sits at t = 0.5 of the band from 1 to 3. Squared, that is 0.25, so the result is 1
    // + 0.25 * 2 = 1.5.
    f.op.SetParam("glaciation", std::log(2.0), vxWhoUser);
    f.op.SetParam("bottom_of_curve", (unsigned char)1, vxWhoUser);
    f.op.SetParam("bottom_of_curve_alt", 2.0, vxWhoUser);
    f.op.SetParam("top_of_curve", (unsigned char)1, vxWhoUser);
    f.op.SetParam("top_of_curve_alt", 6.0, vxWhoUser);
    ExpectNear(f.Run(), {0, 1, 1.5f, 3, 4}, 1e-6f);
    // A bottom above the input's top leaves no band at all.
    f.op.SetParam("top_of_curve", (unsigned char)0, vxWhoUser);
    // 100 metres are 50 units, far above the input's top of 4, which ends the band now that the
    // top switch is off. The empty band must leave the heights exactly as they were.
    f.op.SetParam("bottom_of_curve_alt", 100.0, vxWhoUser);
    EXPECT_EQ(f.Run(), (std::vector<float>{0, 1, 2, 3, 4}));
}
