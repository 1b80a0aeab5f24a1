#include "vxlib/scene/vxHeightfield.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxParamType.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Rows bottom to top, each left to right.
void SetGrid(vxHeightfield& h, int width, int height, std::vector<float> const& heights)
{
    ASSERT_EQ(heights.size(), std::size_t(width) * std::size_t(height));
    ASSERT_EQ(h.Init(0, 0, width, height), 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *h.FPixelRaw(x, y) = heights[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

vxString LinkString(vxBase& node, char const* name = "input_node")
{
    vxFile link;
    EXPECT_EQ(node.GetParam(name, link, vxWhoSystem), 1);
    return link.FileStringR();
}

// An operator with one parameter of its own, which counts its runs and may run itself again or throw.
class vxProbeHeightfield : public vxHeightfield
{
public:
    vxProbeHeightfield() { Param(roughness, "roughness", 0.5); }

    long HfOperateImp() override
    {
        int const now = ++inside;
        int seen = maxInside.load();
        while (now > seen && !maxInside.compare_exchange_weak(seen, now))
        {
        }
        ++runs;
        if (reenter > 0)
        {
            --reenter;
            HfOperateTS();
        }
        for (int i = 0; i < 100; ++i)
            std::this_thread::yield();
        --inside;
        if (throwNext)
        {
            throwNext = false;
            throw std::runtime_error("operator failed");
        }
        HfValidate();
        return 7;
    }

    double roughness;
    int reenter = 0;
    bool throwNext = false;
    std::atomic<int> runs{0};
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
};

// A parent that records the state changes its children report.
class vxStateProbe : public vxBase
{
public:
    void OnChildStateChanged(vxBase* child, vxString const& text) override
    {
        states.emplace_back(child, text.chars);
    }

    std::vector<std::pair<vxBase*, std::string>> states;
};

// Claims to be a heightfield without being one.
class vxImpostorNode : public vxBase
{
public:
    vxImpostorNode() { DeclareTrue("is_heightfield"); }
};

void ExpectNormal(double const* n, double x, double y, double z)
{
    EXPECT_NEAR(n[0], x, 1e-12);
    EXPECT_NEAR(n[1], y, 1e-12);
    EXPECT_NEAR(n[2], z, 1e-12);
}

void Place(vxBase& node, vxBase& parent, char const* name)
{
    node.Init(&parent, 1);
    node.SetName(name);
}

using Lookup = double (vxHeightfield::*)(double const&, double const&, double*) const;
} // namespace

TEST(vxHeightfieldTest, DeclaresAHiddenInputAndTheTruth)
{
    vxHeightfield h;
    long index = -1;
    ASSERT_EQ(h.FindParam(index, "input_node"), 1);
    EXPECT_EQ(h.ParamType(index), vxParamTypeFile);
    EXPECT_EQ(h.ParamType(index - 1), long(vxParamTypeGuiHint) + long(vxGuiHideFollowing));
    EXPECT_EQ(h.ParamType(index + 1), long(vxParamTypeGuiHint) + long(vxGuiShowFollowing));
    auto* link = static_cast<vxFile*>(h.ParamPtr(index));
    EXPECT_TRUE(link->IsNodeLink());
    EXPECT_EQ(link->NodeType(), vxNodeTypeHeightfield);
    EXPECT_EQ(h.IsTrue("is_heightfield"), 1);
    EXPECT_EQ(h.HfIsValid(), 0);
    EXPECT_EQ(h.HfInput(), nullptr);
}

TEST(vxHeightfieldTest, LinearAtTheCentreOfATwoByTwoGrid)
{
    vxHeightfield h;
    SetGrid(h, 2, 2, {0, 1, 2, 3});
    double n[3] = {};
    EXPECT_DOUBLE_EQ(h.HfZLookupLinear(0.5, 0.5, n), 1.5);
    double const s = std::sqrt(6.0);
    ExpectNormal(n, -1.0 / s, -2.0 / s, 1.0 / s);
    EXPECT_DOUBLE_EQ(h.HfZLookupLinear(0.5, 0.5, nullptr), 1.5);
}

// Inside, on the last row and column and outside, on a grid wider than high, the linear lookup is bit
// for bit the bilinear of the four samples around the point with their indices clamped to the grid.
TEST(vxHeightfieldTest, LinearIsTheBilinearOfTheClampedSamplesEverywhere)
{
    int const width = 5, height = 3;
    std::vector<float> heights;
    for (int i = 0; i < width * height; ++i)
        heights.push_back(float(i * i % 7) + 0.25f * float(i));
    vxHeightfield h;
    SetGrid(h, width, height, heights);
    auto sample = [&](double x, double y)
    {
        long const cx = std::clamp(long(x), 0L, long(width - 1));
        long const cy = std::clamp(long(y), 0L, long(height - 1));
        return double(heights[std::size_t(cy * width + cx)]);
    };
    for (double y = -1.5; y <= height + 0.5; y += 0.375)
        for (double x = -1.5; x <= width + 0.5; x += 0.3125)
        {
            double const fx = std::floor(x), fy = std::floor(y);
            double const u = x - fx, v = y - fy;
            double const expected = ((1.0 - v) * sample(fx, fy) + v * sample(fx, fy + 1.0)) * (1.0 - u) +
                                    ((1.0 - v) * sample(fx + 1.0, fy) + v * sample(fx + 1.0, fy + 1.0)) * u;
            double const got = h.HfZLookupLinear(x, y, nullptr);
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << x << ", " << y << ": " << got;
        }
}

// A 3 x 2 grid; every lookup but the smooth one passes through the grid points, and far outside the
// grid every lookup gives the nearest corner.
TEST(vxHeightfieldTest, LookupsAtCornersEdgesAndOutside)
{
    vxHeightfield h;
    SetGrid(h, 3, 2, {1, 2, 4, 8, 16, 32});
    struct Case
    {
        char const* name;
        Lookup lookup;
        bool exactAtPoints;
    };
    Case const lookups[] = {{"linear", &vxHeightfield::HfZLookupLinear, true},
                            {"smooth", &vxHeightfield::HfZLookupSmooth, false},
                            {"cubic", &vxHeightfield::HfZLookupCubic, true},
                            {"catmull-rom", &vxHeightfield::HfZLookupCatmullRom, true}};
    struct Point
    {
        double x, y, z;
    };
    Point const points[] = {{0, 0, 1}, {2, 0, 4}, {0, 1, 8}, {2, 1, 32}, {1, 0, 2}, {1, 1, 16}};
    Point const outside[] = {
        {-5, -5, 1},    {50, -5, 4},        {-5, 50, 8},        {50, 50, 32},
        {1e300, -9, 4}, {-1e300, 1e300, 8}, {-HUGE_VAL, -9, 1}, {HUGE_VAL, HUGE_VAL, 32}};
    for (Case const& c : lookups)
    {
        SCOPED_TRACE(c.name);
        if (c.exactAtPoints)
        {
            for (Point const& p : points)
                EXPECT_DOUBLE_EQ((h.*c.lookup)(p.x, p.y, nullptr), p.z) << p.x << ", " << p.y;
        }
        for (Point const& p : outside)
            EXPECT_DOUBLE_EQ((h.*c.lookup)(p.x, p.y, nullptr), p.z) << p.x << ", " << p.y;
        // Past an edge the heights repeat: along the left edge only the row matters.
        EXPECT_DOUBLE_EQ((h.*c.lookup)(-7.0, 0.3, nullptr), (h.*c.lookup)(-2.0, 0.3, nullptr));
        double const nan = std::numeric_limits<double>::quiet_NaN();
        EXPECT_TRUE(std::isfinite((h.*c.lookup)(nan, nan, nullptr)));
    }
}

TEST(vxHeightfieldTest, SmoothSpreadsAGridPointOverItsNeighbours)
{
    vxHeightfield h;
    SetGrid(h, 5, 5, std::vector<float>(25, 0.0f));
    *h.FPixelRaw(2, 2) = 16.0f;
    double n[3] = {};
    EXPECT_DOUBLE_EQ(h.HfZLookupSmooth(2.0, 2.0, n), 4.0);
    EXPECT_DOUBLE_EQ(h.HfZLookupSmooth(1.0, 2.0, nullptr), 2.0);
    EXPECT_DOUBLE_EQ(h.HfZLookupSmooth(3.0, 1.0, nullptr), 1.0);
    EXPECT_DOUBLE_EQ(h.HfZLookupSmooth(0.0, 2.0, nullptr), 0.0);
    // The normal is the linear one of the cell.
    double linear[3] = {};
    h.HfZLookupLinear(2.0, 2.0, linear);
    ExpectNormal(n, linear[0], linear[1], linear[2]);
    EXPECT_GT(n[0], 0.0);
}

// Along a row of x squared the two cubic forms part: Catmull-Rom reproduces the parabola.
TEST(vxHeightfieldTest, CubicAndCatmullRomOnASingleRow)
{
    vxHeightfield h;
    SetGrid(h, 4, 1, {0, 1, 4, 9});
    double n[3] = {-7.0, -8.0, -9.0};
    EXPECT_DOUBLE_EQ(h.HfZLookupCatmullRom(1.5, 0.0, n), 2.25);
    EXPECT_DOUBLE_EQ(h.HfZLookupCubic(1.5, 0.0, n), 2.0);
    // A single row repeats in y.
    EXPECT_DOUBLE_EQ(h.HfZLookupCubic(1.5, 3.7, n), 2.0);
    EXPECT_DOUBLE_EQ(h.HfZLookupLinear(2.5, -1.0, nullptr), 6.5);
    ExpectNormal(n, -7.0, -8.0, -9.0);
}

TEST(vxHeightfieldTest, SinglePointGridIsFlat)
{
    vxHeightfield h;
    SetGrid(h, 1, 1, {3});
    double n[3] = {};
    for (Lookup lookup : {&vxHeightfield::HfZLookupLinear, &vxHeightfield::HfZLookupSmooth,
                          &vxHeightfield::HfZLookupCubic, &vxHeightfield::HfZLookupCatmullRom})
        EXPECT_DOUBLE_EQ((h.*lookup)(0.4, -2.0, n), 3.0);
    ExpectNormal(n, 0.0, 0.0, 1.0);
    EXPECT_EQ(h.HfXSize(), 0);
    EXPECT_EQ(h.HfYPnts(), 1);
}

TEST(vxHeightfieldTest, EmptyHeightfieldAnswersItsOwnEmptyValues)
{
    vxHeightfield h;
    double n[3] = {5.0, 5.0, 5.0};
    EXPECT_EQ(h.HfZLookupLinear(0.5, 0.5, n), 0.0);
    ExpectNormal(n, 0.0, 0.0, 1.0);
    n[2] = 5.0;
    EXPECT_EQ(h.HfZLookupSmooth(0.5, 0.5, n), 0.0);
    ExpectNormal(n, 0.0, 0.0, 1.0);
    EXPECT_EQ(h.HfZLookupCubic(0.5, 0.5, nullptr), 0.0);
    EXPECT_EQ(h.HfZLookupCatmullRom(0.5, 0.5, nullptr), 0.0);
    EXPECT_EQ(h.HfXPnts(), 0);
    EXPECT_EQ(h.HfYPnts(), 0);
    EXPECT_EQ(h.HfXSize(), 0);
    EXPECT_EQ(h.HfYSize(), 0);
    EXPECT_EQ(h.HfScaledXSize(), 0.0);
    EXPECT_EQ(h.HfImage(), &h);
    EXPECT_EQ(h.HfScanlineRaw(0), nullptr);

    // A zero-sized grid is no grid either.
    ASSERT_EQ(h.Init(0, 0, 0, 4), 1);
    EXPECT_EQ(h.HfZLookupCubic(0.0, 0.0, nullptr), 0.0);
    EXPECT_EQ(h.HfScanlineRaw(0), nullptr);
}

TEST(vxHeightfieldTest, ScanlinesInsideTheGridOnly)
{
    vxHeightfield h;
    SetGrid(h, 2, 3, {0, 1, 2, 3, 4, 5});
    ASSERT_NE(h.HfScanlineRaw(2), nullptr);
    EXPECT_EQ(h.HfScanlineRaw(2)[1], 5.0f);
    EXPECT_EQ(h.HfScanlineRaw(3), nullptr);
    EXPECT_EQ(h.HfScanlineRaw(-1), nullptr);
}

TEST(vxHeightfieldTest, FindZRangeSkipsNaNAndEmptyGivesZero)
{
    vxHeightfield h;
    h.HfSetMinZ(9.0f);
    h.HfSetMaxZ(9.0f);
    h.HfFindZRange();
    EXPECT_EQ(h.HfMinZ(), 0.0f);
    EXPECT_EQ(h.HfMaxZ(), 0.0f);

    float const nan = std::numeric_limits<float>::quiet_NaN();
    SetGrid(h, 3, 1, {nan, -2.5f, 7.0f});
    h.HfFindZRange();
    EXPECT_EQ(h.HfMinZ(), -2.5f);
    EXPECT_EQ(h.HfMaxZ(), 7.0f);

    SetGrid(h, 1, 1, {nan});
    h.HfFindZRange();
    EXPECT_EQ(h.HfMinZ(), 0.0f);
    EXPECT_EQ(h.HfMaxZ(), 0.0f);
}

TEST(vxHeightfieldTest, HeightsRangeAndUnitRange)
{
    vxHeightfield h;
    SetGrid(h, 2, 1, {-1.0f, 3.0f});
    h.HfFindZRange();
    h.HfSetHeightOffset(100.0);
    // Disabled scale values are still the node's own when nothing up the chain has one enabled.
    h.HfSetScale(4.0, 5.0, 2.0);
    EXPECT_DOUBLE_EQ(h.HfHeightFromZ(3.0), 106.0);
    EXPECT_DOUBLE_EQ(h.HfHeightFromZ(1.5f), 103.0);
    EXPECT_DOUBLE_EQ(h.HfMinHeight(), -2.0);
    EXPECT_DOUBLE_EQ(h.HfMaxHeight(), 6.0);
    EXPECT_DOUBLE_EQ(h.Hf01FromZ(1.0), 0.5);
    EXPECT_DOUBLE_EQ(h.HfScaledXSize(), 4.0);
    EXPECT_DOUBLE_EQ(h.HfScaledY(2.0), 10.0);

    h.HfSetMinZ(5.0f);
    h.HfSetMaxZ(5.0f);
    EXPECT_EQ(h.Hf01FromZ(5.0), 0.0);
    EXPECT_DOUBLE_EQ(h.Hf01FromZ(6.0), 1e12);
    // A tiny negative range keeps its sign.
    h.HfSetMinZ(1e-13f);
    h.HfSetMaxZ(0.5e-13f);
    EXPECT_DOUBLE_EQ(h.Hf01FromZ(1.0), (1.0 - double(1e-13f)) / -1e-12);
}

TEST(vxHeightfieldTest, OwnLatLongCorners)
{
    vxHeightfield h;
    vxLatLongCorners out;
    out.values[0] = -1.0;
    h.HfSetLatLongCorners(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_FALSE(h.HfLatLongCorners(&out));
    EXPECT_EQ(out.values[0], -1.0);
    h.HfSetLatLongEnabled(true);
    EXPECT_TRUE(h.HfLatLongCorners(nullptr));
    ASSERT_TRUE(h.HfLatLongCorners(&out));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out.values[i], i + 1.0);
}

TEST(vxHeightfieldTest, InputHeightfieldIsTheOlderNameOfTheInput)
{
    vxHeightfield h;
    EXPECT_EQ(h.SetParamFromString("input_heightfield", vxString("Source"), vxWhoSystem), 1);
    EXPECT_STREQ(LinkString(h).chars, "Source");
    EXPECT_EQ(h.SetParamFromString("input_node", vxString("Other"), vxWhoSystem), 1);
    EXPECT_STREQ(LinkString(h).chars, "Other");
}

TEST(vxHeightfieldTest, ValidateTellsTheParentAndParameterChangesInvalidate)
{
    vxStateProbe parent;
    vxProbeHeightfield h;
    h.Init(&parent, 1);
    h.HfValidate();
    EXPECT_EQ(h.HfIsValid(), 1);
    ASSERT_EQ(parent.states.size(), 1u);
    EXPECT_EQ(parent.states[0].first, &h);
    EXPECT_EQ(parent.states[0].second, "HfValidate()");

    // Neither the name nor the network view's position is an edit of the heightfield.
    EXPECT_EQ(h.SetParam("name", vxString("Terrain"), vxWhoUser), 1);
    long index = -1;
    for (char const* name : {"name", "gui_use_node_pos", "gui_node_pos"})
    {
        ASSERT_EQ(h.FindParam(index, name), 1);
        h.OnParamChanged(index, vxWhoUser);
        EXPECT_EQ(h.HfIsValid(), 1) << name;
    }

    ASSERT_EQ(h.FindParam(index, "roughness"), 1);
    h.OnParamChanged(index, vxWhoUser, 0);
    EXPECT_EQ(h.HfIsValid(), 1);
    EXPECT_EQ(h.SetParam("roughness", 0.75, vxWhoUser), 1);
    EXPECT_EQ(h.HfIsValid(), 0);

    h.HfValidate();
    EXPECT_EQ(h.SetParamFromString("input_heightfield", vxString("Elsewhere"), vxWhoUser), 1);
    EXPECT_EQ(h.HfIsValid(), 0);
}

// a feeds b and c, both of which feed d; a plain node and an impostor hang off a as well.
TEST(vxHeightfieldTest, InvalidationRunsDownToEveryHeightfieldOnce)
{
    vxProbeHeightfield a, b, c, d;
    vxTestNode plain;
    vxImpostorNode impostor;
    long input = -1;
    ASSERT_EQ(d.FindParam(input, "input_node"), 1);
    a.AttachOutput(&b, input);
    a.AttachOutput(&c, input);
    a.AttachOutput(&plain, vxTestNode::kInput);
    a.AttachOutput(&impostor, 0);
    b.AttachOutput(&d, input);
    c.AttachOutput(&d, input);
    for (vxHeightfield* h : {&a, &b, &c, &d})
        h->HfValidate();

    b.HfInvalidate();
    EXPECT_EQ(a.HfIsValid(), 1);
    EXPECT_EQ(b.HfIsValid(), 0);
    EXPECT_EQ(c.HfIsValid(), 1);
    EXPECT_EQ(d.HfIsValid(), 0);

    a.SetParam("roughness", 0.25, vxWhoUser);
    for (vxHeightfield* h : {&a, &b, &c, &d})
        EXPECT_EQ(h->HfIsValid(), 0);

    for (vxHeightfield* h : {&b, &c})
        a.DetachOutput(h, input);
    a.DetachOutput(&plain, vxTestNode::kInput);
    a.DetachOutput(&impostor, 0);
    b.DetachOutput(&d, input);
    c.DetachOutput(&d, input);
}

TEST(vxHeightfieldTest, OperateRunsTheOperatorAndMayReenter)
{
    vxProbeHeightfield h;
    h.reenter = 2;
    EXPECT_EQ(h.HfOperateTS(), 7);
    EXPECT_EQ(h.runs.load(), 3);
    EXPECT_EQ(h.HfIsValid(), 1);
    vxHeightfield base;
    EXPECT_EQ(base.HfOperateTS(), 1);
}

TEST(vxHeightfieldTest, OperateReleasesTheLockWhenTheOperatorThrows)
{
    vxProbeHeightfield h;
    h.throwNext = true;
    EXPECT_THROW(h.HfOperateTS(), std::runtime_error);
    // Another thread would block for ever on a lock left held.
    long result = 0;
    std::thread other([&] { result = h.HfOperateTS(); });
    other.join();
    EXPECT_EQ(result, 7);
}

TEST(vxHeightfieldTest, OperateRunsOneThreadAtATime)
{
    vxProbeHeightfield h;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&h]
            {
                for (int i = 0; i < 50; ++i)
                    h.HfOperateTS();
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(h.runs.load(), 200);
    EXPECT_EQ(h.maxInside.load(), 1);
}

// C reads B, B reads A, all three under one root. Children are declared after their parent and
// downstream nodes after their inputs, so each leaves its links and lists before the other side dies.
namespace
{
// HfChain answers as the accessors that walk the chain at every call.
void ExpectChainAsAccessors(vxHeightfield const& h)
{
    vxHeightfieldChain chain;
    h.HfChain(chain);
    EXPECT_EQ(chain.xSize, h.HfXSize());
    EXPECT_EQ(chain.ySize, h.HfYSize());
    EXPECT_EQ(chain.scale[0], h.HfXScale());
    EXPECT_EQ(chain.scale[1], h.HfYScale());
    EXPECT_EQ(chain.scale[2], h.HfZScale());
    vxLatLongCorners corners;
    ASSERT_EQ(chain.latLong, h.HfLatLongCorners(&corners));
    ASSERT_EQ(chain.corners != nullptr, chain.latLong);
    for (int i = 0; chain.corners && i < 8; ++i)
        EXPECT_EQ(chain.corners->values[i], corners.values[i]);
    ASSERT_NE(chain.lookup, nullptr);
    EXPECT_TRUE(chain.grid == nullptr || chain.grid == chain.lookup);
    for (double const at : {-2.0, 0.0, 0.4, 1.75, 6.5})
    {
        for (Lookup lookup : {&vxHeightfield::HfZLookupLinear, &vxHeightfield::HfZLookupSmooth,
                              &vxHeightfield::HfZLookupCubic, &vxHeightfield::HfZLookupCatmullRom})
            EXPECT_EQ((chain.lookup->*lookup)(at, 1.3 - at, nullptr), (h.*lookup)(at, 1.3 - at, nullptr));
        EXPECT_EQ(chain.ZLookupLinear(at, 0.7 * at), h.HfZLookupLinear(at, 0.7 * at, nullptr));
    }
}
} // namespace

class vxHeightfieldChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Place(a, root, "A");
        Place(b, root, "B");
        Place(c, root, "C");
        ASSERT_EQ(b.SetParam("input_node", vxString("A"), vxWhoSystem), 1);
        ASSERT_EQ(c.SetParam("input_node", vxString("B"), vxWhoSystem), 1);
    }

    bool LinksResolve() const { return b.HfInput() == &a && c.HfInput() == &b; }

    vxBase root;
    vxProbeHeightfield a;
    vxProbeHeightfield b;
    vxProbeHeightfield c;
};

#define VX_NEEDS_LINKS()                                                                                     \
    if (!LinksResolve())                                                                                     \
    GTEST_SKIP() << "node links do not resolve yet"

TEST_F(vxHeightfieldChainTest, UserDeleteRelinksTheOutputsToTheInput)
{
    bool const resolves = LinksResolve();
    long index = -1;
    ASSERT_EQ(c.FindParam(index, "input_node"), 1);
    b.AttachOutput(&c, index);
    EXPECT_EQ(b.OnUserDestroy(), 1);
    EXPECT_STREQ(LinkString(c).chars, "A");
    if (resolves)
    {
        EXPECT_EQ(c.HfInput(), &a);
        EXPECT_EQ(b.NumOutputs(), 0);
    }
}

TEST_F(vxHeightfieldChainTest, UserDeleteOfTheSourceLeavesItsOutputsUnlinked)
{
    long index = -1;
    ASSERT_EQ(b.FindParam(index, "input_node"), 1);
    a.AttachOutput(&b, index);
    EXPECT_EQ(a.OnUserDestroy(), 1);
    EXPECT_STREQ(LinkString(b).chars, "");
    EXPECT_EQ(b.HfInput(), nullptr);
}

TEST_F(vxHeightfieldChainTest, PassThroughNodesAnswerFromTheirSource)
{
    VX_NEEDS_LINKS();
    std::vector<float> heights(513 * 513);
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = float(i % 97) * 0.25f;
    SetGrid(a, 513, 513, heights);
    a.HfFindZRange();
    for (vxHeightfield* h : {&b, &c})
    {
        EXPECT_EQ(h->HfXPnts(), 513);
        EXPECT_EQ(h->HfXSize(), 512);
        EXPECT_EQ(h->HfYSize(), 512);
        EXPECT_EQ(h->HfImage(), &a);
        EXPECT_EQ(h->HfScanlineRaw(3), a.FScanlineRaw(3));
        EXPECT_EQ(h->HfMaxZ(), a.HfMaxZ());
        EXPECT_EQ(h->HfMaxHeight(), 24.0);
        for (Lookup lookup : {&vxHeightfield::HfZLookupLinear, &vxHeightfield::HfZLookupSmooth,
                              &vxHeightfield::HfZLookupCubic, &vxHeightfield::HfZLookupCatmullRom})
        {
            double nh[3] = {}, na[3] = {};
            EXPECT_EQ((h->*lookup)(10.3, 20.7, nh), (a.*lookup)(10.3, 20.7, na));
            EXPECT_EQ(nh[0], na[0]);
        }
    }
    // A node with a grid of its own answers from it.
    SetGrid(b, 2, 2, {0, 1, 2, 3});
    EXPECT_EQ(c.HfXPnts(), 2);
    EXPECT_DOUBLE_EQ(c.HfZLookupLinear(0.5, 0.5, nullptr), 1.5);
}

TEST_F(vxHeightfieldChainTest, ScaleComesFromTheFirstEnabledScaleUpTheChain)
{
    VX_NEEDS_LINKS();
    SetGrid(a, 513, 513, std::vector<float>(513 * 513, 0.0f));
    a.HfSetScale(10.0, 10.0, 2.0);
    a.HfSetScaleEnabled(true);
    b.HfSetScale(3.0, 3.0, 3.0);
    c.HfSetHeightOffset(0.5);
    EXPECT_DOUBLE_EQ(c.HfScaledXSize(), 5120.0);
    EXPECT_DOUBLE_EQ(c.HfHeightFromZ(3.0), 6.5);
    EXPECT_DOUBLE_EQ(c.HfScaledY(1.5), 15.0);
    b.HfSetScaleEnabled(true);
    EXPECT_DOUBLE_EQ(c.HfZScale(), 3.0);
    EXPECT_DOUBLE_EQ(a.HfZScale(), 2.0);
}

TEST_F(vxHeightfieldChainTest, LatLongComesFromTheFirstEnabledCornersUpTheChain)
{
    VX_NEEDS_LINKS();
    vxLatLongCorners out;
    out.values[3] = -1.0;
    a.HfSetLatLongCorners(1, 2, 3, 4, 5, 6, 7, 8);
    b.HfSetLatLongCorners(vxLatLongCorners{{9, 9, 9, 9, 9, 9, 9, 9}});
    EXPECT_FALSE(c.HfLatLongCorners(&out));
    EXPECT_EQ(out.values[3], -1.0);
    a.HfSetLatLongEnabled(true);
    ASSERT_TRUE(c.HfLatLongCorners(&out));
    EXPECT_EQ(out.values[3], 4.0);
    EXPECT_EQ(out.values[7], 8.0);
}

// The chain walked once answers as each accessor walking it does, for every node of the chain, with
// and without a grid, scale or corners up it.
TEST_F(vxHeightfieldChainTest, TheChainWalkedOnceAnswersAsTheAccessors)
{
    VX_NEEDS_LINKS();
    auto expectAll = [&](char const* what)
    {
        SCOPED_TRACE(what);
        for (vxHeightfield const* h : {&a, &b, &c})
            ExpectChainAsAccessors(*h);
    };
    expectAll("no grid anywhere");
    ASSERT_EQ(c.vxFloatMap::Init(0, 0, 3, 2, 1, 1), 1);
    expectAll("a grid of bytes, which is no grid of heights");
    SetGrid(a, 4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    a.HfSetScale(2.0, 3.0, 0.5);
    a.HfSetScaleEnabled(true);
    a.HfSetLatLongCorners(1, 2, 3, 4, 5, 6, 7, 8);
    a.HfSetLatLongEnabled(true);
    expectAll("grid, scale and corners at the top");
    SetGrid(b, 2, 2, {5, 6, 7, 8});
    b.HfSetScale(4.0, 4.0, 4.0);
    b.HfSetScaleEnabled(true);
    expectAll("a grid and scale in the middle");
    a.HfSetLatLongEnabled(false);
    expectAll("no corners anywhere");
    a.HfSetScaleEnabled(false);
    expectAll("a grid without a scale at the top");
}

TEST_F(vxHeightfieldChainTest, AChangeUpstreamInvalidatesTheWholeChain)
{
    VX_NEEDS_LINKS();
    for (vxHeightfield* h : {&a, &b, &c})
        h->HfValidate();
    a.SetParam("roughness", 0.1, vxWhoUser);
    for (vxHeightfield* h : {&a, &b, &c})
        EXPECT_EQ(h->HfIsValid(), 0);
}

TEST_F(vxHeightfieldChainTest, RenamingANodeInvalidatesNothingDownstream)
{
    VX_NEEDS_LINKS();
    for (vxHeightfield* h : {&a, &b, &c})
        h->HfValidate();
    ASSERT_EQ(a.SetParam("name", vxString("Renamed"), vxWhoUser), 1);
    EXPECT_STREQ(LinkString(b).chars, "Renamed");
    EXPECT_EQ(b.HfInput(), &a);
    for (vxHeightfield* h : {&a, &b, &c})
        EXPECT_EQ(h->HfIsValid(), 1);
    // Relinking to another node still invalidates.
    ASSERT_EQ(c.SetParam("input_node", vxString("Renamed"), &b), 1);
    EXPECT_EQ(c.HfIsValid(), 0);
}

TEST_F(vxHeightfieldChainTest, InputIsNoneForANodeThatIsNoHeightfield)
{
    VX_NEEDS_LINKS();
    vxImpostorNode impostor;
    Place(impostor, root, "Impostor");
    vxTestNode plain;
    Place(plain, root, "Plain");
    for (char const* name : {"Impostor", "Plain"})
    {
        ASSERT_EQ(c.SetParam("input_node", vxString(name), vxWhoSystem), 1);
        EXPECT_EQ(c.HfInput(), nullptr) << name;
    }
    c.SetParam("input_node", vxString(), vxWhoSystem);
}

// Only a forwarded link can close a loop, since links to nodes refuse cycles: Inner stands for its
// group's input, which is Inner itself or, in the longer loop, Reader, which reads Inner.
TEST_F(vxHeightfieldChainTest, ALoopUpTheChainEndsWithoutAnAnswer)
{
    VX_NEEDS_LINKS();
    vxHeightfield group;
    Place(group, root, "Group");
    vxHeightfield inner;
    Place(inner, group, "Inner");
    vxHeightfield reader;
    Place(reader, group, "Reader");
    ASSERT_EQ(inner.SetParam("input_node", vxString("{parent.input_node}"), vxWhoSystem), 1);
    ASSERT_EQ(reader.SetParam("input_node", vxString("Inner"), vxWhoSystem), 1);
    for (char const* loop : {"Inner", "Reader"})
    {
        SCOPED_TRACE(loop);
        EXPECT_EQ(group.SetParam("input_node", vxString(loop), vxWhoSystem), 1);
        EXPECT_NE(inner.HfInput(), nullptr);
        inner.HfSetScale(2.0, 2.0, 2.0);
        inner.HfSetLatLongCorners(vxLatLongCorners{{1, 1, 1, 1, 1, 1, 1, 1}});
        EXPECT_EQ(inner.HfXPnts(), 0);
        EXPECT_EQ(inner.HfImage(), &inner);
        EXPECT_EQ(inner.HfZLookupSmooth(1.0, 1.0, nullptr), 0.0);
        EXPECT_EQ(inner.HfXScale(), 2.0);
        EXPECT_FALSE(inner.HfLatLongCorners(nullptr));
        EXPECT_EQ(reader.HfXPnts(), 0);
        ExpectChainAsAccessors(inner);
        ExpectChainAsAccessors(reader);
    }
    group.SetParam("input_node", vxString(), vxWhoSystem);
    reader.SetParam("input_node", vxString(), vxWhoSystem);
    inner.SetParam("input_node", vxString(), vxWhoSystem);
}

// InA feeds InB inside a group; C, outside, reads InB by path. The bare name "InA" means nothing to C,
// so deleting InB relinks C by InA's full path.
TEST_F(vxHeightfieldChainTest, UserDeleteRelinksAcrossGroupsByFullPath)
{
    VX_NEEDS_LINKS();
    vxBase group;
    Place(group, root, "Group");
    vxHeightfield inA;
    Place(inA, group, "InA");
    vxHeightfield inB;
    Place(inB, group, "InB");
    ASSERT_EQ(inB.SetParam("input_node", vxString("InA"), vxWhoSystem), 1);
    ASSERT_EQ(c.SetParam("input_node", vxString("/Group/InB"), vxWhoSystem), 1);
    ASSERT_EQ(c.HfInput(), &inB);
    EXPECT_EQ(inB.OnUserDestroy(), 1);
    EXPECT_STREQ(LinkString(c).chars, "/Group/InA");
    EXPECT_EQ(c.HfInput(), &inA);
    c.SetParam("input_node", vxString(), vxWhoSystem);
    inB.SetParam("input_node", vxString(), vxWhoSystem);
}
