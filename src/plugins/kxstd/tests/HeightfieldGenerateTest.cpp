/*
 * Checks two nodes that turn a shader's displacement into stored heights: HeightfieldGenerate, on
 * a grid of its own or its input's, and HeightfieldFromShader, on its input's grid. Tests place
 * nodes under a root, link them by name through parameters, request data with OperateNow,
 * HfOperateTS or the generate button, then read back grid, scales and heights. RaisingShader
 * raises points by a known amount and keeps the positions it was given, so sample points and
 * heights can both be worked out by hand. A stored height is the displacement divided by the z
 * scale.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldGenerate.h"
#include "src/plugins/kxstd/heightfield/HeightfieldFromShader.h"
#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Raises every point by a fixed height and a slope along x, and records where it was asked.
class RaisingShader : public vxSurfaceShader
{
public:
    long Displace(vxRenderState& state) override
    {
        // Recorded before the rise, so points holds the undisplaced sample. With height 6 and
        // slope 0.5, a point at x = 10 is stored with its old y and leaves 11 higher.
        points.push_back(state.position);
        state.position.y += height + slope * state.position.x;
        return 1;
    }
    long Shade(vxRenderState&) override { return 1; }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return false; }

    double height = 6.0;
    double slope = 0.0;
    std::vector<vxVector> points;
};

// FNV-1a over the bytes of every height, row by row.
uint64_t GridHash(vxHeightfield& h)
{
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < h.HfYPnts(); ++y)
    {
        float const* row = h.HfScanlineRaw(y);
        for (int x = 0; x < h.HfXPnts(); ++x)
        {
            // Hashing the bit pattern catches changes too small for a float comparison. The shifts
            // below take the low byte first, so the result does not depend on the machine's byte
            // order.
            uint32_t bits = 0;
            std::memcpy(&bits, &row[x], sizeof bits);
            for (int b = 0; b < 4; ++b)
                hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
        }
    }
    return hash;
}

// Gives each test a fresh generator, shader and heightfield under one root. Their names matter:
// tests link nodes by passing "Shader" or "Input" as a parameter value.
class GenerateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, generate, "Generate");
        kxPlaceNode(root, shader, "Shader");
        kxPlaceNode(root, input, "Input");
    }

    void Size(double x, double y, double metresX, double metresY)
    {
        generate.SetParam("size_in_pixels", vx2Vector(x, y), vxWhoUser);
        generate.SetParam("size_in_metres", vx2Vector(metresX, metresY), vxWhoUser);
    }

    // Declared first and so destroyed last, after the nodes placed under it.
    vxBase root;
    HeightfieldGenerate generate;
    RaisingShader shader;
    vxHeightfield input;
};
} // namespace

TEST_F(GenerateTest, TheOwnedFractalGivesTheStoredTerrain)
{
    Size(257, 257, 10000, 10000);
    generate.SetParam("seed", 42L, vxWhoUser);
    generate.generateButton.OnClick();
    EXPECT_EQ(generate.HfIsValid(), 1);
    ASSERT_EQ(generate.HfXPnts(), 257);
    ASSERT_EQ(generate.HfYPnts(), 257);
    // 257 points enclose 256 gaps, so the spacing is 10000 / 256 = 39.0625 metres, not 10000 /
    // 257.
    EXPECT_DOUBLE_EQ(generate.HfXScale(), 10000.0 / 256.0);
    EXPECT_DOUBLE_EQ(generate.HfZScale(), 10000.0 / 256.0);
    // The hash pins every bit of the terrain, while the two limits below allow for float rounding.
    // Any change to the fractal's arithmetic, even in the last bit, shows here.
    EXPECT_EQ(GridHash(generate), 6932027217024241668ull);
    EXPECT_FLOAT_EQ(generate.HfMinZ(), -0.5489341f);
    EXPECT_FLOAT_EQ(generate.HfMaxZ(), 20.898836f);
    // Another seed gives another terrain.
    Size(33, 33, 10000, 10000);
    generate.generateButton.OnClick();
    // Taken on the same 33 by 33 grid as the second run, so only the seed can account for a
    // difference.
    uint64_t const first = GridHash(generate);
    generate.SetParam("seed", 43L, vxWhoUser);
    generate.generateButton.OnClick();
    EXPECT_NE(GridHash(generate), first);
}

TEST_F(GenerateTest, PointCountsRoundToTheNearest)
{
    struct Case
    {
        vx2Vector size;
        long x, y;
    };
    // A half rounds up: 1000.5 gives 1001, while 1000.4 and 999.6 both give 1000.
    for (Case const& c :
         {Case{{1000.4, 999.6}, 1000, 1000}, Case{{1000.5, 1000.5}, 1001, 1001}, Case{{3.2, 2.0}, 3, 2}})
    {
        generate.SetParam("size_in_pixels", c.size, vxWhoUser);
        ASSERT_EQ(generate.MakeNew(), 1);
        EXPECT_EQ(generate.HfXPnts(), c.x);
        EXPECT_EQ(generate.HfYPnts(), c.y);
        // No extent is set here, so the node's initial 10000 metres applies: 3 points across give
        // a spacing of 5000.
        EXPECT_DOUBLE_EQ(generate.HfXScale(), 10000.0 / double(c.x - 1));
        // MakeNew only prepares the grid; the heights stay at zero until something is generated.
        EXPECT_EQ(generate.HfMaxZ(), 0.0f);
    }
}

TEST_F(GenerateTest, SizesFromAProjectAreRefusedBeforeAllocation)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Covers a size that is no number, an empty side, an enormous grid and one overlong side.
    // 70000 by 10 is fewer points than the 1000 by 1000 accepted above, so that refusal depends on
    // the side, not the total.
    for (vx2Vector size : {vx2Vector(nan, 5), vx2Vector(0, 5), vx2Vector(1e12, 1e12), vx2Vector(70000, 10)})
    {
        generate.SetParam("size_in_pixels", size, vxWhoUser);
        EXPECT_EQ(generate.MakeNew(), 0);
        EXPECT_FALSE(generate.HasPixels());
        EXPECT_EQ(generate.OperateNow(), 0);
        EXPECT_FALSE(generate.HasPixels());
    }
}

TEST_F(GenerateTest, ALinkedShaderIsSampledOnAPlane)
{
    Size(5, 3, 40, 20);
    generate.SetParam("shader", vxString("Shader"), vxWhoUser);
    shader.slope = 0.5;
    ASSERT_EQ(generate.OperateNow(), 1);
    // Spacing 10 by 10: heights in units of 10 metres.
    ASSERT_EQ(shader.points.size(), 15u);
    // Samples run row by row, so index 6 on a grid 5 wide is column 1 of row 1. The y of 0 is the
    // plane the shader starts from.
    EXPECT_EQ(shader.points[6].x, 10.0);
    EXPECT_EQ(shader.points[6].z, 10.0);
    EXPECT_EQ(shader.points[6].y, 0.0);
    // The rise is divided by the z scale of 10: column 4 lies at x = 40 and stores (6 + 20) / 10 =
    // 2.6.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_FLOAT_EQ(*generate.FPixelRaw(x, y), float((6.0 + 0.5 * 10.0 * x) / 10.0));
    // Centred on the position: the first sample lies half the extent before it.
    shader.points.clear();
    generate.SetParam("position", vx2Vector(100, 200), vxWhoUser);
    generate.SetParam("position_center", (unsigned char)1, vxWhoUser);
    ASSERT_EQ(generate.OperateNow(), 1);
    // The extent is 40 by 20, so the first sample is at 100 - 20 = 80 and 200 - 10 = 190.
    EXPECT_EQ(shader.points[0].x, 80.0);
    EXPECT_EQ(shader.points[0].z, 190.0);
    // Starts at 1 so that the 0 expected below can only come from GetParam: choosing the centre
    // switches the lower-left option off.
    unsigned char lowerLeft = 1;
    generate.GetParam("position_lower_left", lowerLeft, vxWhoSystem);
    EXPECT_EQ(lowerLeft, 0);
}

TEST_F(GenerateTest, ANodeThatIsNoShaderLeavesTheHeights)
{
    Size(3, 3, 20, 20);
    generate.SetParam("shader", vxString("Shader"), vxWhoUser);
    generate.generateButton.OnClick();
    ASSERT_FLOAT_EQ(*generate.FPixelRaw(1, 1), 0.6f);
    // "Input" exists but is a heightfield, so the link resolves to the wrong kind of node. The 0.6
    // from the first run, 6 over a spacing of 10, must survive the second.
    generate.SetParam("shader", vxString("Input"), vxWhoUser);
    generate.generateButton.OnClick();
    EXPECT_EQ(generate.HfIsValid(), 1);
    EXPECT_FLOAT_EQ(*generate.FPixelRaw(1, 1), 0.6f);
}

TEST_F(GenerateTest, WithoutANewHeightfieldTheInputGivesGridAndScales)
{
    // These heights of 100 and more must not appear in the result: only the grid and scales are
    // taken over, and each point becomes 6 / 0.5 = 12.
    kxFillGrid(input, 4, 3, [](int x, int y) { return 100.0f + x + y; });
    input.HfSetScale(2.0, 3.0, 0.5);
    input.HfSetScaleEnabled(true);
    kxLinkInput(generate, "Input");
    generate.SetParam("new_heightfield", (unsigned char)0, vxWhoUser);
    generate.SetParam("shader", vxString("Shader"), vxWhoUser);
    ASSERT_EQ(generate.OperateNow(), 1);
    ASSERT_EQ(generate.Width(), 4);
    ASSERT_EQ(generate.Height(), 3);
    EXPECT_EQ(generate.HfXScale(), 2.0);
    EXPECT_EQ(generate.HfZScale(), 0.5);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(kxRow(generate, y), std::vector<float>(4, 12.0f));
    // Index 5 on a grid 4 wide is column 1 of row 1, one y spacing of 3 along z.
    EXPECT_EQ(shader.points[5].z, 3.0);
    // Without an input there is nothing to generate from.
    kxLinkInput(generate, "");
    EXPECT_EQ(generate.OperateNow(), 0);
    EXPECT_EQ(generate.HfOperateTS(), 0);
}

TEST_F(GenerateTest, OnlyAutomaticGenerationFollowsEdits)
{
    Size(3, 3, 20, 20);
    generate.SetParam("shader", vxString("Shader"), vxWhoUser);
    // Asked for data with the switch off, the node prepares its grid of zeros but samples nothing.
    ASSERT_EQ(generate.HfOperateTS(), 1);
    EXPECT_TRUE(shader.points.empty());
    EXPECT_EQ(generate.HfXPnts(), 3);
    generate.generateButton.OnClick();
    ASSERT_FLOAT_EQ(*generate.FPixelRaw(0, 0), 0.6f);
    // With the switch off, an edit to the fractal keeps the finished heights, but a new grid size
    // below discards them because they no longer fit.
    generate.SetParam("roughness", 0.3, vxWhoUser);
    EXPECT_EQ(generate.HfIsValid(), 1);
    EXPECT_TRUE(generate.HasPixels());
    generate.SetParam("size_in_pixels", vx2Vector(4, 4), vxWhoUser);
    EXPECT_EQ(generate.HfIsValid(), 0);
    EXPECT_FALSE(generate.HasPixels());

    generate.SetParam("auto_generate", (unsigned char)1, vxWhoUser);
    ASSERT_EQ(generate.HfOperateTS(), 1);
    EXPECT_EQ(generate.HfXPnts(), 4);
    // Four points across 20 metres lie 20 / 3 apart, so a rise of 6 is stored as about 0.9.
    EXPECT_FLOAT_EQ(*generate.FPixelRaw(3, 3), 6.0f / float(20.0 / 3.0));
    generate.randomiseButton.OnClick();
    EXPECT_EQ(generate.HfIsValid(), 0);
    EXPECT_GE(generate.seed, 0);
    EXPECT_LE(generate.seed, 65535);
    // Counted after the button, which only marks the node incomplete. The next request then
    // samples the 4 by 4 grid exactly once, adding 16 points.
    std::size_t const before = shader.points.size();
    ASSERT_EQ(generate.HfOperateTS(), 1);
    EXPECT_EQ(shader.points.size(), before + 16);
}

TEST_F(GenerateTest, AStoppedGenerationIsNotRetriedOnEveryRequest)
{
    kxProgressParent parent;
    HeightfieldGenerate stopped;
    kxPlaceNode(root, parent, "Parent");
    kxPlaceNode(parent, stopped, "Stopped");
    stopped.SetParam("size_in_pixels", vx2Vector(3, 3), vxWhoUser);
    stopped.SetParam("shader", vxString("Shader"), vxWhoUser);
    stopped.SetParam("auto_generate", (unsigned char)1, vxWhoUser);
    parent.stopAt = 1;
    EXPECT_EQ(stopped.HfOperateTS(), 0);
    // The request fails, yet the node counts as valid, which is what keeps a later request from
    // starting the stopped work again.
    EXPECT_EQ(stopped.HfIsValid(), 1);
    EXPECT_STREQ(parent.texts[0].chars, "HeightfieldGenerate: Generating");
}

TEST(HeightfieldFromShaderTest, HeightsAreTheDisplacementOverTheZScale)
{
    vxBase root;
    vxHeightfield input;
    RaisingShader shader;
    HeightfieldFromShader node;
    kxPlaceNode(root, input, "Input");
    kxPlaceNode(root, shader, "Shader");
    kxPlaceNode(root, node, "FromShader");
    kxFillGrid(input, 257, 129, [](int x, int y) { return float(x * y); });
    input.HfSetScale(4.0, 8.0, 2.5);
    input.HfSetScaleEnabled(true);
    kxLinkInput(node, "Input");
    kxLinkInput(node, "Shader", "shader");
    node.generateButton.OnClick();
    EXPECT_EQ(node.HfIsValid(), 1);
    ASSERT_EQ(node.Width(), 257);
    ASSERT_EQ(node.Height(), 129);
    EXPECT_EQ(node.HfXScale(), 4.0);
    EXPECT_EQ(node.HfZScale(), 2.5);
    // Every sixteenth row, the first and the last included. The input's x * y leaves no trace:
    // each height is 6 / 2.5 = 2.4.
    for (int y = 0; y < 129; y += 16)
        EXPECT_EQ(kxRow(node, y), std::vector<float>(257, float(6.0 / 2.5)));
    // Column 3 of row 2, at 3 * 4 = 12 along x and 2 * 8 = 16 along z.
    EXPECT_EQ(shader.points[257 * 2 + 3].x, 12.0);
    EXPECT_EQ(shader.points[257 * 2 + 3].z, 16.0);
    // The input's own minimum is 0, so 2.4 shows that the limits were taken from the new heights.
    EXPECT_EQ(node.HfMinZ(), float(6.0 / 2.5));
}

TEST(HeightfieldFromShaderTest, PositionFlagsExcludeEachOtherAndMissingPartsFail)
{
    vxBase root;
    vxHeightfield input;
    HeightfieldFromShader node;
    kxPlaceNode(root, input, "Input");
    kxPlaceNode(root, node, "FromShader");
    node.SetParam("position_center", (unsigned char)1, vxWhoUser);
    EXPECT_EQ(node.positionLowerLeft, 0);
    node.SetParam("position_lower_left", (unsigned char)1, vxWhoUser);
    EXPECT_EQ(node.positionCenter, 0);
    // Without an input every request fails, the button's included.
    EXPECT_EQ(node.OperateNow(), 0);
    EXPECT_EQ(node.HfOperateTS(), 0);
    // A link to a node that is no shader leaves the heights as they were.
    kxSetGrid(input, 2, 2, {1, 2, 3, 4});
    kxLinkInput(node, "Input");
    kxLinkInput(node, "Input", "shader");
    EXPECT_EQ(node.OperateNow(), 1);
    // The node holds no pixels of its own here; the row read below comes through from the input.
    EXPECT_FALSE(node.HasPixels());
    EXPECT_EQ(kxRow(node, 1), (std::vector<float>{3, 4}));
}
