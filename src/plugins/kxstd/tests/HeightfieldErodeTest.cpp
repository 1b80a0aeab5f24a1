/*
 * Exercises the operators that wear terrain down: three kinds of erosion, a smoothing erosion and
 * a river cut. One fixture template hangs an input and the operator under a parent that records
 * progress, and links the two by name. Tests fill the input, set parameters, ask for a result with
 * HfOperateTS or force one with OperateNow, and compare whole maps flattened by Heights. Much of
 * it concerns when a stored map counts as valid, since a request may erode, reuse the last map or
 * pass the input through. Repeated runs have to match bit for bit.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldErode.h"
#include "src/plugins/kxstd/heightfield/HeightfieldMakeRiver.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmoothErode.h"
#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include "vxlib/core/vxRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Every height of a grid, rows bottom to top.
std::vector<float> Heights(vxHeightfield& h)
{
    // The result is row by row, so point (x, y) sits at index y * width + x. Maps of equal size
    // can therefore be compared element by element.
    std::vector<float> all;
    for (int y = 0; y < h.HfYPnts(); ++y)
    {
        std::vector<float> const row = kxRow(h, y);
        all.insert(all.end(), row.begin(), row.end());
    }
    return all;
}

// Rolling hills, so that droplets find slopes everywhere.
float Hills(int x, int y)
{
    // The height depends on the position alone, so refilling gives the same terrain. The waves
    // reach 20 either way, and the tilt of 0.5 a column keeps rows from repeating exactly.
    return float(20.0 * std::sin(0.3 * x) * std::cos(0.25 * y) + 0.5 * x);
}

template <class Operator> class OperatorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parent stands between the root and the operator so that it receives the progress
        // reports and can stop a run. The link is by name, and input and operator are siblings.
        kxPlaceNode(root, parent, "Parent");
        kxPlaceNode(parent, input, "Input");
        kxPlaceNode(parent, op, "Op");
        kxLinkInput(op, "Input");
    }

    vxBase root;
    kxProgressParent parent;
    vxHeightfield input;
    Operator op;
};

using ErodeV3Test = OperatorFixture<HeightfieldErodeV3>;
using ErodeV2Test = OperatorFixture<HeightfieldErodeV2>;
using ErosionExperimentTest = OperatorFixture<HeightfieldErosionExperiment>;
using SmoothErodeTest = OperatorFixture<HeightfieldSmoothErode>;
using RiverTest = OperatorFixture<HeightfieldMakeRiver>;
} // namespace

TEST_F(ErodeV3Test, RunsRepeatExactlyAndChangeTheTerrain)
{
    kxFillGrid(input, 48, 40, Hills);
    // Creating a node new changes the constructor's defaults: deposition goes from 0.5 to 1 and
    // its rate from 0 to 1.
    op.OnFirstCreate();
    EXPECT_EQ(op.params.deposition, 1.0);
    EXPECT_EQ(op.params.depositionRate, 1.0);
    ASSERT_EQ(op.OperateNow(), 1);
    EXPECT_EQ(op.HfIsValid(), 1);
    std::vector<float> const first = Heights(op);
    ASSERT_EQ(first.size(), 48u * 40u);
    EXPECT_NE(first, Heights(input));
    for (float z : first)
        ASSERT_TRUE(std::isfinite(z));
    // A run starts afresh from the input and the same numbers; a slip on steep slopes is another run.
    vxGlobalRand.Seed(99);
    // The shared random generator has just been given another seed, so an equal map shows that
    // erosion doesn't draw from its current state.
    ASSERT_EQ(op.OperateNow(), 1);
    EXPECT_EQ(Heights(op), first);
    // The cast matters: SetParam picks its form by argument type, and switches are stored as
    // unsigned char.
    op.SetParam("slip_at_angle", (unsigned char)1, vxWhoUser);
    op.SetParam("slip_angle", 10.0, vxWhoUser);
    ASSERT_EQ(op.OperateNow(), 1);
    EXPECT_NE(Heights(op), first);
}

TEST_F(ErodeV3Test, TheDifferenceModeGivesWhatErosionChanged)
{
    kxFillGrid(input, 30, 30, Hills);
    ASSERT_EQ(op.OperateNow(), 1);
    std::vector<float> const eroded = Heights(op);
    op.SetParam("result_mode", 1L, vxWhoUser);
    ASSERT_EQ(op.OperateNow(), 1);
    std::vector<float> const difference = Heights(op);
    std::vector<float> const source = Heights(input);
    // Exact equality is possible because the same run is repeated and the operator takes the same
    // float difference of eroded minus source.
    for (std::size_t i = 0; i < source.size(); ++i)
        ASSERT_EQ(difference[i], eroded[i] - source[i]);
    // No droplets: nothing changed, and progress runs from 0 straight to 1.
    op.SetParam("duration", 0.0, vxWhoUser);
    // Drops the reports of the two earlier runs, so the list below belongs to the run without
    // droplets. Its first two values are that run's start and end. The 0.5 and 1 after them don't
    // occur in the plain result mode, so they belong to forming the difference.
    parent.fractions.clear();
    ASSERT_EQ(op.OperateNow(), 1);
    EXPECT_EQ(Heights(op), std::vector<float>(source.size(), 0.0f));
    EXPECT_EQ(parent.fractions, (std::vector<float>{0.0f, 1.0f, 0.5f, 1.0f}));
}

TEST_F(ErodeV3Test, WithoutAutomaticRunsTheNodeKeepsItsLastMap)
{
    kxFillGrid(input, 20, 20, Hills);
    // Never run: the node answers with its input.
    ASSERT_EQ(op.HfOperateTS(), 1);
    // The request succeeds but the node stays invalid, because no map of its own exists yet. The
    // next check compares row addresses: the input's memory is handed on without a copy.
    EXPECT_EQ(op.HfIsValid(), 0);
    EXPECT_EQ(op.HfScanlineRaw(3), input.HfScanlineRaw(3));
    op.calculateButton.OnClick();
    std::vector<float> const eroded = Heights(op);
    EXPECT_NE(eroded, Heights(input));
    // While automatic runs are off, an edit leaves the map valid and unchanged, so slow erosion
    // starts only from the button.
    op.SetParam("erosion_power", 0.9, vxWhoUser);
    EXPECT_EQ(op.HfIsValid(), 1);
    EXPECT_EQ(Heights(op), eroded);
    // Switched on, edits invalidate and a request erodes anew.
    op.SetParam("auto_calculate", (unsigned char)1, vxWhoUser);
    EXPECT_EQ(op.HfIsValid(), 1);
    // Returns to the value the constructor set, the one the button's run used. That is why the new
    // map can be compared with the first one.
    op.SetParam("erosion_power", 0.25, vxWhoUser);
    EXPECT_EQ(op.HfIsValid(), 0);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(op.HfIsValid(), 1);
    EXPECT_EQ(Heights(op), eroded);
    // Without an input a request fails, while the button still makes the zero field.
    kxLinkInput(op, "");
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.OperateNow(), 1);
    EXPECT_EQ(Heights(op), std::vector<float>(4, 0.0f));
}

TEST_F(ErodeV3Test, StoredCountsAreBoundedAndProgressNeverStalls)
{
    // A duration of 1 means one droplet a cell, four here. The reports are the opening 0, then
    // 0/4, 1/4, 2/4 and 3/4 before the droplets, then the closing 1.
    kxFillGrid(input, 2, 2, [](int x, int y) { return float(x + y); });
    // Four droplets: progress before each of them.
    ASSERT_EQ(op.OperateNow(), 1);
    EXPECT_EQ(parent.fractions, (std::vector<float>{0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    // At most a hundred droplets a cell, however long the duration; none for one that is not a number.
    op.SetParam("flow_distance", 1.0, vxWhoUser);
    for (double duration :
         {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    {
        op.SetParam("duration", duration, vxWhoUser);
        parent.fractions.clear();
        ASSERT_EQ(op.OperateNow(), 1);
        // A hundred droplets on each of four cells make 400, yet at most 103 reports are allowed.
        // Progress is therefore sent in steps of several droplets once there are many, and a huge
        // duration can't flood the parent.
        EXPECT_LE(parent.fractions.size(), 103u);
        for (float z : Heights(op))
            EXPECT_TRUE(std::isfinite(z));
    }
}

TEST_F(ErodeV3Test, AStopKeepsThePartialMapValid)
{
    kxFillGrid(input, 20, 20, Hills);
    op.SetParam("auto_calculate", (unsigned char)1, vxWhoUser);
    // The stop comes while droplets are still running. The request returns 0, but the half-eroded
    // map is kept and marked valid, so the node doesn't start over at once when asked again.
    parent.stopAt = 3;
    EXPECT_EQ(op.HfOperateTS(), 0);
    EXPECT_EQ(op.HfIsValid(), 1);
    EXPECT_TRUE(op.HasPixels());
    EXPECT_STREQ(parent.texts[0].chars, "HeightfieldErode: Eroding");
}

TEST_F(ErodeV2Test, ErodesRepeatablyCellByCell)
{
    kxFillGrid(input, 40, 32, Hills);
    op.OnFirstCreate();
    // The rate differs from the constructor's 0, while diffusion and slip keep the constructor's
    // values.
    EXPECT_EQ(op.params.depositionRate, 10.0);
    EXPECT_EQ(op.params.diffusion, 5.0);
    EXPECT_EQ(op.params.slipAtAngle, 1);
    ASSERT_EQ(op.OperateNow(), 1);
    std::vector<float> const first = Heights(op);
    EXPECT_NE(first, Heights(input));
    ASSERT_EQ(op.OperateNow(), 1);
    EXPECT_EQ(Heights(op), first);
}

TEST_F(ErosionExperimentTest, ErodesWheneverItIsAskedAndOutOfDate)
{
    kxFillGrid(input, 40, 32, Hills);
    // This operator declares no auto_calculate switch, so a plain request erodes and the edit
    // below invalidates straight away.
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(op.HfIsValid(), 1);
    std::vector<float> const first = Heights(op);
    EXPECT_NE(first, Heights(input));
    op.SetParam("erosion_power", 0.5, vxWhoUser);
    EXPECT_EQ(op.HfIsValid(), 0);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_NE(Heights(op), first);
    for (float z : Heights(op))
        EXPECT_TRUE(std::isfinite(z));
}

TEST_F(SmoothErodeTest, APeakIsWornDownAndNothingRises)
{
    kxFillGrid(input, 15, 15, [](int x, int y) { return x == 7 && y == 7 ? 50.0f : 5.0f; });
    // The peak stands seven cells from the nearest edge. With a radius of 2 the corner never sees
    // it, so the corner keeps exactly 5.
    op.SetParam("smooth_radius", 2.0, vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(op.HfIsValid(), 1);
    std::vector<float> const out = Heights(op);
    std::vector<float> const in = Heights(input);
    // Smoothing alone would lift the cells around the peak. Here a cell may sink or stay but not
    // rise, so the output is bounded by the input at each point.
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_LE(out[i], in[i]) << i;
    EXPECT_LT(*op.FPixelRaw(7, 7), 50.0f);
    EXPECT_GE(*op.FPixelRaw(7, 7), 5.0f);
    EXPECT_EQ(*op.FPixelRaw(0, 0), 5.0f);
    // The same again.
    op.HfInvalidate();
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(Heights(op), out);
}

TEST_F(SmoothErodeTest, NoRadiusOrAFlatFieldKeepsTheInput)
{
    kxFillGrid(input, 9, 7, Hills);
    op.SetParam("smooth_radius", 0.0, vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(Heights(op), Heights(input));
    // On a flat field there is nothing to wear down, and the result has to equal the input
    // exactly, without rounding drift from averaging.
    kxFillGrid(input, 9, 7, [](int, int) { return 3.0f; });
    op.SetParam("smooth_radius", 3.0, vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(Heights(op), Heights(input));
}

TEST_F(RiverTest, AShortCourseIsAStraightChannelAtItsBedAltitude)
{
    kxFillGrid(input, 24, 12, [](int, int) { return 10.0f; });
    // With 10 metres a cell the course runs from column 2 to column 17 along row 5. That is 15
    // steps for a fall from 2 to 1, so column 17 gets 2 - 15/15 = 1.
    input.HfSetScale(10.0, 10.0, 1.0);
    input.HfSetScaleEnabled(true);
    op.SetParam("start_position", vx2Vector(20, 50), vxWhoUser);
    op.SetParam("end_position", vx2Vector(170, 50), vxWhoUser);
    op.SetParam("start_altitude", 2.0, vxWhoUser);
    op.SetParam("end_altitude", 1.0, vxWhoUser);
    // 50 metres at 10 metres a cell: banks five cells wide.
    op.SetParam("cut_distance", 50.0, vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    for (int x = 2; x <= 17; ++x)
        EXPECT_NEAR(*op.FPixelRaw(x, 5), 2.0f - float(x - 2) / 15.0f, 1e-5f) << x;
    // The banks rise towards the untouched terrain at the half-width.
    EXPECT_LT(*op.FPixelRaw(10, 3), 10.0f);
    // Row 3 is two cells from the bed and lies between bed and terrain. Row 0 is exactly five
    // cells away and row 11 six, so both keep their 10.
    EXPECT_GT(*op.FPixelRaw(10, 3), *op.FPixelRaw(10, 5));
    EXPECT_EQ(*op.FPixelRaw(10, 11), 10.0f);
    EXPECT_EQ(*op.FPixelRaw(10, 0), 10.0f);
    EXPECT_EQ(op.HfMaxZ(), 10.0f);
}

TEST_F(RiverTest, AMeanderingCourseKeepsItsEndsAndRepeats)
{
    // The terrain stays between 25 and 35, above the bed's 12 to 4 all along, so the cut reaches
    // both ends. No scale is set, so positions in metres are also cell numbers.
    kxFillGrid(input, 120, 100, [](int x, int y) { return float(30.0 + 5.0 * std::sin(0.2 * x + 0.1 * y)); });
    op.SetParam("start_position", vx2Vector(5, 10), vxWhoUser);
    op.SetParam("end_position", vx2Vector(110, 90), vxWhoUser);
    op.SetParam("start_altitude", 12.0, vxWhoUser);
    op.SetParam("end_altitude", 4.0, vxWhoUser);
    op.SetParam("cut_distance", 6.0, vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_NEAR(*op.FPixelRaw(5, 10), 12.0f, 1e-4f);
    EXPECT_NEAR(*op.FPixelRaw(110, 90), 4.0f, 1e-4f);
    std::vector<float> const first = Heights(op);
    std::vector<float> const source = Heights(input);
    // The cut can lower a cell or leave it, never raise it.
    for (std::size_t i = 0; i < source.size(); ++i)
        ASSERT_LE(first[i], source[i]);
    // Numbers drawn elsewhere in between do not move the river.
    vxGlobalRand.Seed(7);
    vxGlobalRand.Int();
    // The edit puts the node out of date, so the next request carves again instead of handing back
    // the stored map.
    op.SetParam("cut_angle", 10.0, vxWhoUser);
    EXPECT_EQ(op.HfIsValid(), 0);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(Heights(op), first);
}

TEST_F(RiverTest, ABedAboveTheTerrainCarvesNothing)
{
    // These hills stay below 35 and the bed runs from 500 down to 400. Carving takes the lower of
    // the two, so the terrain comes through unchanged.
    kxFillGrid(input, 30, 30, Hills);
    op.SetParam("start_altitude", 500.0, vxWhoUser);
    op.SetParam("end_altitude", 400.0, vxWhoUser);
    op.SetParam("end_position", vx2Vector(25, 25), vxWhoUser);
    ASSERT_EQ(op.HfOperateTS(), 1);
    EXPECT_EQ(Heights(op), Heights(input));
}

TEST_F(RiverTest, ACourseFromAProjectFarBeyondTheFieldIsRefused)
{
    kxFillGrid(input, 10, 10, Hills);
    // Covers a finite but huge distance, a value that is not a number and an infinite one. Each
    // has to be refused up front, since a course is walked cell by cell.
    for (vx2Vector end : {vx2Vector(1e12, 0), vx2Vector(std::numeric_limits<double>::quiet_NaN(), 0),
                          vx2Vector(std::numeric_limits<double>::infinity(), 3)})
    {
        op.SetParam("end_position", end, vxWhoUser);
        EXPECT_EQ(op.HfOperateTS(), 0);
    }
}
