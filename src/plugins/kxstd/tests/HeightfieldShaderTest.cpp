/*
 * Checks HeightfieldShader, which displaces surface points by the heights of a linked heightfield.
 * A point is matched to the grid through the field's placement and scales, its height is looked up
 * by the chosen interpolation, and y is raised by height times z scale times multiplier, after
 * being flattened to 0 if that option is on. Tests mostly go through HeightAt, which starts every
 * point at y = 7, so a result of 7 means the shader left it alone. Displace's return code is
 * separate: 1 also covers points it rightly leaves untouched, and 0 reports an unusable link or a
 * failed operation. The last test pins exact results for many combinations of settings.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldShader.h"

#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// An 11 x 11 field of height 5 everywhere, 10 units between grid points, placed with its lower-left
// corner at (100, 200).
class HeightfieldShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, hf, "hf");
        kxPlaceNode(root, shader, "shader");
        kxPlaceNode(root, notHeightfield, "plain");
        kxFillGrid(hf, 11, 11, [](int, int) { return 5.0; });
        hf.HfSetScaleEnabled(true);
        hf.HfSetScale(10.0, 10.0, 2.0);
        kxLinkInput(shader, "hf", "heightfield");
        Set("position", vx2Vector(100.0, 200.0));
        // With blending and fractal detail off and linear lookup on, the flat field raises every
        // covered point by exactly 2 * 5 = 10. Tests that need one of these switch it on
        // themselves.
        Set("border_blending", 0.0);
        Set("add_fractal_detail", (unsigned char)0);
        Set("interpolation_method", long(1));
    }

    // The value goes to SetParam in the type given, hence the casts to long and unsigned char at
    // the calls. A failed ASSERT leaves only this helper; the calling test carries on.
    template <class T> void Set(char const* name, T const& value)
    {
        ASSERT_EQ(shader.SetParam(name, value, vxWhoUser), 1) << name;
    }

    // The displaced height of a point at (x, 7, z) facing up; rc receives Displace's result.
    double HeightAt(double x, double z, long* rc = nullptr, double ny = 1.0)
    {
        // A new state for each call means nothing found for one point carries over to the next
        // through the state. Tests of several points in one pass must keep a state of their own.
        vxRenderState state(nullptr);
        state.position = state.positionInGeometry = vxVector(x, 7.0, z);
        state.normal = state.normalInGeometry = vxVector(0.0, ny, 0.0);
        long const r = shader.Displace(state);
        if (rc)
            *rc = r;
        return state.position.y;
    }

    vxBase root;
    vxHeightfield hf;
    vxBase notHeightfield;
    HeightfieldShader shader;
};

// Eleven points 10 units apart span 100 units, so the field covers x from 100 up to but not
// including 200, and z from 200 up to but not including 300.
TEST_F(HeightfieldShaderTest, LowerLeftPlacementCoversItsWidthButNotTheFarBorder)
{
    // Flattened first, then raised by zscale 2 times height 5.
    EXPECT_DOUBLE_EQ(10.0, HeightAt(100.0, 250.0));
    EXPECT_DOUBLE_EQ(10.0, HeightAt(199.0, 250.0));
    EXPECT_DOUBLE_EQ(7.0, HeightAt(200.0, 250.0));
    EXPECT_DOUBLE_EQ(7.0, HeightAt(99.9, 250.0));
    EXPECT_DOUBLE_EQ(10.0, HeightAt(150.0, 299.9));
    EXPECT_DOUBLE_EQ(7.0, HeightAt(150.0, 300.0));
}

TEST_F(HeightfieldShaderTest, PlacementOptionsMoveTheField)
{
    struct Case
    {
        char const* option;
        double x, z;
        bool inside;
    };
    // Centred on (100, 200), the field spans 50 to 150 in x and 150 to 250 in z, which puts (150,
    // 250) on the excluded far border. From the upper left, z runs from 100 to 200. With no option
    // the position is ignored, so (5, 5) is covered.
    Case const cases[] = {
        {"position_centre", 55.0, 155.0, true},
        {"position_centre", 150.0, 250.0, false},
        {"position_upper_left", 150.0, 105.0, true},
        {"position_upper_left", 150.0, 205.0, false},
        {nullptr, 5.0, 5.0, true},
        {nullptr, 150.0, 250.0, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.option ? c.option : "none");
        // All three are cleared first so that no case inherits the placement of the one before.
        Set("position_lower_left", (unsigned char)0);
        Set("position_centre", (unsigned char)0);
        Set("position_upper_left", (unsigned char)0);
        if (c.option)
            Set(c.option, (unsigned char)1);
        EXPECT_DOUBLE_EQ(c.inside ? 10.0 : 7.0, HeightAt(c.x, c.z));
    }
}

// An operator that counts its runs, succeeding (and so becoming valid) only when told to.
class CountingHeightfield : public vxHeightfield
{
public:
    long HfOperateImp() override
    {
        // A valid field returns before the counter, so runs counts real work only. A failure skips
        // HfValidate and leaves the field incomplete, which is why a later request tries again.
        if (HfIsValid())
            return 1;
        ++runs;
        if (!succeed)
            return 0;
        HfValidate();
        return 1;
    }
    int runs = 0;
    bool succeed = true;
};

// The counting operator under root, 11 x 11 points of height 3, 10 units apart, as the shader's field.
void LinkOperator(vxBase& root, HeightfieldShader& shader, CountingHeightfield& op)
{
    // The operator is left incomplete on purpose: the first displaced point has to run it.
    kxPlaceNode(root, op, "op");
    kxFillGrid(op, 11, 11, [](int, int) { return 3.0; });
    op.HfSetScaleEnabled(true);
    op.HfSetScale(10.0, 10.0, 1.0);
    kxLinkInput(shader, "op", "heightfield");
}

TEST_F(HeightfieldShaderTest, AnIncompleteHeightfieldIsOperatedFirstAndAFailureIsReported)
{
    CountingHeightfield op;
    LinkOperator(root, shader, op);
    long rc = 0;
    op.succeed = false;
    // Each failed attempt leaves the field incomplete, so the second point runs it again and the
    // count goes from 1 to 2.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_DOUBLE_EQ(7.0, HeightAt(150.0, 250.0, &rc));
        EXPECT_EQ(0, rc);
        EXPECT_EQ(i + 1, op.runs);
    }
    op.succeed = true;
    EXPECT_DOUBLE_EQ(3.0, HeightAt(150.0, 250.0, &rc));
    EXPECT_EQ(1, rc);
    EXPECT_DOUBLE_EQ(3.0, HeightAt(120.0, 230.0));
    // The third run succeeded and made the field valid, so the point at (120, 230) used it without
    // a fourth.
    EXPECT_EQ(3, op.runs);
    // A change upstream makes it incomplete again: the next point operates it once more.
    op.HfInvalidate();
    EXPECT_DOUBLE_EQ(3.0, HeightAt(150.0, 250.0));
    EXPECT_EQ(4, op.runs);
}

TEST_F(HeightfieldShaderTest, AFailedOperationIsTriedAgainAtTheNextPointOfTheSamePass)
{
    CountingHeightfield op;
    LinkOperator(root, shader, op);
    // One state serves all the points, unlike in HeightAt, so this shows that a failure is not
    // remembered for the rest of a pass.
    vxRenderState state(nullptr);
    auto displace = [this, &state](double x, double z)
    {
        // The state still holds the previous point's displaced y, so position and normal are set
        // again before each call.
        state.position = state.positionInGeometry = vxVector(x, 7.0, z);
        state.normal = state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
        return shader.Displace(state);
    };
    op.succeed = false;
    EXPECT_EQ(0, displace(150.0, 250.0));
    EXPECT_EQ(0, displace(150.0, 250.0));
    EXPECT_EQ(2, op.runs);
    op.succeed = true;
    EXPECT_EQ(1, displace(150.0, 250.0));
    EXPECT_DOUBLE_EQ(3.0, state.position.y);
    EXPECT_EQ(1, displace(120.0, 230.0));
    EXPECT_DOUBLE_EQ(3.0, state.position.y);
    EXPECT_EQ(3, op.runs);
}

TEST_F(HeightfieldShaderTest, EachRenderPassFindsItsLinksAndScalesAnew)
{
    vxHeightfield other;
    kxPlaceNode(root, other, "other");
    kxFillGrid(other, 3, 3, [](int, int) { return 4.0; });
    other.HfSetScaleEnabled(true);
    other.HfSetScale(100.0, 100.0, 1.0);
    EXPECT_DOUBLE_EQ(10.0, HeightAt(150.0, 250.0));
    // Outside while the field ends at x = 200. Doubling the spacing to 20 extends it to 300, so
    // the same point is covered below and gets 3 * 5 = 15.
    EXPECT_DOUBLE_EQ(7.0, HeightAt(250.0, 250.0));
    // Each point is a pass of its own: a scale, a grid or a link changed since is seen at once.
    hf.HfSetScale(20.0, 20.0, 3.0);
    EXPECT_DOUBLE_EQ(15.0, HeightAt(250.0, 250.0));
    kxFillGrid(hf, 11, 11, [](int, int) { return 2.0; });
    EXPECT_DOUBLE_EQ(6.0, HeightAt(250.0, 250.0));
    kxLinkInput(shader, "other", "heightfield");
    // Three points 100 apart span 200 units, so this field reaches x = 300 and z = 400 and covers
    // the point with 4 * 1.
    EXPECT_DOUBLE_EQ(4.0, HeightAt(250.0, 350.0));
    Set("enable", (unsigned char)0);
    EXPECT_DOUBLE_EQ(7.0, HeightAt(250.0, 350.0));
}

TEST_F(HeightfieldShaderTest, LinksMustNameHeightfields)
{
    // Claiming to be one is not enough; a kind made from a heightfield is one.
    vxBase claims;
    claims.DeclareTrue("is_heightfield");
    kxPlaceNode(root, claims, "claims");
    CountingHeightfield derived;
    kxPlaceNode(root, derived, "derived");
    kxFillGrid(derived, 11, 11, [](int, int) { return 4.0; });
    // Marked complete, so the heights filled in above are used without a run.
    derived.HfValidate();
    derived.HfSetScaleEnabled(true);
    derived.HfSetScale(10.0, 10.0, 1.0);
    // Starts at 1 so that the 0 expected in the loop must have been written by Displace.
    long rc = 1;
    for (char const* name : {"plain", "claims"})
    {
        kxLinkInput(shader, name, "heightfield");
        EXPECT_DOUBLE_EQ(7.0, HeightAt(150.0, 250.0, &rc)) << name;
        EXPECT_EQ(0, rc) << name;
        EXPECT_EQ(nullptr, shader.RequestMember("heightfield")) << name;
    }
    kxLinkInput(shader, "derived", "heightfield");
    EXPECT_DOUBLE_EQ(4.0, HeightAt(150.0, 250.0, &rc));
    EXPECT_EQ(1, rc);
    EXPECT_EQ(&derived, shader.RequestMember("heightfield"));
    kxLinkInput(shader, "hf", "heightfield");
    EXPECT_EQ(&hf, shader.RequestMember("heightfield"));
    // A bad blending link fails the whole shader once blending is on, even though the main link is
    // good; the main field is then not handed out either.
    Set("blend_by_heightfield", (unsigned char)1);
    kxLinkInput(shader, "plain", "blending_heightfield");
    EXPECT_DOUBLE_EQ(7.0, HeightAt(150.0, 250.0, &rc));
    EXPECT_EQ(0, rc);
    EXPECT_EQ(nullptr, shader.RequestMember("heightfield"));
}

TEST_F(HeightfieldShaderTest, DownwardFacesAndZeroMultiplierAreUntouched)
{
    long rc = 0;
    EXPECT_DOUBLE_EQ(7.0, HeightAt(150.0, 250.0, &rc, -1.0));
    EXPECT_EQ(1, rc);
    Set("height_multiplier", 0.0);
    // A multiplier of 0 skips the point altogether. Had it been flattened first, the result would
    // be 0, not 7.
    EXPECT_DOUBLE_EQ(7.0, HeightAt(150.0, 250.0, &rc));
    EXPECT_EQ(1, rc);
    Set("height_multiplier", -1.0);
    // Flattening drops the 7 and leaves 0 - 10 = -10; without it, the next check gives 7 - 10 =
    // -3.
    EXPECT_DOUBLE_EQ(-10.0, HeightAt(150.0, 250.0));
    Set("flatten_surface_first", (unsigned char)0);
    EXPECT_DOUBLE_EQ(-3.0, HeightAt(150.0, 250.0));
}

TEST_F(HeightfieldShaderTest, AFieldOfNoExtentRaisesNothing)
{
    // Each point the field's origin included, where a scale of 0 leaves 0 over 0 to place.
    for (vxVector const scale : {vxVector(0.0, 10.0, 2.0), vxVector(10.0, 0.0, 2.0), vxVector(0.0, 0.0, 2.0)})
    {
        hf.HfSetScale(scale.x, scale.y, scale.z);
        // Dividing by a spacing of 0 gives no number at the origin, and plus or minus infinity
        // past it or before it. Only x and z of these points are used; HeightAt supplies the y.
        for (vxVector const p :
             {vxVector(100.0, 0.0, 200.0), vxVector(150.0, 0.0, 250.0), vxVector(99.0, 0.0, 199.0)})
        {
            long rc = 0;
            EXPECT_DOUBLE_EQ(7.0, HeightAt(p.x, p.z, &rc))
                << scale.x << ' ' << scale.y << " at " << p.x << ' ' << p.z;
            EXPECT_EQ(1, rc);
        }
    }
}

TEST_F(HeightfieldShaderTest, BorderBlendingFadesToTheEdges)
{
    // With flattening off, the full effect is 7 + 10 = 17 and no effect is 7, so a partly faded
    // point lies between the two.
    Set("border_blending", 0.1);
    Set("flatten_surface_first", (unsigned char)0);
    EXPECT_DOUBLE_EQ(7.0, HeightAt(100.0, 250.0));
    EXPECT_DOUBLE_EQ(17.0, HeightAt(150.0, 250.0));
    // 5 units into a field 100 wide is within the blended border. Only the bounds are checked,
    // leaving the shape of the fade open here.
    double const partial = HeightAt(105.0, 250.0);
    EXPECT_GT(partial, 7.0);
    EXPECT_LT(partial, 17.0);
}

TEST_F(HeightfieldShaderTest, SteppedLookupTakesTheNearestPointAndStaysOnTheGrid)
{
    // The height spells out its grid point: 303 can only be column 3 of row 3.
    kxFillGrid(hf, 11, 11, [](int x, int y) { return x + 100 * y; });
    Set("interpolation_method", long(0));
    // Grid (3.4, 2.6) rounds to column 3, row 3.
    EXPECT_DOUBLE_EQ(2.0 * 303.0, HeightAt(134.0, 226.0));
    // A wild fractal moves the sample far off the grid; the read clamps to the border.
    Set("add_fractal_detail", (unsigned char)1);
    Set("fractal_amount", 2.0);
    Set("fractal_variation", 1e6);
    Set("fractal_scale_adjust", 4.0);
    for (double x : {101.0, 150.0, 198.0})
    {
        double const h = HeightAt(x, 250.0) / 2.0;
        // The corners of the grid hold 0 and 10 + 1000 = 1010, so anything outside those limits
        // was read off the grid. A whole number also shows that no two points were mixed.
        EXPECT_GE(h, 0.0);
        EXPECT_LE(h, 1010.0);
        EXPECT_EQ(h, std::floor(h));
    }
}

TEST_F(HeightfieldShaderTest, LinearLookupBetweenSamplesAndAtTheFlippedFarEdge)
{
    // Squaring y makes linear lookup differ from the formula: at row 3.25 it gives 0.75 * 9 + 0.25
    // * 16 = 10.75, while 3.25 squared is 10.5625.
    kxFillGrid(hf, 11, 11, [](int x, int y) { return 3 * x + y * y; });
    // Grid (2.5, 3.25): between columns 2 and 3, rows 3 and 4.
    EXPECT_DOUBLE_EQ(2.0 * (7.5 + 0.75 * 9.0 + 0.25 * 16.0), HeightAt(125.0, 232.5));
    // Flipped, the near border reads the far edge's column and row, where no square lies beyond.
    Set("flip_x", (unsigned char)1);
    Set("flip_y", (unsigned char)1);
    // Flipping turns grid (0, 0) into (10, 10). In the two checks after this, row 3 becomes row 7
    // with 49, and column 0.5 becomes 9.5 with 28.5.
    EXPECT_DOUBLE_EQ(2.0 * (30.0 + 100.0), HeightAt(100.0, 200.0));
    EXPECT_DOUBLE_EQ(2.0 * (30.0 + 49.0), HeightAt(100.0, 230.0));
    EXPECT_DOUBLE_EQ(2.0 * (28.5 + 100.0), HeightAt(105.0, 200.0));
}

TEST_F(HeightfieldShaderTest, FractalDetailMovesTheSamplePoint)
{
    // The heights must vary from place to place, since moving the sample point on a flat field
    // would change nothing.
    kxFillGrid(hf, 11, 11, [](int x, int y) { return x * x + 3 * y; });
    double const plain = HeightAt(134.0, 226.0);
    Set("add_fractal_detail", (unsigned char)1);
    double const warped = HeightAt(134.0, 226.0);
    EXPECT_NE(plain, warped);
    EXPECT_TRUE(std::isfinite(warped));
    // No variation is an edge case of its own: the result must still be a finite number.
    Set("fractal_variation", 0.0);
    EXPECT_TRUE(std::isfinite(HeightAt(134.0, 226.0)));
    Set("interpolation_method", long(3));
    Set("fractal_flow_factor", 1.0);
    EXPECT_TRUE(std::isfinite(HeightAt(134.0, 226.0)));
}

TEST_F(HeightfieldShaderTest, ColourBlendsTowardsTheDiffuseColour)
{
    Set("apply_colour_and_shade", (unsigned char)1);
    Set("diffuse_colour", vxFCol(1.0f, 0.5f, 0.25f));
    vxRenderState state(nullptr);
    state.position = vxVector(150.0, 0.0, 250.0);
    state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
    // Starts at full strength so that the 0 expected below shows Shade taking the highlight away.
    state.specularColour = vxFCol(1.0f, 1.0f, 1.0f);
    state.doLighting = 0;
    ASSERT_EQ(1, shader.Shade(state));
    EXPECT_FLOAT_EQ(0.5f, state.diffuseColour.g);
    EXPECT_FLOAT_EQ(0.0f, state.specularColour.r);
}

TEST_F(HeightfieldShaderTest, PreviewBoxAndHandleFollowThePlacement)
{
    // The box runs from the lower-left corner to 10 spacings of 10 units beyond it on both axes.
    vxBoundingBox const box = shader.PreviewBoundingBox();
    EXPECT_DOUBLE_EQ(100.0, box.min.x);
    EXPECT_DOUBLE_EQ(200.0, box.min.z);
    EXPECT_DOUBLE_EQ(200.0, box.max.x);
    EXPECT_DOUBLE_EQ(300.0, box.max.z);
    auto* handler = static_cast<HeightfieldShader_PreviewHandler*>(shader.RequestMember("preview_handler"));
    ASSERT_NE(nullptr, handler);
    handler->MoveHandlePositionT(vxVector(5.0, 3.0, -2.0), vxWhoUser);
    // The position has two components, and its y holds the world z: 200 - 2 = 198. The handle's
    // vertical move of 3 has nowhere to go.
    EXPECT_DOUBLE_EQ(105.0, shader.position.x);
    EXPECT_DOUBLE_EQ(198.0, shader.position.y);
}

TEST_F(HeightfieldShaderTest, LatLongFieldWithoutAPlanetHasNoEffect)
{
    hf.HfSetLatLongEnabled(true);
    // The corners describe an area on a globe, and without a planet there is nothing to place it
    // on. That counts as no effect rather than failure, hence the return code of 1.
    hf.HfSetLatLongCorners(10.0, -10.0, 10.0, 10.0, -10.0, 10.0, -10.0, -10.0);
    long rc = 0;
    EXPECT_DOUBLE_EQ(7.0, HeightAt(150.0, 250.0, &rc));
    EXPECT_EQ(1, rc);
}
// Every value the shader returns over a grid of points, in and around the field, folded into one hash.
// The figures were taken from the shader before its sampling was reworked for speed: a change to any
// bit of any displaced point, or to a return code, changes them.
TEST_F(HeightfieldShaderTest, DisplacedPointsKeepTheirExactBits)
{
    // Curved along both axes with a mixed term, so the interpolation methods give different
    // results and a swapped row and column would show.
    kxFillGrid(hf, 11, 11, [](int x, int y) { return std::sin(0.7 * x) * 4.0 + 0.3 * y * y - 0.11 * x * y; });
    vxHeightfield blendField;
    kxPlaceNode(root, blendField, "blend");
    kxFillGrid(blendField, 5, 7, [](int x, int y) { return x + 2.0 * y; });
    struct Case
    {
        char const* name;
        long method;
        bool fractal;
        double flow;
        double roughness;
        double variation;
        double border;
        bool blendByField;
        bool flip;
        uint64_t hash;
    };
    // Each row changes a few settings from plain linear lookup, so the rows that fail point to the
    // part of the sampling that changed. Smoothness, border, flow and flipping each have rows that
    // use them.
    Case const cases[] = {
        {"stepped", 0, false, 0.0, 1.0, 1.5, 0.0, false, false, 7779203737154712050ull},
        {"linear", 1, false, 0.0, 1.0, 1.5, 0.0, false, false, 2020023631489282313ull},
        {"cubic", 2, false, 0.0, 1.0, 1.5, 0.0, false, false, 16083697131050339159ull},
        {"catmull-rom", 3, false, 0.0, 1.0, 1.5, 0.0, false, false, 11192116738910301290ull},
        {"smooth", 4, false, 0.0, 1.0, 1.5, 0.0, false, false, 12853282411601178225ull},
        {"linear, fractal", 1, true, 0.0, 1.0, 1.5, 0.0, false, false, 12512677608925857052ull},
        {"stepped, rough fractal", 0, true, 0.0, 2.5, 1.5, 0.0, false, false, 8410458052061292244ull},
        {"linear, smooth fractal", 1, true, 0.0, 0.4, 1.5, 0.0, false, false, 2155803565635835704ull},
        {"linear, no-roughness fractal", 1, true, 0.0, 0.0, 1.5, 0.0, false, false, 16522344495843054171ull},
        {"catmull-rom, flowing fractal", 3, true, 1.0, 1.0, 1.5, 0.0, false, false, 13197757523080665947ull},
        {"linear, border", 1, false, 0.0, 1.0, 1.5, 0.15, false, false, 6293685515097724890ull},
        {"smooth, fractal, border, blend field", 4, true, 0.0, 1.0, 1.5, 0.1, true, false,
         15895266467806810510ull},
        {"linear, fractal of no variation", 1, true, 0.0, 1.0, 0.0, 0.0, false, false, 787270681190681859ull},
        {"linear, fractal of some variation", 1, true, 0.0, 1.0, 0.6, 0.0, false, false,
         15144108455441312688ull},
        {"linear, flipped", 1, false, 0.0, 1.0, 1.5, 0.0, false, true, 12876616285811559029ull},
        {"stepped, flipped", 0, false, 0.0, 1.0, 1.5, 0.0, false, true, 9019849983958102600ull},
        {"linear, flipped fractal", 1, true, 0.0, 1.0, 1.5, 0.0, false, true, 17906458875625930521ull},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every setting in the table is written for every case, since the shader is shared and
        // would otherwise keep values from the case before. The blending link may stay set, as
        // blend_by_heightfield decides whether it is used.
        Set("interpolation_method", c.method);
        Set("add_fractal_detail", (unsigned char)(c.fractal ? 1 : 0));
        Set("fractal_flow_factor", c.flow);
        Set("fractal_roughness", c.roughness);
        Set("fractal_variation", c.variation);
        Set("border_blending", c.border);
        Set("blend_by_heightfield", (unsigned char)(c.blendByField ? 1 : 0));
        Set("flip_x", (unsigned char)(c.flip ? 1 : 0));
        Set("flip_y", (unsigned char)(c.flip ? 1 : 0));
        if (c.blendByField)
            kxLinkInput(shader, "blend", "blending_heightfield");
        uint64_t hash = 1469598103934665603ull;
        auto fold = [&hash](void const* bytes, std::size_t n)
        {
            for (std::size_t i = 0; i < n; ++i)
                hash = (hash ^ static_cast<unsigned char const*>(bytes)[i]) * 1099511628211ull;
        };
        // 41 by 37 points run from 95 to 200.2 in x and from 195 to 301.92 in z, so they pass all
        // four borders of the field.
        for (int i = 0; i < 41; ++i)
            for (int j = 0; j < 37; ++j)
            {
                vxRenderState state(nullptr);
                // The starting y falls from 7 to 3.4 with j, so points that are left alone also
                // feed differing values into the hash.
                state.position = state.positionInGeometry =
                    vxVector(95.0 + 2.63 * i, 7.0 - 0.1 * j, 195.0 + 2.97 * j);
                state.normal = state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
                long const rc = shader.Displace(state);
                double const out[3] = {state.position.x, state.position.y, state.position.z};
                // Return code and position go in as they lie in memory, so the width of long, the
                // byte order and the order of these two calls are all part of the figure.
                fold(&rc, sizeof rc);
                fold(out, sizeof out);
            }
        // On a mismatch the message shows the new hash in hexadecimal, while the table holds
        // decimal figures.
        EXPECT_EQ(c.hash, hash) << std::hex << hash;
    }
}
} // namespace
