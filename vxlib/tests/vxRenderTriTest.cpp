#include "vxlib/render/vxRenderTri.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxSceneCacheAccess.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"
#include "vxlib/tests/vxCornerRecorder.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Lifts every point along the normal it is given by lift + slope * x + bend * x^2, and counts the
// calls so that a reused midpoint shows.
class vxLiftShader : public vxGeometryShader
{
public:
    long Displace(vxRenderState& state) override
    {
        ++calls;
        double const x = state.positionInGeometry.x;
        state.position = state.position + state.normal * (lift + slope * x + bend * x * x);
        return 1;
    }
    uint32_t DisplacementReads() const override { return 0; }
    bool HasDisplacement() override { return true; }

    double lift = 0.5;
    double slope = 0.0;
    double bend = 0.0;
    int calls = 0;
};

vxVector const kUp(0.0, 1.0, 0.0);

// Fills a fresh record as a root micro-triangle on the ground plane, with an upward normal at every
// corner.
void MakeRoot(vxRenderTri& tri, vxVector const& a, vxVector const& b, vxVector const& c, vxMaterial* material)
{
    tri.material = material;
    vxVector const corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
    {
        tri.geomPosition[k] = corners[k];
        tri.position[k] = corners[k];
        tri.finalPosition[k] = corners[k];
        tri.texturePosition[k] = corners[k];
        tri.geomNormal[k] = kUp;
        tri.textureNormal[k] = kUp;
        tri.smoothNormal[k] = kUp;
    }
}

// Everything a split takes from the state for its new corner.
struct vxMidPointResult
{
    vxVector position, positionInGeometry, positionInTexture, normal, normalInGeometry, normalInTexture,
        smoothNormal, finalPosition;

    static vxMidPointResult Of(vxRenderState const& s)
    {
        return {s.position,         s.positionInGeometry, s.positionInTexture, s.normal,
                s.normalInGeometry, s.normalInTexture,    s.smoothNormal,      s.cornerFinalPosition[0]};
    }
};

double& Coordinate(vxVector& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

void Clear(vxMidPointTable& table)
{
    table.Clear();
}

bool BitIdentical(vxMidPointResult const& a, vxMidPointResult const& b)
{
    return std::memcmp(&a, &b, sizeof(vxMidPointResult)) == 0;
}

// Three id pairs of one set of the midpoint table, the first (1, 2).
std::vector<std::pair<int, int>> PairsOfOneSet()
{
    std::vector<std::pair<int, int>> pairs{{1, 2}};
    for (int lo = 3; lo < vxMidPointTable::kIds && pairs.size() < 3; ++lo)
        for (int hi = lo + 1; hi < vxMidPointTable::kIds && pairs.size() < 3; ++hi)
            if (vxMidPointTable::Slot(lo, hi) == vxMidPointTable::Slot(1, 2))
            {
                pairs.push_back({lo, hi});
                break;
            }
    return pairs;
}

// A camera 20 units above the origin looking straight down at the ground.
vxView MakeTopView()
{
    vxView view;
    view.Init(vxVector(0.0, 20.0, 0.0), 0.0, -M_PI / 2.0, 0.0, 640, 480, 1.0, 1.0, vxProjectionPerspective);
    return view;
}

class vxRenderTriTest : public testing::Test
{
protected:
    vxRenderTriTest() : state(nullptr), table(std::make_unique<vxMidPointTable>()), view(MakeTopView())
    {
        state.midPointTable = table.get();
        state.cameraPosition = view.Pos();
    }

    // A root with measures, ids, fades and shading of its own, its edge (0, 1) midpoint in the state;
    // degenerate with corners 0 and 1 together.
    void MakeSplitParent(vxRenderTri& tri, bool degenerate)
    {
        vxVector const second = degenerate ? vxVector(0, 0, 0) : vxVector(4, 0, 0);
        MakeRoot(tri, vxVector(0, 0, 0), second, vxVector(0, 0, 4), &material);
        tri.ComputeIntersectionParams(state);
        tri.edgeLength[0] = 4.0;
        tri.cornerId[1] = 3;
        tri.shadingFade[1] = 0.5f;
        tri.parentShading[4] = vxFCol(0.25f, 0.5f, 0.75f);
        tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr);
    }

    // A root with corner ids 1, 2 and 3 in a cleared table, so that its edge (0, 1) is filed under the
    // entry of ids 1 and 2.
    void MakeTableRoot(vxRenderTri& tri, vxVector const& a, vxVector const& b, vxVector const& c)
    {
        table->Clear();
        MakeRoot(tri, a, b, c, &material);
        tri.cornerId[0] = 1;
        tri.cornerId[1] = 2;
        tri.cornerId[2] = 3;
    }

    vxRenderState state;
    std::unique_ptr<vxMidPointTable> table;
    vxView view;
    vxLiftShader shader;
    vxMaterial material{&shader, nullptr, nullptr, 0.0f};
};

TEST_F(vxRenderTriTest, FreshRecordIsUnmeasuredAndUnlinked)
{
    vxRenderTri tri;
    tri.cornerId[1] = 7;
    tri.boundRadius = 3.0;
    tri.leaf = true;
    tri.sourceKey = 99;
    tri.OnConstruct();
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(tri.cornerId[k], 0);
        EXPECT_EQ(tri.edgeLength[k], -1.0);
        EXPECT_EQ(tri.shadingFade[k], 0.0f);
    }
    EXPECT_EQ(tri.boundRadius, -1.0);
    EXPECT_EQ(tri.size, -1.0);
    EXPECT_EQ(tri.sourceKey, 0u);
    EXPECT_FALSE(tri.leaf || tri.cached || tri.splitting || tri.boundsFinal || tri.destroyed || tri.touched);
    EXPECT_EQ(tri.parent, nullptr);
    EXPECT_EQ(tri.child0, nullptr);
    EXPECT_EQ(tri.child1, nullptr);
}

TEST_F(vxRenderTriTest, ResetRecordHoldsNothingOfItsPast)
{
    // Raw storage full of old bytes, as the record store and the cache's pool hand it out.
    alignas(vxRenderTri) unsigned char storage[sizeof(vxRenderTri)];
    std::memset(storage, 0xA5, sizeof storage);
    auto* tri = reinterpret_cast<vxRenderTri*>(storage);
    tri->OnConstruct();
    vxVector const(vxRenderTri::*const corners[])[3] = {
        &vxRenderTri::finalPosition, &vxRenderTri::geomPosition,   &vxRenderTri::position,
        &vxRenderTri::viewPosition,  &vxRenderTri::screenPosition, &vxRenderTri::texturePosition,
        &vxRenderTri::geomNormal,    &vxRenderTri::textureNormal,  &vxRenderTri::smoothNormal};
    for (auto field : corners)
        for (vxVector const& v : tri->*field)
            EXPECT_EQ(v, vxVector(0, 0, 0));
    for (vxFCol const& c : tri->parentShading)
        EXPECT_TRUE(c.r == 0.0f && c.g == 0.0f && c.b == 0.0f);
    EXPECT_EQ(tri->planeNormal, vxVector(0, 0, 0));
    EXPECT_EQ(tri->centroid, vxVector(0, 0, 0));
    EXPECT_EQ(tri->material, nullptr);
    EXPECT_EQ(tri->shadingSource, nullptr);
    EXPECT_FALSE(tri->projectionKnown);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(tri->cornerId[k] == 0 && tri->edgeLength[k] == -1.0 && tri->shadingFade[k] == 0.0f) << k;
    EXPECT_TRUE(tri->boundRadius == -1.0 && tri->size == -1.0);
    EXPECT_FALSE(tri->leaf || tri->cached || tri->splitting || tri->boundsFinal || tri->destroyed ||
                 tri->touched);
    EXPECT_TRUE(tri->parent == nullptr && tri->child0 == nullptr && tri->child1 == nullptr);
    EXPECT_EQ(tri->sourceKey, 0u);
    // The record is only reset, never built, so it is not destroyed either.
}

TEST(vxRenderTriKeyTest, SourceKeyHoldsAPointer)
{
    static_assert(sizeof(vxRenderTri::sourceKey) >= sizeof(void*));
    vxRenderTri tri;
    int anything = 0;
    tri.sourceKey = reinterpret_cast<uintptr_t>(&anything);
    EXPECT_EQ(reinterpret_cast<int*>(uintptr_t(tri.sourceKey)), &anything);
}

// Both ends of an edge hashed at once give each end's own hash, to the bit: beyond the float range
// (where a bare conversion would give the largest float rather than infinity), at the bounds, for NaN,
// signed zeros and values too small for a float; either end in either place.
TEST(vxRenderTriEndHashTest, BothEndsAtOnceHashAsEachAlone)
{
    double const largest = double(FLT_MAX);
    double const justOver = largest * (1.0 + 0x1p-27);
    std::vector<double> const values = {
        0.0,       -0.0,  1.0,    -2.5,     1e-310,    1e-40,        largest,    -largest,           justOver,
        -justOver, 1e300, -1e300, INFINITY, -INFINITY, std::nan(""), 123456.789, -0.3333333333333333};
    std::vector<vxVector> points;
    for (std::size_t i = 0; i < values.size(); ++i)
        points.emplace_back(values[i], values[(i + 5) % values.size()], values[(i + 11) % values.size()]);
    EXPECT_NE(vxRenderTri::EndHash(vxVector(justOver, 0, 0)), vxRenderTri::EndHash(vxVector(largest, 0, 0)));
    for (vxVector const& a : points)
        for (vxVector const& b : points)
        {
            uint32_t hashes[2] = {0, 0};
            vxRenderTri::EndHashes(a, b, hashes);
            EXPECT_EQ(hashes[0], vxRenderTri::EndHash(a)) << a.ToString() << " " << b.ToString();
            EXPECT_EQ(hashes[1], vxRenderTri::EndHash(b)) << a.ToString() << " " << b.ToString();
        }
}

// A midpoint's corner id is its corner hash's, in range for any position (huge, infinite, not a number),
// and the midpoints of a grid of edges, as a piece's splits make them, spread over every id.
TEST(vxMidPointTableTest, MidpointIdsComeFromThePositionAndSpreadOverAllIds)
{
    constexpr int kIds = vxMidPointTable::kIds;
    for (vxVector const& g :
         {vxVector(0, 0, 0), vxVector(-0.0, 0, 0), vxVector(1e30, -1e30, 3), vxVector(INFINITY, 0, -INFINITY),
          vxVector(NAN, 1, 2), vxVector(2.5, 0.125, -7)})
    {
        int32_t const id = vxRenderTri::MidPointIdAt(g);
        EXPECT_EQ(id, vxRenderTri::MidPointIdOfHash(vxView::CornerHash(g))) << g.ToString();
        EXPECT_GE(id, 0) << g.ToString();
        EXPECT_LT(id, kIds) << g.ToString();
    }
    std::vector<int> uses(kIds, 0);
    constexpr int kSide = 128;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            ++uses[static_cast<std::size_t>(vxRenderTri::MidPointIdAt(vxVector(0.5 * i, 0.0, 0.5 * j)))];
    constexpr int kMean = kSide * kSide / kIds;
    for (int id = 0; id < kIds; ++id)
    {
        EXPECT_GT(uses[static_cast<std::size_t>(id)], kMean / 2) << id;
        EXPECT_LT(uses[static_cast<std::size_t>(id)], kMean * 2) << id;
    }
}

// The table is smaller than the square of id pairs: each pair has one set of entries, whichever id comes
// first, and the pairs are spread over the sets so that none is shared by many.
TEST(vxMidPointTableTest, EveryPairHasOneSetAndTheSetsAreSharedEvenly)
{
    auto table = std::make_unique<vxMidPointTable>();
    constexpr int kIds = vxMidPointTable::kIds;
    constexpr int kSets = vxMidPointTable::kSlots / vxMidPointTable::kWays;
    for (auto [a, b] : {std::pair{-1, 3}, std::pair{3, kIds}, std::pair{kIds, kIds}, std::pair{-5, -1}})
    {
        EXPECT_EQ(table->Entry(a, b), nullptr) << a << " " << b;
        EXPECT_EQ(table->Entry(b, a), nullptr) << a << " " << b;
    }
    std::vector<int> pairsInSet(kSets, 0);
    for (int lo = 0; lo < kIds; ++lo)
        for (int hi = lo; hi < kIds; ++hi)
        {
            vxMidPoint* const entry = table->Entry(hi, lo);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(table->Entry(lo, hi), entry);
            std::ptrdiff_t const slot = entry - &table->entries[0];
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, vxMidPointTable::kSlots);
            ASSERT_EQ(slot % vxMidPointTable::kWays, 0);
            ++pairsInSet[static_cast<std::size_t>(slot / vxMidPointTable::kWays)];
        }
    // 32,896 pairs in 512 sets: 64 a set on average; none far above that, few left empty.
    constexpr int kMean = kIds * (kIds + 1) / 2 / kSets;
    int empty = 0;
    for (int set = 0; set < kSets; ++set)
    {
        EXPECT_LE(pairsInSet[static_cast<std::size_t>(set)], kMean + kMean / 8 + 2) << set;
        empty += pairsInSet[static_cast<std::size_t>(set)] == 0 ? 1 : 0;
    }
    EXPECT_LE(empty, kSets / 20);

    table->entries[5].valid = 1;
    table->entries[kSets].valid = 1;
    table->Clear();
    EXPECT_EQ(table->entries[5].valid, 0);
    EXPECT_EQ(table->entries[kSets].valid, 0);
}

TEST_F(vxRenderTriTest, InitialDisplacementMovesCornersAndBoundsThem)
{
    shader.slope = 0.25;
    vxRenderTri tri;
    MakeRoot(tri, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 3), &material);
    tri.InitialDisplacement(state);
    EXPECT_EQ(shader.calls, 3);
    vxVector const expected[3] = {vxVector(0, 0.5, 0), vxVector(4, 1.5, 0), vxVector(0, 0.5, 3)};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(tri.position[k], expected[k]) << k;
        EXPECT_EQ(tri.finalPosition[k], expected[k]) << k;
        EXPECT_EQ(tri.geomPosition[k], vxVector(expected[k].x, 0, expected[k].z)) << k;
    }
    double const longest = (expected[1] - expected[2]).Length();
    EXPECT_DOUBLE_EQ(tri.size, longest);
    EXPECT_DOUBLE_EQ(tri.boundRadius, 0.667 * longest);
    vxVector const n = (expected[1] - expected[0]).Cross(expected[2] - expected[0]);
    EXPECT_VEC_NEAR(tri.planeNormal, n * (1.0 / n.Length()), 1e-15);
    vxVector const centroid = (expected[0] + expected[1] + expected[2]) * (1.0 / 3.0);
    EXPECT_VEC_NEAR(tri.centroid, centroid, 1e-15);
}

// A displacement shader sees the corners of the triangle it displaces: the undisplaced corners of a
// root, the displaced ones of a piece being split.
TEST_F(vxRenderTriTest, DisplacementSeesTheCornersOfItsTriangle)
{
    vxCornerRecorder recorder;
    vxMaterial recording(&recorder, nullptr, nullptr, 0.0f);
    vxRenderTri tri;
    MakeRoot(tri, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 3), &recording);
    tri.InitialDisplacement(state);
    ASSERT_EQ(recorder.displaced.size(), 3u);
    for (vxCornerRecorder::Call const& call : recorder.displaced)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(call.corners[k], tri.geomPosition[k]) << k;

    tri.position[1] = vxVector(4, 1, 0);
    tri.ComputeMidPoint(state, view, 1, 2, 1.0, &recording, 0.5, 0.0, nullptr);
    ASSERT_EQ(recorder.displaced.size(), 4u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(recorder.displaced.back().corners[k], tri.position[k]) << k;
}

// A split and a root's corners call every displacement role whose shader may move the point, in order,
// and skip only an empty role and one whose shader says it displaces nothing. The lift of the
// says-nothing shader shows wherever it is called all the same.
TEST_F(vxRenderTriTest, DisplacementSkipsOnlyTheRolesThatCannotDisplace)
{
    class vxSaysNothing : public vxLiftShader
    {
    public:
        bool DisplacesNothing() const override { return true; }
    };
    vxLiftShader geometryLift, surfaceLift;
    vxSaysNothing quiet;
    geometryLift.lift = 0.25;
    surfaceLift.lift = 2.0;
    quiet.lift = 8.0;
    struct Case
    {
        vxShader* geometry;
        vxShader* surface;
        double y;
    } const cases[] = {
        {nullptr, nullptr, 0.0},      {&geometryLift, nullptr, 0.25},
        {nullptr, &surfaceLift, 2.0}, {&geometryLift, &surfaceLift, 2.25},
        {&quiet, &surfaceLift, 2.0},  {&geometryLift, &quiet, 0.25},
        {&quiet, &quiet, 0.0},        {&surfaceLift, &geometryLift, 2.25},
    };
    for (Case const& c : cases)
    {
        geometryLift.calls = surfaceLift.calls = quiet.calls = 0;
        vxMaterial m(c.geometry, c.surface, nullptr, nullptr, 0.0f, 0, 1, "");
        vxRenderTri root;
        MakeRoot(root, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 4), &m);
        root.InitialDisplacement(state);
        for (int k = 0; k < 3; ++k)
        {
            vxVector const lifted = root.geomPosition[k] + vxVector(0.0, c.y, 0.0);
            EXPECT_EQ(root.position[k], lifted) << c.geometry << " " << c.surface << k;
            EXPECT_EQ(root.finalPosition[k], lifted) << c.geometry << " " << c.surface << k;
            EXPECT_EQ(root.smoothNormal[k], kUp);
        }
        for (bool const tabled : {false, true})
        {
            vxRenderTri tri;
            MakeTableRoot(tri, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 4));
            state.midPointTable = tabled ? table.get() : nullptr;
            EXPECT_FALSE(tri.ComputeMidPoint(state, view, 0, 1, 1.0, &m, 0.5, 0.0, nullptr));
            EXPECT_EQ(state.position, vxVector(2.0, c.y, 0.0)) << c.geometry << " " << c.surface << tabled;
            EXPECT_EQ(state.cornerFinalPosition[0], state.position);
        }
        // Twice for the splits and three times for the root's corners in each role.
        auto calledAs = [&](vxLiftShader const& s)
        { return (c.geometry == &s ? 5 : 0) + (c.surface == &s ? 5 : 0); };
        EXPECT_EQ(geometryLift.calls, calledAs(geometryLift));
        EXPECT_EQ(surfaceLift.calls, calledAs(surfaceLift));
        EXPECT_EQ(quiet.calls, 0);
    }
    state.midPointTable = table.get();
}

TEST_F(vxRenderTriTest, LargeDisplacementToleranceWidensTheBound)
{
    vxMaterial tolerant(&shader, nullptr, nullptr, 2.0f);
    vxRenderTri tri;
    MakeRoot(tri, vxVector(0, 0, 0), vxVector(3, 0, 0), vxVector(0, 0, 3), &tolerant);
    tri.ComputeIntersectionParams(state);
    EXPECT_DOUBLE_EQ(tri.boundRadius, 2.0 * tri.size);
}

// Two triangles share the edge from s0 to s1, listed the opposite way round in the second. Whichever
// splits it first, and whether or not the corner ids let the second reuse the table entry, both get
// the same bits.
TEST_F(vxRenderTriTest, SharedEdgeSplitsToBitIdenticalMidPoints)
{
    shader.slope = 0.3;
    shader.bend = 0.07;
    vxVector const s0(1.3, 0.0, -2.1), s1(-0.7, 0.0, 3.9);
    std::vector<float> randomTable(vxRender::kRandomTableSize);
    for (std::size_t i = 0; i < randomTable.size(); ++i)
        randomTable[i] = float((i * 7919) % 1000) / 999.0f;

    struct Case
    {
        double jitter;
        bool sameIds;
        bool firstTriangleFirst;
    };
    for (Case const& c : {Case{0.0, true, true}, Case{0.0, false, false}, Case{0.1, true, true},
                          Case{0.1, true, false}, Case{0.1, false, true}, Case{0.1, false, false}})
    {
        SCOPED_TRACE(testing::Message() << "jitter " << c.jitter << " same ids " << c.sameIds << " first "
                                        << c.firstTriangleFirst);
        Clear(*table);
        vxRenderTri one, two;
        MakeRoot(one, s0, s1, vxVector(5, 0, 5), &material);
        MakeRoot(two, s1, s0, vxVector(-5, 0, -5), &material);
        one.cornerId[0] = 3;
        one.cornerId[1] = 9;
        two.cornerId[0] = c.sameIds ? 9 : 12;
        two.cornerId[1] = c.sameIds ? 3 : 2;

        vxRenderTri* order[2] = {&one, &two};
        if (!c.firstTriangleFirst)
            std::swap(order[0], order[1]);
        vxMidPointResult results[2];
        for (int i = 0; i < 2; ++i)
        {
            shader.calls = 0;
            order[i]->ComputeMidPoint(state, view, 0, 1, 1.0, &material, 0.5, c.jitter, randomTable.data());
            results[i] = vxMidPointResult::Of(state);
            // The second split of the edge reuses the first one's displacement when the ids agree.
            EXPECT_EQ(shader.calls, i == 1 && c.sameIds ? 0 : 1) << i;
        }
        EXPECT_TRUE(BitIdentical(results[0], results[1]));
        EXPECT_NE(results[0].position.y, 0.0);
    }
}

// A displacement that reads the corners of the triangle it displaces for (as a shader linked into
// fake stones' blending does) gives the two sides of an edge different midpoints. Which side's point
// a table hit hands over then depends on which side split first, and so on which buckets a thread
// took: the second side must get the point it would have made itself.
TEST_F(vxRenderTriTest, TableHitIsThePointThisPieceWouldMake)
{
    class vxCornerLift : public vxGeometryShader
    {
    public:
        long Displace(vxRenderState& state) override
        {
            double const spread = (state.triCorners[2] - state.triCorners[0]).Length();
            state.position = state.position + state.normal * (0.1 * spread);
            return 1;
        }
        bool HasDisplacement() override { return true; }
    };
    vxCornerLift lift;
    vxMaterial lifting(&lift, nullptr, nullptr, 0.0f);
    vxVector const s0(1.3, 0.0, -2.1), s1(-0.7, 0.0, 3.9);
    auto makeSide = [&](vxRenderTri& tri, vxVector const& third)
    {
        MakeRoot(tri, s0, s1, third, &lifting);
        tri.cornerId[0] = 3;
        tri.cornerId[1] = 9;
    };
    vxRenderTri near, far;
    makeSide(near, vxVector(2, 0, 2));
    makeSide(far, vxVector(-9, 0, -9));

    Clear(*table);
    far.ComputeMidPoint(state, view, 0, 1, 1.0, &lifting, 0.5, 0.0, nullptr);
    vxMidPointResult const alone = vxMidPointResult::Of(state);
    for (bool nearFirst : {false, true})
    {
        SCOPED_TRACE(nearFirst);
        Clear(*table);
        if (nearFirst)
            near.ComputeMidPoint(state, view, 0, 1, 1.0, &lifting, 0.5, 0.0, nullptr);
        far.ComputeMidPoint(state, view, 0, 1, 1.0, &lifting, 0.5, 0.0, nullptr);
        EXPECT_TRUE(BitIdentical(vxMidPointResult::Of(state), alone));
    }
}

// The split point is (1 - f) a + f b with f measured from one end of the edge; jitter moves f by at
// most jitter / 2 either way, the same for both ends.
TEST_F(vxRenderTriTest, JitteredSplitStaysWithinFivePercentOfTheMiddle)
{
    std::vector<float> randomTable(vxRender::kRandomTableSize);
    uint32_t seed = 12345;
    for (float& v : randomTable)
    {
        seed = seed * 1664525u + 1013904223u;
        v = float(seed >> 8) / float(1u << 24);
    }
    randomTable[0] = 0.0f;
    randomTable[1] = 1.0f;

    double lowest = 1.0, highest = 0.0;
    uint32_t walk = 99;
    for (int i = 0; i < 2000; ++i)
    {
        auto next = [&walk]
        {
            walk = walk * 1103515245u + 12345u;
            return double(walk >> 8) / double(1u << 24) * 20.0 - 10.0;
        };
        vxVector const a(next(), next(), next()), b(next(), next(), next());
        vxRenderTri tri;
        MakeRoot(tri, a, b, vxVector(0.5, 7.0, 0.25), nullptr);
        tri.ComputeMidPoint(state, view, 0, 1, 1.0, nullptr, 0.5, 0.1, randomTable.data());
        double const f = (state.positionInGeometry - a).Dot(b - a) / (b - a).LengthSq();
        EXPECT_VEC_NEAR(state.positionInGeometry, a * (1.0 - f) + b * f, 1e-12);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    EXPECT_GE(lowest, 0.45 - 1e-12);
    EXPECT_LE(highest, 0.55 + 1e-12);
    // The jitter is really there, and uses its whole range.
    EXPECT_LT(lowest, 0.455);
    EXPECT_GT(highest, 0.545);

    // Every table value at an extreme puts every split at exactly 45 % from one end.
    std::fill(randomTable.begin(), randomTable.end(), 0.0f);
    vxRenderTri tri;
    vxVector const a(1, 2, 3), b(-4, 6, 0.5);
    MakeRoot(tri, a, b, vxVector(9, 9, 9), nullptr);
    tri.ComputeMidPoint(state, view, 0, 1, 1.0, nullptr, 0.5, 0.1, randomTable.data());
    double const f = (state.positionInGeometry - a).Dot(b - a) / (b - a).LengthSq();
    EXPECT_NEAR(std::fabs(f - 0.5), 0.05, 1e-12);
}

TEST_F(vxRenderTriTest, WithoutJitterTheMidPointIsTheExactHalfBlend)
{
    vxVector const a(0.1, 0.2, 0.3), b(1e5, -3.7, 2.0 / 3.0);
    vxRenderTri tri;
    MakeRoot(tri, a, b, vxVector(0, 0, 9), nullptr);
    tri.texturePosition[1] = vxVector(7, 7, 7);
    tri.ComputeMidPoint(state, view, 0, 1, 1.0, nullptr, 0.5, 0.0, nullptr);
    EXPECT_EQ(state.positionInGeometry, (a + b) * 0.5);
    EXPECT_EQ(state.position, (a + b) * 0.5);
    EXPECT_EQ(state.positionInTexture, (a + vxVector(7, 7, 7)) * 0.5);
    EXPECT_EQ(state.normal, kUp);
}

// The filter pulls the displaced midpoint towards the flat midpoint of the displaced corners by
// m = 1 - need / R, clamped to [0, 1]; R <= 0 switches it off, and so does a filter or a ratio that is no
// number.
TEST_F(vxRenderTriTest, DisplacementFilterMorphsTheMidPointByItsNeed)
{
    double const kInf = std::numeric_limits<double>::infinity();
    double const kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double need;
        double filter;
        double flatShare;
    };
    for (Case const& c :
         {Case{0.0, 1.0, 1.0}, Case{-0.5, 1.0, 1.0}, Case{0.25, 1.0, 0.75}, Case{0.5, 2.0, 0.75},
          Case{1.0, 1.0, 0.0}, Case{3.0, 1.0, 0.0}, Case{0.0, 0.0, 0.0}, Case{0.3, -1.0, 0.0},
          Case{-0.0, 1.0, 1.0}, Case{kInf, 1.0, 0.0}, Case{-kInf, 1.0, 1.0}, Case{kNaN, 1.0, 0.0},
          Case{0.3, kNaN, 0.0}, Case{kInf, kInf, 0.0}, Case{0.3, kInf, 1.0}})
    {
        SCOPED_TRACE(testing::Message() << "need " << c.need << " filter " << c.filter);
        Clear(*table);
        state.displacementFilter = c.filter;
        vxRenderTri tri;
        MakeRoot(tri, vxVector(-2, 0, 0), vxVector(2, 0, 0), vxVector(0, 0, 3), &material);
        tri.finalPosition[0] = vxVector(-2, 0.2, 0);
        tri.finalPosition[1] = vxVector(2, 0.4, 0);
        tri.ComputeMidPoint(state, view, 0, 1, c.need, &material, 0.5, 0.0, nullptr);
        vxVector const displaced(0, 0.5, 0);
        vxVector const flat(0, 0.3, 0);
        EXPECT_EQ(state.position, displaced);
        EXPECT_VEC_NEAR(state.cornerFinalPosition[0], displaced + (flat - displaced) * c.flatShare, 1e-15);
        vxVector viewPos, screenPos;
        view.WPos2SPos(&state.cornerFinalPosition[0], &viewPos, &screenPos, 1);
        EXPECT_EQ(state.cornerViewPosition[0], viewPos);
        EXPECT_EQ(state.cornerScreenPosition[0], screenPos);
    }
}

TEST_F(vxRenderTriTest, SetupSubTriReplacesOneCornerWithTheMidPoint)
{
    vxRenderTri tri;
    MakeRoot(tri, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 4), &material);
    tri.edgeLength[0] = 4.0;
    tri.edgeLength[1] = 5.0;
    tri.cornerId[0] = 1;
    tri.cornerId[1] = 2;
    tri.sourceKey = 77;
    tri.leaf = true;
    tri.boundsFinal = true;
    tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr);
    state.finalColour = vxFCol(0.1f, 0.2f, 0.3f);
    state.finalOpacity = vxFCol(0.15f, 0.25f, 0.35f);
    state.finalAlpha = vxFCol(0.4f, 0.45f, 0.5f);
    state.surfaceColour = vxFCol(0.55f, 0.6f, 0.65f);
    state.surfaceOpacity = vxFCol(0.66f, 0.67f, 0.68f);
    state.surfaceAlpha = vxFCol(0.7f, 0.8f, 0.9f);

    vxRenderTri halves[2];
    tri.child0 = &halves[0];
    tri.child1 = &halves[1];
    ASSERT_TRUE(tri.SetupSubTri(state, 0, 1, 5, 0, 0.25, true));
    ASSERT_TRUE(tri.SetupSubTri(state, 1, 0, 5, 0, 0.25, false));

    vxRenderTri const& first = halves[0];
    EXPECT_EQ(first.geomPosition[0], tri.geomPosition[0]);
    EXPECT_EQ(first.geomPosition[1], vxVector(2, 0, 0));
    EXPECT_EQ(first.position[1], vxVector(2, 0.5, 0));
    EXPECT_EQ(first.finalPosition[1], state.cornerFinalPosition[0]);
    EXPECT_EQ(first.screenPosition[1], state.cornerScreenPosition[0]);
    EXPECT_EQ(first.cornerId[1], 5);
    EXPECT_EQ(first.cornerId[0], 1);
    EXPECT_EQ(first.edgeLength[0], 2.0);
    EXPECT_EQ(first.edgeLength[1], 5.0);
    EXPECT_EQ(first.material, &material);
    EXPECT_EQ(first.parentShading[0].g, 0.2f);
    EXPECT_EQ(first.parentShading[5].b, 0.9f);
    // Each of the state's six colours, in its own place.
    vxFCol const colours[6] = {state.finalColour,   state.finalOpacity,   state.finalAlpha,
                               state.surfaceColour, state.surfaceOpacity, state.surfaceAlpha};
    for (vxRenderTri const& half : halves)
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(half.parentShading[k].r == colours[k].r && half.parentShading[k].g == colours[k].g &&
                        half.parentShading[k].b == colours[k].b)
                << k;
    EXPECT_EQ(first.shadingFade[2], 0.75f);
    EXPECT_FALSE(first.leaf || first.boundsFinal);
    // Key and links are the caller's business.
    EXPECT_EQ(first.sourceKey, 0u);
    EXPECT_EQ(first.parent, nullptr);
    EXPECT_GT(first.size, 0.0);

    EXPECT_EQ(halves[1].geomPosition[0], vxVector(2, 0, 0));
    EXPECT_EQ(halves[1].geomPosition[1], tri.geomPosition[1]);
    EXPECT_EQ(halves[1].shadingFade[0], 0.0f);
    tri.child0 = tri.child1 = nullptr;
}

// The centroid that rays test the sphere about follows the corners, to the bit, whether a half is made
// for rays or not, down a chain of splits.
TEST_F(vxRenderTriTest, CentroidFollowsEveryChangeOfTheCorners)
{
    auto centroidMatches = [](vxRenderTri const& t)
    {
        vxVector const expected =
            (t.finalPosition[0] + t.finalPosition[1] + t.finalPosition[2]) * (1.0 / 3.0);
        return std::memcmp(&t.centroid, &expected, sizeof expected) == 0;
    };
    shader.bend = 0.3;
    vxRenderTri root;
    MakeRoot(root, vxVector(-3, 0, -1), vxVector(5, 0, 0.5), vxVector(0.3, 0, 4), &material);
    root.InitialDisplacement(state);
    EXPECT_TRUE(centroidMatches(root));

    vxRenderTri pieces[2][6];
    vxRenderTri* current = &root;
    for (int level = 0; level < 6; ++level)
    {
        bool const forRays = level % 2 == 0;
        int const a = level % 3;
        int const b = (level + 1) % 3;
        current->ComputeMidPoint(state, view, a, b, 0.4, &material, 0.5, 0.0, nullptr);
        current->child0 = &pieces[0][level];
        current->child1 = &pieces[1][level];
        ASSERT_TRUE(current->SetupSubTri(state, 0, b, level + 1, a, 0.4, false, forRays)) << level;
        ASSERT_TRUE(current->SetupSubTri(state, 1, a, level + 1, a, 0.4, false, forRays)) << level;
        EXPECT_TRUE(centroidMatches(pieces[0][level]) && centroidMatches(pieces[1][level])) << level;
        current->child0 = current->child1 = nullptr;
        current = &pieces[level % 2][level];
    }
}

// A half that no ray will test keeps its parent's size and sphere, whichever way the split goes; the
// size lies beside the centroid each half takes anew.
TEST_F(vxRenderTriTest, HalvesWithoutRaysKeepTheirParentsSize)
{
    enum Route
    {
        kInTurn,
        kTogether,
        kInPlace,
        kHalving
    };
    for (Route route : {kInTurn, kTogether, kInPlace, kHalving})
    {
        SCOPED_TRACE(testing::Message() << "route " << route);
        table->Clear();
        auto tri = std::make_unique<vxRenderTri>();
        MakeSplitParent(*tri, false);
        tri->cornerId[0] = 1;
        tri->cornerId[1] = 2;
        double const size = tri->size;
        double const radius = tri->boundRadius;
        ASSERT_GT(size, 0.0);
        vxRenderTri first;
        vxRenderTri second;
        vxRenderTri* halves[2] = {&first, &second};
        bool ready[2] = {false, false};
        tri->child0 = &first;
        tri->child1 = &second;
        if (route == kInTurn)
        {
            ready[0] = tri->SetupSubTri(state, 0, 1, 5, 0, 0.25, true, false);
            ready[1] = tri->SetupSubTri(state, 1, 0, 5, 0, 0.25, true, false);
        }
        else if (route == kTogether)
            tri->SetupHalves(state, 1, 0, 5, 0, 0.25, true, ready);
        else
        {
            tri->child1 = nullptr;
            halves[1] = tri.get();
            if (route == kInPlace)
                tri->SetupHalvesInPlace(state, 1, 0, 5, 0, 0.25, true, ready);
            else
                tri->HalveInPlace(state, view,
                                  vxRenderTri::vxHalving{0, 1, 0.3, 0.3, true, 0.0, nullptr,
                                                         table->Entry(1, 2), nullptr},
                                  ready);
        }
        ASSERT_TRUE(ready[0] && ready[1]);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(std::bit_cast<uint64_t>(halves[i]->size), std::bit_cast<uint64_t>(size)) << "half " << i;
            EXPECT_EQ(std::bit_cast<uint64_t>(halves[i]->boundRadius), std::bit_cast<uint64_t>(radius))
                << "half " << i;
        }
        first.parent = nullptr;
        tri->child0 = tri->child1 = nullptr;
    }
}

TEST_F(vxRenderTriTest, DegenerateHalfIsRefused)
{
    vxRenderTri tri;
    MakeRoot(tri, vxVector(0, 0, 0), vxVector(0, 0, 0), vxVector(0, 0, 4), nullptr);
    tri.ComputeMidPoint(state, view, 0, 1, 1.0, nullptr, 0.5, 0.0, nullptr);
    vxRenderTri half;
    tri.child0 = &half;
    EXPECT_FALSE(tri.SetupSubTri(state, 0, 1, 1, 0, 1.0, false));
    // No record behind the child pointer, or a corner that does not exist, is refused too.
    EXPECT_FALSE(tri.SetupSubTri(state, 1, 0, 1, 0, 1.0, false));
    EXPECT_FALSE(tri.SetupSubTri(state, 0, 3, 1, 0, 1.0, false));
    tri.child0 = nullptr;
}

// A half made unshaped, in storage full of stale bytes, comes out of SetupSubTri byte for byte as one
// made cleared does: set up, turned down as degenerate, or turned down for a corner that does not exist.
TEST_F(vxRenderTriTest, UnshapedHalfEndsAsAClearedOne)
{
    struct Case
    {
        bool degenerate;
        int corner;
        bool accepted;
    };
    Case const cases[] = {{false, 1, true}, {true, 1, false}, {false, 3, false}};
    for (Case const& c : cases)
    {
        vxRenderTri tri;
        MakeSplitParent(tri, c.degenerate);

        vxRenderTri cleared;
        alignas(vxRenderTri) unsigned char room[sizeof(vxRenderTri)];
        std::memset(room, 0xA5, sizeof room);
        vxRenderTri* const unshaped = new (room) vxRenderTri(vxRenderTri::kUnshapedHalf);
        for (vxRenderTri* half : {&cleared, unshaped})
        {
            tri.child0 = half;
            half->parent = &tri;
            EXPECT_EQ(tri.SetupSubTri(state, 0, c.corner, 5, 0, 0.25, true, false), c.accepted) << c.corner;
        }
        EXPECT_EQ(std::memcmp(&cleared, unshaped, sizeof(vxRenderTri)), 0) << c.degenerate << " " << c.corner;
        cleared.parent = unshaped->parent = nullptr;
        tri.child0 = nullptr;
        unshaped->~vxRenderTri();
    }
}

namespace
{
// Halves of a parent set up, degenerate, or given a corner that does not exist for either half; the
// midpoint goes to every pair of corners in either order, so also to a last corner, whose arrays are
// followed by other fields, in either half, and to the first corner of the array after the other's.
struct HalvesCase
{
    bool degenerate;
    int corner0;
    int corner1;
};
constexpr HalvesCase kHalvesCases[] = {{false, 1, 0}, {true, 1, 0},  {false, 3, 0}, {false, 1, -1},
                                       {false, 2, 1}, {false, 0, 2}, {false, 2, 0}, {false, 1, 2},
                                       {false, 0, 1}, {true, 2, 0}};
} // namespace

// Both halves set up in one pass over the parent come out byte for byte as two SetupSubTri calls
// without rays make them: set up, degenerate, or with a corner that does not exist.
TEST_F(vxRenderTriTest, HalvesTogetherMatchHalvesInTurn)
{
    for (HalvesCase const& c : kHalvesCases)
    {
        vxRenderTri tri;
        MakeSplitParent(tri, c.degenerate);
        state.finalColour = vxFCol(0.1f, 0.2f, 0.3f);

        vxRenderTri inTurn[2];
        vxRenderTri together[2];
        tri.child0 = &inTurn[0];
        tri.child1 = &inTurn[1];
        bool const expected[2] = {tri.SetupSubTri(state, 0, c.corner0, 5, 0, 0.25, true, false),
                                  tri.SetupSubTri(state, 1, c.corner1, 5, 0, 0.25, true, false)};
        tri.child0 = &together[0];
        tri.child1 = &together[1];
        bool ready[2] = {!expected[0], !expected[1]};
        tri.SetupHalves(state, c.corner0, c.corner1, 5, 0, 0.25, true, ready);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(ready[i], expected[i]) << c.corner0 << " " << c.corner1 << " " << i;
            EXPECT_EQ(std::memcmp(&inTurn[i], &together[i], sizeof(vxRenderTri)), 0)
                << c.degenerate << " " << c.corner0 << " " << c.corner1 << " " << i;
        }
        tri.child0 = tri.child1 = nullptr;
    }
}

// A parent that becomes its second half in place, with a new first half, leaves both byte for byte as
// SetupHalves makes two new unshaped halves: set up, degenerate, or with a corner that does not exist
// (a record turned down is only deleted, but holds the same bytes).
TEST_F(vxRenderTriTest, HalfInPlaceMatchesANewHalf)
{
    for (HalvesCase const& c : kHalvesCases)
    {
        alignas(vxRenderTri) unsigned char rooms[3][sizeof(vxRenderTri)];
        vxRenderTri* halves[3];
        for (int i = 0; i < 3; ++i)
        {
            std::memset(rooms[i], 0xA5, sizeof rooms[i]);
            halves[i] = new (rooms[i]) vxRenderTri(vxRenderTri::kUnshapedHalf);
        }
        vxRenderTri tri;
        MakeSplitParent(tri, c.degenerate);
        state.finalColour = vxFCol(0.1f, 0.2f, 0.3f);
        tri.child0 = halves[0];
        tri.child1 = halves[1];
        bool expected[2];
        tri.SetupHalves(state, c.corner0, c.corner1, 5, 0, 0.25, true, expected);
        tri.child0 = tri.child1 = nullptr;

        // The same parent with its links, flags and key in use.
        vxRenderTri& inPlace = *new vxRenderTri;
        MakeSplitParent(inPlace, c.degenerate);
        state.finalColour = vxFCol(0.1f, 0.2f, 0.3f);
        inPlace.child0 = halves[2];
        inPlace.splitting = inPlace.touched = inPlace.projectionKnown = inPlace.boundsFinal = true;
        inPlace.sourceKey = 99;
        inPlace.cacheSlot = 7;
        bool ready[2] = {!expected[0], !expected[1]};
        inPlace.SetupHalvesInPlace(state, c.corner0, c.corner1, 5, 0, 0.25, true, ready);
        EXPECT_EQ(ready[0], expected[0]) << c.corner0 << " " << c.corner1;
        EXPECT_EQ(ready[1], expected[1]) << c.corner0 << " " << c.corner1;
        EXPECT_EQ(std::memcmp(halves[0], halves[2], sizeof(vxRenderTri)), 0)
            << c.degenerate << " " << c.corner0 << " " << c.corner1;
        EXPECT_EQ(std::memcmp(halves[1], &inPlace, sizeof(vxRenderTri)), 0)
            << c.degenerate << " " << c.corner0 << " " << c.corner1;
        EXPECT_EQ(inPlace.child0, nullptr);
        EXPECT_EQ(inPlace.parent, nullptr);
        delete &inPlace;
        for (vxRenderTri* half : halves)
            half->~vxRenderTri();
    }
}

// Every way of splitting a piece leaves each half's kept corner hashes as hashing its corners gives,
// for each edge halved: two taken over from the parent, the midpoint's made (also when the table holds
// the midpoint), and those the parent knew claimed, no more.
TEST_F(vxRenderTriTest, HalvesKeepTheHashesOfTheirCorners)
{
    enum Route
    {
        kInTurn,
        kTogether,
        kInPlace,
        kInPlaceFromTable
    };
    vxVector const corners[3] = {vxVector(0.3, 0.1, -0.2), vxVector(4.1, 0.2, 0.1), vxVector(0.2, -0.1, 3.9)};
    for (Route route : {kInTurn, kTogether, kInPlace, kInPlaceFromTable})
        for (int a = 0; a < 3; ++a)
            for (uint8_t parentKnown : {uint8_t(7), uint8_t(1u << ((a + 2) % 3)), uint8_t(1u << a)})
            {
                SCOPED_TRACE(testing::Message()
                             << "route " << route << " edge " << a << " parent known " << int(parentKnown));
                int const b = (a + 1) % 3;
                auto makeParent = [&]
                {
                    auto tri = std::make_unique<vxRenderTri>();
                    MakeRoot(*tri, corners[0], corners[1], corners[2], &material);
                    tri->ComputeIntersectionParams(state);
                    view.WPos2SPos(tri->finalPosition, tri->viewPosition, tri->screenPosition, 3);
                    for (int k = 0; k < 3; ++k)
                    {
                        tri->cornerId[k] = uint8_t(k + 1);
                        tri->edgeLength[k] = 4.0;
                        tri->cornerHash[k] = vxView::CornerHash(tri->geomPosition[k]);
                    }
                    tri->hashKnown = parentKnown;
                    return tri;
                };
                table->Clear();
                std::unique_ptr<vxRenderTri> tri = makeParent();
                auto first = std::make_unique<vxRenderTri>();
                auto second = std::make_unique<vxRenderTri>();
                vxRenderTri* halves[2] = {first.get(), second.get()};
                bool ready[2] = {false, false};
                tri->child0 = first.get();
                tri->child1 = second.get();
                if (route == kInTurn || route == kTogether || route == kInPlace)
                    tri->ComputeMidPoint(state, view, a, b, 0.5, &material, 0.5, 0.0, nullptr);
                if (route == kInTurn)
                {
                    ready[0] = tri->SetupSubTri(state, 0, b, 5, a, 0.25, true, false);
                    ready[1] = tri->SetupSubTri(state, 1, a, 5, a, 0.25, true, false);
                }
                else if (route == kTogether)
                    tri->SetupHalves(state, b, a, 5, a, 0.25, true, ready);
                else
                {
                    tri->child1 = nullptr;
                    halves[1] = tri.get();
                    auto halveFromTable = [&](vxRenderTri& parent)
                    {
                        vxMidPoint* const entry = table->Entry(parent.cornerId[a], parent.cornerId[b]);
                        parent.HalveInPlace(
                            state, view,
                            vxRenderTri::vxHalving{a, b, 0.3, 0.3, true, 0.0, nullptr, entry, nullptr},
                            ready);
                    };
                    if (route == kInPlace)
                        tri->SetupHalvesInPlace(state, b, a, 5, a, 0.25, true, ready);
                    else
                    {
                        // A piece of the same corners splits first, so that the table holds the midpoint.
                        std::unique_ptr<vxRenderTri> earlier = makeParent();
                        vxRenderTri earlierHalf;
                        earlier->child0 = &earlierHalf;
                        halveFromTable(*earlier);
                        earlierHalf.parent = nullptr;
                        int const displaced = shader.calls;
                        halveFromTable(*tri);
                        EXPECT_EQ(shader.calls, displaced);
                    }
                }
                ASSERT_TRUE(ready[0] && ready[1]);
                for (int i = 0; i < 2; ++i)
                {
                    vxRenderTri const& half = *halves[i];
                    EXPECT_EQ(half.hashKnown, parentKnown) << "half " << i;
                    for (int k = 0; k < 3; ++k)
                        if (half.hashKnown >> k & 1)
                            EXPECT_EQ(half.cornerHash[k], vxView::CornerHash(half.geomPosition[k]))
                                << "half " << i << " corner " << k;
                }
                first->parent = second->parent = nullptr;
                tri->child0 = tri->child1 = nullptr;
            }
}

// Halving in place in one call leaves the halves and the table byte for byte as ComputeMidPoint,
// MidPointIdAt and SetupHalvesInPlace in turn: for the first side of an edge, for its second side (the
// table's midpoint), and without an entry; the new corner's id is its position's in each.
// A halving that keeps its parent's bytes for a later shading makes the same halves, and the bytes are
// the parent's as they were before the split. The same with the edge's ends the other way round, which
// swaps the order their hashes give, and with both ends of one id. Each edge of the piece alike, and one
// with its ends the other way round. A jitter that is not a number or is -0, with a random table, is no
// jitter. A midpoint that does not project whole gives halves that keep no meaningful screen x/y (nor
// does its entry), so those alone are not compared for it.
TEST_F(vxRenderTriTest, HalvingInPlaceIsTheMidpointItsIdAndTheHalvesInTurn)
{
    std::vector<float> const randomTable(vxRender::kRandomTableSize, 0.9f);
    struct Case
    {
        bool secondSide;
        bool withEntry;
        bool keepsParent;
        bool reversed;
        bool oneId;
        // The need of the piece across the edge: the same as this one's, whose final point and projection
        // the entry keeps for the second side, or another, whose final point the second side makes anew.
        double across = 0.3;
        // The piece's x: far to the side, its midpoint does not project whole.
        double x0 = 0.0;
    } const cases[] = {{false, true, false, false, false},     {true, true, false, false, false},
                       {false, false, false, false, false},    {false, true, true, false, false},
                       {true, true, true, false, false},       {false, false, true, false, false},
                       {false, true, false, true, false},      {true, true, false, true, false},
                       {false, false, false, true, false},     {true, true, false, false, true},
                       {true, true, false, true, true},        {false, false, false, true, true},
                       {true, true, false, false, false, 0.9}, {true, true, true, false, false, 0.9},
                       {true, true, false, true, false, 0.9},  {true, true, false, true, true, 0.9},
                       {false, true, false, false, false, 0.3, 5000.0}, {true, true, false, false, false, 0.3, 5000.0},
                       {false, false, false, false, false, 0.3, 5000.0}, {true, true, false, false, false, 0.9, 5000.0}};
    state.displacementFilter = 1.0;
    for (auto const& [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 0}, std::pair{1, 0}})
        for (Case const& c : cases)
        {
            table->Clear();
            int32_t const idB = c.oneId ? 1 : 2;
            auto makeParent = [&](vxRenderTri& tri, vxVector const& third)
            {
                vxVector const ends[2] = {vxVector(c.x0, 0, 0), vxVector(c.x0 + 4, 0, 0)};
                vxVector corners[3];
                corners[a] = ends[c.reversed ? 1 : 0];
                corners[b] = ends[c.reversed ? 0 : 1];
                corners[3 - a - b] = third + vxVector(c.x0, 0, 0);
                MakeRoot(tri, corners[0], corners[1], corners[2], &material);
                view.WPos2SPos(tri.finalPosition, tri.viewPosition, tri.screenPosition, 3);
                tri.cornerId[a] = 1;
                tri.cornerId[b] = uint8_t(idB);
                tri.cornerId[3 - a - b] = 3;
                tri.edgeLength[a] = 4.0;
            };
            if (c.secondSide)
            {
                // The piece across the edge splits it first.
                vxRenderTri neighbour;
                makeParent(neighbour, vxVector(0, 0, -4));
                vxMidPoint* entry = table->Entry(1, idB);
                bool const held = neighbour.ComputeMidPoint(state, view, b, a, c.across, &material, 0.5, 0.0,
                                                            nullptr, entry);
                ASSERT_FALSE(held);
            }
            auto const startTable = std::make_unique<vxMidPointTable>(*table);

            struct Outcome
            {
                std::unique_ptr<vxMidPointTable> table;
                alignas(vxRenderTri) unsigned char halves[2][sizeof(vxRenderTri)];
                bool ready[2];
                unsigned char parentBefore[vxParentCopy::kBytes];
                unsigned char parentKept[vxParentCopy::kBytes];
            };
            auto halve = [&](bool inOneCall, double jitter = 0.0)
            {
                auto out = std::make_unique<Outcome>();
                *table = *startTable;
                vxRenderTri* const first = new vxRenderTri(vxRenderTri::kUnshapedHalf);
                vxRenderTri* const tri = new vxRenderTri;
                makeParent(*tri, vxVector(0, 0, 4));
                tri->child0 = first;
                vxMidPoint* entry = c.withEntry ? table->Entry(1, idB) : nullptr;
                std::memcpy(out->parentBefore,
                            reinterpret_cast<unsigned char const*>(tri) + vxParentCopy::kBegin,
                            vxParentCopy::kBytes);
                std::memset(out->parentKept, 0xA5, sizeof out->parentKept);
                // Whatever the state held of a point before must not reach the halves.
                double const nan = std::numeric_limits<double>::quiet_NaN();
                state.cornerFinalPosition[0] = state.cornerViewPosition[0] = state.cornerScreenPosition[0] =
                    vxVector(nan, nan, nan);
                if (inOneCall)
                    tri->HalveInPlace(state, view,
                                      vxRenderTri::vxHalving{a, b, 0.3, 0.3, true, jitter,
                                                             jitter == 0.0 && !std::signbit(jitter) ? nullptr : randomTable.data(), entry,
                                                             c.keepsParent ? out->parentKept : nullptr},
                                      out->ready);
                else
                {
                    bool const held =
                        tri->ComputeMidPoint(state, view, a, b, 0.3, &material, 0.5, 0.0, nullptr, entry);
                    EXPECT_EQ(held, c.secondSide);
                    int32_t const id = vxRenderTri::MidPointIdAt(state.positionInGeometry);
                    tri->SetupHalvesInPlace(state, b, a, id, a, 0.3, true, out->ready);
                }
                std::memcpy(out->halves[0], first, sizeof(vxRenderTri));
                std::memcpy(out->halves[1], tri, sizeof(vxRenderTri));
                first->parent = nullptr;
                delete first;
                delete tri;
                out->table = std::make_unique<vxMidPointTable>(*table);
                return out;
            };
            auto const inTurn = halve(false);
            auto const together = halve(true);
            EXPECT_TRUE(inTurn->ready[0] && inTurn->ready[1]);
            double const nan = std::numeric_limits<double>::quiet_NaN();
            auto const notANumber = halve(true, nan);
            auto const negativeNaN = halve(true, -nan);
            auto const negativeZero = halve(true, -0.0);
            bool const whole = c.x0 == 0.0;
            // Screen x/y of points that do not project whole, cleared in copies for the comparison.
            auto withoutLoose = [whole](Outcome const& o)
            {
                auto copy = std::make_unique<Outcome>();
                std::memcpy(copy->halves, o.halves, sizeof o.halves);
                copy->table = std::make_unique<vxMidPointTable>(*o.table);
                if (whole)
                    return copy;
                auto clear = [](vxVector& screen)
                {
                    if (screen.z == -1.0)
                        screen.x = screen.y = 0.0;
                };
                for (auto& half : copy->halves)
                    for (vxVector& screen : reinterpret_cast<vxRenderTri*>(half)->screenPosition)
                        clear(screen);
                for (vxMidPoint& entry : copy->table->entries)
                    clear(entry.screenPosition);
                return copy;
            };
            auto const expected = withoutLoose(*inTurn);
            for (auto const* one : {together.get(), notANumber.get(), negativeNaN.get(), negativeZero.get()})
            {
                EXPECT_EQ(one->ready[0], inTurn->ready[0]);
                EXPECT_EQ(one->ready[1], inTurn->ready[1]);
                auto const got = withoutLoose(*one);
                for (int i = 0; i < 2; ++i)
                    EXPECT_EQ(std::memcmp(got->halves[i], expected->halves[i], sizeof(vxRenderTri)), 0)
                        << a << b << c.secondSide << c.withEntry << c.reversed << c.oneId << " " << c.across
                        << " " << c.x0 << " " << i << " " << (one == together.get());
                EXPECT_EQ(std::memcmp(got->table.get(), expected->table.get(), sizeof(vxMidPointTable)), 0);
            }
            if (c.keepsParent)
                EXPECT_EQ(std::memcmp(together->parentKept, together->parentBefore, vxParentCopy::kBytes), 0);
            // Both halves' new corner, on either side of the edge, table or not.
            int32_t const id = vxRenderTri::MidPointIdAt(vxVector(c.x0 + 2, 0, 0));
            EXPECT_EQ(reinterpret_cast<vxRenderTri const*>(together->halves[0])->cornerId[b], id);
            EXPECT_EQ(reinterpret_cast<vxRenderTri const*>(together->halves[1])->cornerId[a], id);
        }
}

// A midpoint of the table is taken only for the same two ends, compared as vxVector's == compares them:
// any one coordinate of either end changed misses, a zero of the other sign still hits, and an end with a
// coordinate that is not a number never hits, though the entry holds it bit for bit.
TEST_F(vxRenderTriTest, TableHitsOnlyEndsEqualInEveryCoordinate)
{
    struct Case
    {
        int end;
        int axis;
        bool negate;
        bool notANumber;
    };
    std::vector<Case> cases;
    for (int end = 0; end < 2; ++end)
        for (int axis = 0; axis < 3; ++axis)
            for (bool negate : {false, true})
                cases.push_back({end, axis, negate, false});
    cases.push_back({0, 1, false, true});
    cases.push_back({1, 1, false, true});
    for (Case const& c : cases)
    {
        vxRenderTri tri;
        MakeTableRoot(tri, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 4));
        if (c.notANumber)
            Coordinate(tri.geomPosition[c.end], c.axis) = std::nan("");
        ASSERT_FALSE(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
        vxMidPoint* const entry = table->Entry(1, 2);
        ASSERT_EQ(entry->valid, 1);
        bool hit = !c.notANumber;
        if (!c.notANumber)
        {
            double& held = Coordinate(entry->endpoint[c.end], c.axis);
            hit = c.negate && held == 0.0;
            held = c.negate ? -held : std::nextafter(held, 1e9);
        }
        EXPECT_EQ(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr), hit)
            << c.end << " " << c.axis << " " << c.negate << " " << c.notANumber;
    }
}

// A midpoint of the table is taken only for ends whose blends are the very bits it was made from: a zero
// of the other sign at one end alone blends away and hits, at both ends it does not, nor does another
// value at one end; either way the point comes out bit for bit what an empty table gives.
TEST_F(vxRenderTriTest, TableHitsOnlyEndsThatBlendToTheSameBits)
{
    using Field = vxVector(vxRenderTri::*)[3];
    struct Case
    {
        int ends;
        bool step;
        bool hit;
    };
    Case const cases[] = {
        {1, false, true}, {2, false, true}, {3, false, false}, {1, true, false}, {2, true, false}};
    for (Field field : {&vxRenderTri::texturePosition, &vxRenderTri::geomNormal, &vxRenderTri::textureNormal,
                        &vxRenderTri::smoothNormal})
        for (Case const& c : cases)
        {
            vxRenderTri tri;
            MakeTableRoot(tri, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 4));
            ASSERT_FALSE(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
            for (int end = 0; end < 2; ++end)
                if (c.ends & (1 << end))
                {
                    double& zero = (tri.*field)[end].z;
                    ASSERT_EQ(zero, 0.0);
                    zero = c.step ? 0.25 : -zero;
                }
            EXPECT_EQ(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr), c.hit)
                << c.ends << " " << c.step;
            vxMidPointResult const taken = vxMidPointResult::Of(state);
            Clear(*table);
            ASSERT_FALSE(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
            EXPECT_TRUE(BitIdentical(taken, vxMidPointResult::Of(state))) << c.ends << " " << c.step;
        }
}

// A new midpoint of a set goes to an entry that is free or whose midpoint a split found already, else
// to the older of two that still wait: a midpoint still waiting for its edge's second side is found
// after another edge of its set was split.
TEST_F(vxRenderTriTest, TableKeepsAWaitingMidpointWhenAnotherOfItsSetComes)
{
    std::vector<std::pair<int, int>> const pairs = PairsOfOneSet();
    ASSERT_EQ(pairs.size(), 3u);
    struct Step
    {
        int edge;
        bool hit;
    };
    std::vector<std::vector<Step>> const cases = {
        {{0, false}, {1, false}, {0, true}, {1, true}},
        {{0, false}, {0, true}, {1, false}, {2, false}, {1, true}},
        {{0, false}, {1, false}, {1, true}, {2, false}, {0, true}, {2, true}},
        {{0, false}, {1, false}, {2, false}, {1, true}, {2, true}, {0, false}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        table->Clear();
        for (Step const& step : cases[i])
        {
            double const z = 10.0 * step.edge;
            vxRenderTri tri;
            MakeRoot(tri, vxVector(0, 0, z), vxVector(4, 0, z), vxVector(0, 0, z + 4), &material);
            tri.cornerId[0] = static_cast<uint8_t>(pairs[step.edge].first);
            tri.cornerId[1] = static_cast<uint8_t>(pairs[step.edge].second);
            tri.cornerId[2] = 0;
            EXPECT_EQ(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr), step.hit)
                << "case " << i << " edge " << step.edge;
        }
    }
}

// A midpoint that lands on a corner of its piece fills no entry, and the entry it would have taken no
// longer hits: the ends of the midpoint it displaced with the blends of the one on the corner would
// otherwise give the displaced point to a piece with those ends and blends.
TEST_F(vxRenderTriTest, AMidpointOnACornerLeavesItsEntryHoldingNothing)
{
    std::vector<std::pair<int, int>> const pairs = PairsOfOneSet();
    ASSERT_EQ(pairs.size(), 3u);
    vxVector const sideways(0.0, 0.0, 1.0);
    auto piece = [&](vxRenderTri& tri, vxVector const& a, vxVector const& b, vxVector const& c,
                     std::pair<int, int> ids, vxVector const* normal)
    {
        MakeRoot(tri, a, b, c, &material);
        tri.cornerId[0] = static_cast<uint8_t>(ids.first);
        tri.cornerId[1] = static_cast<uint8_t>(ids.second);
        tri.cornerId[2] = 0;
        for (int k = 0; normal && k < 3; ++k)
            tri.geomNormal[k] = tri.textureNormal[k] = tri.smoothNormal[k] = *normal;
    };
    // Lifted half a unit along its normal, the midpoint of (0, 1) of the third piece is its corner 2.
    vxVector const p(0, 0, 20), q(4, 0, 20), onLift(2, 0, 20.5);
    // The ends of the first piece with the blends of the third.
    vxRenderTri mixed;
    piece(mixed, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 4), pairs[0], &sideways);
    mixed.texturePosition[0] = p;
    mixed.texturePosition[1] = q;
    table->Clear();
    ASSERT_FALSE(mixed.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
    vxMidPointResult const expected = vxMidPointResult::Of(state);

    table->Clear();
    vxRenderTri first, second, onCorner;
    piece(first, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 4), pairs[0], nullptr);
    piece(second, vxVector(0, 0, 10), vxVector(4, 0, 10), vxVector(0, 0, 14), pairs[1], nullptr);
    piece(onCorner, p, q, onLift, pairs[2], &sideways);
    ASSERT_FALSE(first.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
    ASSERT_FALSE(second.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
    EXPECT_FALSE(onCorner.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
    ASSERT_EQ(state.position, onLift);
    int const calls = shader.calls;
    EXPECT_FALSE(onCorner.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
    EXPECT_EQ(shader.calls, calls + 1);
    EXPECT_FALSE(mixed.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
    EXPECT_TRUE(BitIdentical(expected, vxMidPointResult::Of(state)));
    EXPECT_TRUE(second.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
}

// A midpoint of the table takes the projection kept with it only for the very final point it was made
// for: a kept point one step off in any one coordinate is projected again.
TEST_F(vxRenderTriTest, TableProjectionIsTakenOnlyForTheSameFinalPoint)
{
    vxVector const marker(7.0, 8.0, 9.0);
    for (int axis = -1; axis < 3; ++axis)
    {
        vxRenderTri tri;
        MakeTableRoot(tri, vxVector(1, 0, 0), vxVector(4, 0, 1), vxVector(1, 0, 4));
        ASSERT_FALSE(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
        vxMidPoint* const entry = table->Entry(1, 2);
        ASSERT_EQ(entry->projectedBy, &view);
        entry->viewPosition = marker;
        if (axis >= 0)
            Coordinate(entry->finalPosition, axis) =
                std::nextafter(Coordinate(entry->finalPosition, axis), 1e9);
        ASSERT_TRUE(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
        if (axis < 0)
            EXPECT_EQ(state.cornerViewPosition[0], marker);
        else
        {
            vxVector projectedView, projectedScreen;
            view.WPos2SPos(&state.cornerFinalPosition[0], &projectedView, &projectedScreen, 1);
            EXPECT_EQ(state.cornerViewPosition[0], projectedView) << axis;
        }
    }
}

// A midpoint the table holds comes out projected bit for bit as projecting its final point gives: on
// the second side of its edge, with another final point (another need), through another view, and
// for a point that does not project whole, whose screen position keeps part of what it held.
TEST_F(vxRenderTriTest, TableMidpointsComeOutAsProjectingGives)
{
    vxView side;
    side.Init(vxVector(3.0, 25.0, -2.0), 0.3, -1.2, 0.1, 640, 480, 1.0, 1.0, vxProjectionPerspective);
    struct Case
    {
        double x0;
        double need;
        bool otherView;
    };
    // Far to the side of the camera, x / z is beyond what projects.
    Case const cases[] = {{0.0, 0.5, false}, {0.0, 0.9, false}, {0.0, 0.5, true}, {5000.0, 0.5, false}};
    state.displacementFilter = 1.0;
    auto same = [](vxVector const& a, vxVector const& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (Case const& c : cases)
    {
        table->Clear();
        vxRenderTri tri;
        MakeRoot(tri, vxVector(c.x0, 0, 0), vxVector(c.x0 + 4, 0, 0), vxVector(c.x0, 0, 4), &material);
        tri.cornerId[0] = 1;
        tri.cornerId[1] = 2;
        tri.cornerId[2] = 3;
        state.cornerViewPosition[0] = state.cornerScreenPosition[0] = vxVector(1.0, 2.0, 3.0);
        EXPECT_FALSE(tri.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr));
        vxView const& second = c.otherView ? side : view;
        vxVector const held(7.0, 8.0, 9.0);
        state.cornerViewPosition[0] = state.cornerScreenPosition[0] = held;
        EXPECT_TRUE(tri.ComputeMidPoint(state, second, 0, 1, c.need, &material, 0.5, 0.0, nullptr));
        vxVector expectedView = held;
        vxVector expectedScreen = held;
        second.WPos2SPos(&state.cornerFinalPosition[0], &expectedView, &expectedScreen, 1);
        EXPECT_TRUE(same(state.cornerViewPosition[0], expectedView))
            << c.x0 << " " << c.need << " " << c.otherView;
        EXPECT_TRUE(same(state.cornerScreenPosition[0], expectedScreen))
            << c.x0 << " " << c.need << " " << c.otherView;
        EXPECT_EQ(expectedScreen.z == -1.0, c.x0 > 0.0);
    }
}

// A parent split into two leaves shrinks its sphere to the farthest leaf corner from its centroid.
TEST_F(vxRenderTriTest, FinalBoundsTightenTheAncestors)
{
    vxRenderTri parent;
    MakeRoot(parent, vxVector(0, 0, 0), vxVector(4, 0, 0), vxVector(0, 0, 4), nullptr);
    parent.ComputeIntersectionParams(state);
    double const before = parent.boundRadius;
    parent.ComputeMidPoint(state, view, 0, 1, 1.0, nullptr, 0.5, 0.0, nullptr);
    vxRenderTri halves[2];
    parent.child0 = &halves[0];
    ASSERT_TRUE(parent.SetupSubTri(state, 0, 1, 1, 0, 1.0, false));
    halves[0].parent = &parent;
    // The second half is not set up yet: the first alone must not shrink the sphere.
    parent.child1 = &halves[1];
    halves[1].parent = &parent;
    halves[0].SetFinalBounds();
    EXPECT_EQ(parent.boundRadius, before);

    ASSERT_TRUE(parent.SetupSubTri(state, 1, 0, 1, 0, 1.0, false));
    EXPECT_TRUE(halves[0].leaf && halves[0].boundsFinal);
    EXPECT_DOUBLE_EQ(halves[0].boundRadius, 0.667 * halves[0].size);
    halves[1].SetFinalBounds();

    vxVector const c =
        (parent.finalPosition[0] + parent.finalPosition[1] + parent.finalPosition[2]) * (1.0 / 3.0);
    double farthest = 0.0;
    for (vxRenderTri const& h : halves)
        for (vxVector const& p : h.finalPosition)
            farthest = std::max(farthest, (p - c).Length());
    EXPECT_DOUBLE_EQ(parent.boundRadius, farthest);
    EXPECT_LT(parent.boundRadius, before);
    EXPECT_TRUE(parent.boundsFinal);
    EXPECT_FALSE(parent.leaf);
    halves[0].parent = halves[1].parent = nullptr;
    parent.child0 = parent.child1 = nullptr;
}

// A piece's plane, size, sphere and centroid, and the sphere its two leaves shrink it to, are to the bit
// what vxVector's arithmetic makes of its corners, one coordinate and one corner at a time: for corners
// of uneven values, far from the origin, of both signs of zero, and with two corners on one point.
TEST_F(vxRenderTriTest, BoundsAreTheCornersArithmeticToTheBit)
{
    struct Case
    {
        vxVector a, b, c;
    } const cases[] = {
        {vxVector(0.1, 0.7, -0.3), vxVector(4.3, -0.2, 0.9), vxVector(-0.6, 0.35, 3.7)},
        {vxVector(1e8 + 0.1, -3e7, 2e8), vxVector(1e8 + 2.9, -3e7 + 0.3, 2e8 - 1.7),
         vxVector(1e8 - 1.3, -3e7 - 0.6, 2e8 + 2.2)},
        {vxVector(-0.0, 0.0, -0.0), vxVector(0.0, -0.0, 5.5), vxVector(3.3, -0.0, 0.0)},
        {vxVector(0.2, 0.4, 0.6), vxVector(0.2, 0.4, 0.6), vxVector(2.8, -1.1, 0.9)},
    };
    auto same = [](auto const& x, auto const& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a.x << " " << c.b.z << " " << c.c.y);
        vxRenderTri parent;
        MakeRoot(parent, c.a, c.b, c.c, &material);
        parent.ComputeIntersectionParams(state);
        vxVector const n = (c.b - c.a).Cross(c.c - c.a);
        double const longest = std::max({(c.a - c.b).Length(), (c.b - c.c).Length(), (c.c - c.a).Length()});
        vxVector const centre = (c.a + c.b + c.c) * (1.0 / 3.0);
        EXPECT_TRUE(same(parent.planeNormal, n * vxGuardedReciprocal(n.Length())));
        EXPECT_TRUE(same(parent.size, longest));
        EXPECT_TRUE(same(parent.boundRadius, longest * 0.667));
        EXPECT_TRUE(same(parent.centroid, centre));

        // Leaves that reach beyond the parent's own corners, so that the sphere is theirs.
        vxRenderTri halves[2];
        for (int i = 0; i < 2; ++i)
        {
            vxVector const lift(0.25 + i, -0.5 * i, 0.125);
            MakeRoot(halves[i], c.a + lift, c.b - lift, c.c + lift * 3.0, &material);
            halves[i].ComputeIntersectionParams(state);
            halves[i].leaf = true;
            halves[i].parent = &parent;
        }
        parent.child0 = &halves[0];
        parent.child1 = &halves[1];
        parent.boundRadius = 1e30;
        parent.SetFinalBoundsToSubtriBoundsAndUpdateAncestors();
        double farthest = 0.0;
        for (vxRenderTri const& h : halves)
            for (vxVector const& p : h.finalPosition)
                farthest = std::max(farthest, (p - centre).Length());
        EXPECT_TRUE(same(parent.boundRadius, farthest)) << parent.boundRadius << " " << farthest;
        halves[0].parent = halves[1].parent = nullptr;
        parent.child0 = parent.child1 = nullptr;
    }
}

class vxRenderTriRayTest : public vxRenderTriTest
{
protected:
    vxRenderTriRayTest()
    {
        MakeRoot(tri, vxVector(0, 0, 0), vxVector(0, 0, 2), vxVector(2, 0, 0), &material);
        tri.ComputeIntersectionParams(state);
    }

    vxRenderTri tri;
};

TEST_F(vxRenderTriRayTest, MollerHitsInsideTheSegmentOnly)
{
    struct Case
    {
        vxVector from, to;
        bool hit;
        double t;
    };
    for (Case const& c : {
             Case{vxVector(0.5, 1, 0.5), vxVector(0.5, -1, 0.5), true, 0.5},
             Case{vxVector(0.5, 1, 0.5), vxVector(0.5, 0.001, 0.5), false, 0},
             Case{vxVector(0.5, 1, 0.5), vxVector(0.5, 0, 0.5), true, 1.0},
             Case{vxVector(0.5, 1e-14, 0.5), vxVector(0.5, -1, 0.5), false, 0},
             Case{vxVector(1.5, 1, 1.5), vxVector(1.5, -1, 1.5), false, 0},
             Case{vxVector(0, 1, 0), vxVector(3, 1, 3), false, 0},
         })
    {
        SCOPED_TRACE(c.from.ToString() + " to " + c.to.ToString());
        vxRay const ray(c.from, c.to);
        vxIntersection isect;
        isect.t = -7;
        ASSERT_EQ(tri.IntersectRayMoller(ray, isect), c.hit);
        if (!c.hit)
        {
            EXPECT_EQ(isect.t, -7);
            EXPECT_EQ(isect.renderTri, nullptr);
            continue;
        }
        EXPECT_DOUBLE_EQ(isect.t, c.t);
        EXPECT_VEC_NEAR(isect.point, vxVector(c.from.x, 0, c.from.z), 1e-15);
        EXPECT_EQ(isect.renderTri, &tri);
        EXPECT_DOUBLE_EQ(isect.u, 0.25);
        EXPECT_DOUBLE_EQ(isect.v, 0.25);
    }
}

// The piece faces up (+y). A ray that has just left the surface must not find it again within its
// footprint when it meets the front of it, unless it comes from another medium.
TEST_F(vxRenderTriRayTest, SelfHitFilterRejectsNearFrontFacingHits)
{
    ASSERT_EQ(tri.planeNormal, kUp);
    vxMaterial other;
    struct Case
    {
        double startY;
        bool internal;
        vxMaterial* medium;
        bool accepted;
    };
    for (Case const& c : {
             Case{0.1, false, nullptr, false},
             Case{0.5, false, nullptr, true},
             Case{-0.1, false, nullptr, true},
             Case{-0.1, true, nullptr, false},
             Case{0.1, true, nullptr, true},
             Case{0.1, false, &material, false},
             Case{0.1, false, &other, true},
         })
    {
        SCOPED_TRACE(testing::Message() << "start " << c.startY << " internal " << c.internal);
        double const endY = c.startY > 0 ? -1.0 : 1.0;
        vxRay ray(vxVector(0.5, c.startY, 0.5), vxVector(0.5, endY, 0.5));
        vxIntersection isect;
        isect.footprint = 0.25;
        isect.internal = c.internal;
        isect.medium = c.medium;
        isect.anyHit = 0;
        EXPECT_EQ(tri.FinalSubdivIntersect(ray, 0, isect), c.accepted);
        EXPECT_EQ(isect.renderTri, c.accepted ? &tri : nullptr);
        EXPECT_EQ(ray.End().y, c.accepted ? 0.0 : endY);
    }
}

TEST_F(vxRenderTriRayTest, AHitShortensTheRayExceptForAnOpacityRayThatNeedsAnyHit)
{
    vxRenderTri farther;
    MakeRoot(farther, vxVector(0, -1, 0), vxVector(0, -1, 2), vxVector(2, -1, 0), &material);
    farther.ComputeIntersectionParams(state);

    vxRay ray(vxVector(0.5, 1, 0.5), vxVector(0.5, -3, 0.5), 42);
    vxIntersection isect;
    isect.anyHit = 0;
    ASSERT_TRUE(tri.FinalSubdivIntersect(ray, 0, isect));
    EXPECT_EQ(ray.End(), vxVector(0.5, 0, 0.5));
    EXPECT_EQ(ray.id, 42u);
    EXPECT_LT(ray.invLengthSq, 0.0);
    EXPECT_EQ(ray.UnitDirection(), vxVector(0, -1, 0));
    EXPECT_FALSE(farther.FinalSubdivIntersect(ray, 0, isect));
    EXPECT_EQ(isect.renderTri, &tri);

    for (int kind : {1, 3})
    {
        vxRay opacity(vxVector(0.5, 1, 0.5), vxVector(0.5, -3, 0.5));
        vxIntersection any;
        any.anyHit = 1;
        ASSERT_TRUE(tri.FinalSubdivIntersect(opacity, kind, any));
        EXPECT_EQ(opacity.End(), vxVector(0.5, -3, 0.5)) << kind;
        EXPECT_TRUE(farther.FinalSubdivIntersect(opacity, kind, any)) << kind;
    }
    // A colour ray is shortened even with anyHit set.
    vxRay colour(vxVector(0.5, 1, 0.5), vxVector(0.5, -3, 0.5));
    vxIntersection any;
    ASSERT_TRUE(tri.FinalSubdivIntersect(colour, 2, any));
    EXPECT_EQ(colour.End(), vxVector(0.5, 0, 0.5));
}

// A big ground triangle under the camera, displaced by the lift shader; vertical rays must hit the
// displaced surface where it is, which the undivided triangle alone cannot do when the lift bends.
class vxSubdivideTest : public vxRenderTriTest
{
protected:
    void MakeGround(vxRenderTri& root)
    {
        MakeRoot(root, vxVector(-10, 0, -10), vxVector(-10, 0, 30), vxVector(30, 0, -10), &material);
        root.InitialDisplacement(state);
    }

    // The ground as the root of cache's tree for key, with the state's rays splitting into cache.
    vxRenderTri* CachedGround(vxSubdivCache& cache, void const* key)
    {
        state.subdivCache = &cache;
        vxRenderTri* root = cache.Allocate(vxSubdivCache::KeyOf(key), nullptr);
        if (root)
            MakeGround(*root);
        return root;
    }

    // The hit of a vertical ray at (x, z), or no value.
    bool Trace(vxRenderTri& root, double x, double z, vxIntersection& isect)
    {
        vxRay ray(vxVector(x, 100, z), vxVector(x, -100, z));
        isect = vxIntersection();
        isect.anyHit = 0;
        return root.IntersectRayWithSubdivide(ray, 2, isect, state, view, false, false, nullptr, -1);
    }

    // A cached ground and a ray cache on the same subdivision cache.
    struct CachedRows
    {
        explicit CachedRows(vxSubdivideTest& test)
            : rays(&cache, &test.state), root(test.CachedGround(cache, this))
        {
        }
        vxSubdivCache cache{nullptr, 8, false};
        vxSceneCacheAccess rays;
        vxRenderTri* root;
    };

    // Gathers into row the pieces within radius of the vertical ray through (1.3, 2.2), split down to
    // final pieces; how many the row lists.
    std::size_t GatherFinalPieces(vxRenderTri& root, vxSceneCacheAccess& rays, int row, double radius)
    {
        double const radii[4] = {radius, radius, 0.01, 0.01};
        for (int k = 0; k < 4; ++k)
            rays.radius[k][row] = radii[k];
        rays.rowCount[row] = 0;
        vxRay first(vxVector(1.3, 100, 2.2), vxVector(1.3, -100, 2.2));
        vxIntersection gathered;
        root.IntersectRayWithSubdivide(first, 2, gathered, state, view, false, true, &rays, row);
        return std::size_t(rays.rowCount[row]);
    }

    // Row 4 of world: the final pieces within 0.8 of that ray, leaves only, so that rays through them
    // split nothing. How many it lists (0 without a ground).
    static constexpr int kLongRow = 4;
    std::size_t GatherLongRow(CachedRows& world)
    {
        return world.root ? GatherFinalPieces(*world.root, world.rays, kLongRow, 0.8) : 0;
    }

    using RowEdit = std::function<void(vxRowList& list, std::size_t count)>;
    struct RowRay
    {
        vxVector from, to;
        int kind;
    };
    static std::vector<RowRay> const& CrossingRays();
    // Rays near the one that gathered the row, the first of them tilted away from it.
    static std::vector<RowRay> NearbyRays();
    // counted false: both walks go without a ray cache.
    void CompareRowLoopWithPieceByPiece(RowEdit const& edit, std::vector<RowRay> const& rays = CrossingRays(),
                                        int minHits = 6, bool counted = true);
};

TEST_F(vxSubdivideTest, ConstantLiftIsHitOnTheLiftedPlane)
{
    vxRenderTri root;
    MakeGround(root);
    for (vxVector const& p : {vxVector(0, 0, 0), vxVector(1.25, 0, -3.5), vxVector(-9, 0, 9)})
    {
        vxIntersection isect;
        ASSERT_TRUE(Trace(root, p.x, p.z, isect)) << p.ToString();
        EXPECT_VEC_NEAR(isect.point, vxVector(p.x, 0.5, p.z), 1e-9);
        // The piece hit was a temporary half, gone by now.
        EXPECT_EQ(isect.renderTri, nullptr);
    }
    // Temporary halves never outlive the call.
    EXPECT_EQ(root.child0, nullptr);
    EXPECT_EQ(root.child1, nullptr);
    EXPECT_FALSE(root.splitting);
    EXPECT_FALSE(root.leaf);

    vxIntersection isect;
    EXPECT_FALSE(Trace(root, 25, 25, isect));
}

// The halves a walk makes outside the cache live for that walk alone, and the next ray splits the same
// pieces again: at every depth it finds nearly all their midpoints in the table (a few share their
// entries with others of the path), and hits the same point to the bit. A half made again whose corner
// took a new id would file its own edges anew, and every midpoint below it would be made again. Through
// a bending lift, ray after ray, and for a ray beside the first one that shares its upper pieces.
TEST_F(vxSubdivideTest, RaysSplittingThePiecesAgainFindEveryMidpointInTheTable)
{
    shader.bend = 0.02;
    vxRenderTri root;
    MakeGround(root);
    for (int k = 0; k < 3; ++k)
        root.cornerId[k] = uint8_t(k + 1);
    struct Case
    {
        double x, z;
    } const cases[] = {{1.3, 2.2}, {1.3, 2.2}, {1.3, 2.2}, {1.31, 2.2}};
    vxIntersection first;
    ASSERT_TRUE(Trace(root, cases[0].x, cases[0].z, first));
    int const madeByFirst = shader.calls;
    // Deep enough that the halves below the first level make midpoints of their own.
    ASSERT_GT(madeByFirst, 12);
    for (std::size_t i = 1; i < std::size(cases); ++i)
    {
        int const before = shader.calls;
        vxIntersection again;
        ASSERT_TRUE(Trace(root, cases[i].x, cases[i].z, again)) << i;
        bool const same = cases[i].x == cases[0].x && cases[i].z == cases[0].z;
        if (same)
        {
            EXPECT_LE(shader.calls - before, madeByFirst / 10) << i;
            EXPECT_EQ(std::memcmp(&again.point, &first.point, sizeof first.point), 0) << i;
        }
        else
            // Only the pieces where the two rays part make midpoints of their own.
            EXPECT_LE(shader.calls - before, madeByFirst / 2) << i;
    }
}

// Pieces of a cached root stay in the cache; a second ray down the same path reuses them all
// without shading again.
TEST_F(vxSubdivideTest, CacheBackedPiecesPersistAndAreReused)
{
    shader.bend = 0.05;
    vxSubdivCache cache(nullptr, 1, false);
    vxSceneCacheAccess rayCache(&cache, &state);
    int const sceneTriangle = 0;
    vxRenderTri* root = CachedGround(cache, &sceneTriangle);
    ASSERT_NE(root, nullptr);

    vxIntersection first;
    vxRay ray(vxVector(1.5, 100, 2), vxVector(1.5, -100, 2));
    first.anyHit = 0;
    ASSERT_TRUE(root->IntersectRayWithSubdivide(ray, 2, first, state, view, false, true, &rayCache, -1));
    EXPECT_NEAR(first.point.y, 0.5 + 0.05 * 1.5 * 1.5, 2e-3);
    int64_t const made = cache.Count();
    EXPECT_GT(made, 10);
    ASSERT_NE(first.renderTri, nullptr);
    vxRenderTri const* hit = first.renderTri;
    EXPECT_TRUE(hit->cached && hit->leaf && hit->touched);
    EXPECT_EQ(hit->sourceKey, root->sourceKey);
    vxRenderTri const* top = hit;
    while (top->parent)
        top = top->parent;
    EXPECT_EQ(top, root);
    EXPECT_TRUE(root->splitting);
    EXPECT_EQ(rayCache.statistics[6], made - 1);
    EXPECT_EQ(rayCache.statistics[5], 0);

    int const callsBefore = shader.calls;
    vxIntersection second;
    second.anyHit = 0;
    vxRay again(vxVector(1.5, 100, 2), vxVector(1.5, -100, 2));
    ASSERT_TRUE(root->IntersectRayWithSubdivide(again, 2, second, state, view, false, true, &rayCache, -1));
    EXPECT_EQ(second.renderTri, hit);
    EXPECT_EQ(second.point, first.point);
    EXPECT_EQ(cache.Count(), made);
    EXPECT_EQ(shader.calls, callsBefore);
    EXPECT_GT(rayCache.statistics[5], 0);
    state.subdivCache = nullptr;
}

// A split that finds room in the cache for only one of its halves keeps neither, and the piece stays
// whole: left splitting with a half missing, it would be passed by that half in every later walk.
TEST_F(vxSubdivideTest, ASplitWithoutRoomForBothHalvesLeavesThePieceWhole)
{
    vxSubdivCache cache(nullptr, 1, false);
    int const sceneTriangle = 0;
    vxRenderTri* root = CachedGround(cache, &sceneTriangle);
    ASSERT_NE(root, nullptr);
    // Roots of other keys take all but one record.
    std::vector<int> others(std::size_t(cache.Capacity() - cache.Count() - 1));
    for (int& other : others)
        ASSERT_NE(cache.Allocate(vxSubdivCache::KeyOf(&other), nullptr), nullptr);
    int64_t const before = cache.Count();
    ASSERT_EQ(before, cache.Capacity() - 1);

    vxIntersection isect;
    isect.anyHit = 0;
    vxRay ray(vxVector(1.5, 100, 2), vxVector(1.5, -100, 2));
    root->IntersectRayWithSubdivide(ray, 2, isect, state, view, false, true, nullptr, -1);
    EXPECT_TRUE(cache.IsFull());
    EXPECT_EQ(root->child0, nullptr);
    EXPECT_EQ(root->child1, nullptr);
    EXPECT_FALSE(root->splitting);
    // The half that found room went back, and its slot is the next one handed out.
    EXPECT_EQ(cache.Count(), before);
    int const next = 0;
    EXPECT_NE(cache.Allocate(vxSubdivCache::KeyOf(&next), nullptr), nullptr);
    state.subdivCache = nullptr;
}

// A piece of the cache that takes the projection of its corners as known holds, to the bit, what the
// view makes of them. The ground's root holds none (it was made without a render), so the halves that
// keep its corners must find out for themselves, and only pieces made of midpoints alone may know.
TEST_F(vxSubdivideTest, PiecesTakingTheirProjectionAsKnownHoldWhatTheViewMakesOfThem)
{
    shader.bend = 0.05;
    CachedRows world(*this);
    vxRenderTri* const root = world.root;
    ASSERT_NE(root, nullptr);
    for (vxVector const& p :
         {vxVector(1.5, 0, 2), vxVector(-6, 0, 7), vxVector(12, 0, -4), vxVector(0.2, 0, 0.3)})
    {
        vxIntersection isect;
        isect.anyHit = 0;
        vxRay ray(vxVector(p.x, 100, p.z), vxVector(p.x, -100, p.z));
        ASSERT_TRUE(root->IntersectRayWithSubdivide(ray, 2, isect, state, view, false, true, &world.rays, -1))
            << p.ToString();
    }
    int known = 0;
    int unknown = 0;
    std::vector<vxRenderTri const*> pieces{root};
    while (!pieces.empty())
    {
        vxRenderTri const* piece = pieces.back();
        pieces.pop_back();
        for (vxRenderTri const* half : {piece->child0, piece->child1})
            if (half)
                pieces.push_back(half);
        if (!piece->tracedProjectionKnown)
        {
            ++unknown;
            continue;
        }
        ++known;
        vxVector view0[3], view1[3];
        vxVector screen0[3] = {piece->screenPosition[0], piece->screenPosition[1], piece->screenPosition[2]};
        vxVector screen1[3] = {screen0[0], screen0[1], screen0[2]};
        vxRenderTri::ProjectAtShutter(view, piece->finalPosition, view0, screen0, view1, screen1);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(std::memcmp(&view0[k], &piece->viewPosition[k], sizeof(vxVector)), 0)
                << view0[k].ToString() << " against " << piece->viewPosition[k].ToString();
            EXPECT_EQ(std::memcmp(&screen0[k], &piece->screenPosition[k], sizeof(vxVector)), 0)
                << screen0[k].ToString() << " against " << piece->screenPosition[k].ToString();
        }
    }
    EXPECT_FALSE(root->tracedProjectionKnown);
    EXPECT_GT(known, 20);
    EXPECT_GT(unknown, 10);
    state.subdivCache = nullptr;
}

// A gathering ray lists the leaves it passes in its row; the row list doubles when it runs out of room.
TEST_F(vxSubdivideTest, GatheringListsLeavesInTheRow)
{
    vxSceneCacheAccess rayCache(nullptr, &state);
    int const row = 17;
    ASSERT_EQ(rayCache.rowTriangles[row].size(), std::size_t(vxSceneCacheAccess::kRowSize));
    vxRenderTri filler;
    std::fill(rayCache.rowTriangles[row].begin(), rayCache.rowTriangles[row].end(), &filler);
    rayCache.rowCount[row] = vxSceneCacheAccess::kRowSize;

    vxRenderTri leafPiece;
    MakeRoot(leafPiece, vxVector(0, 0, 0), vxVector(0, 0, 2), vxVector(2, 0, 0), &material);
    leafPiece.ComputeIntersectionParams(state);
    leafPiece.SetFinalBounds();
    vxRay ray(vxVector(0.5, 1, 0.5), vxVector(0.5, -1, 0.5));
    vxIntersection isect;
    EXPECT_FALSE(
        leafPiece.IntersectRayWithSubdivide(ray, 2, isect, state, view, false, false, &rayCache, row));
    EXPECT_EQ(rayCache.rowCount[row], vxSceneCacheAccess::kRowSize + 1);
    EXPECT_EQ(rayCache.rowTriangles[row].size(), std::size_t(2 * vxSceneCacheAccess::kRowSize));
    EXPECT_EQ(rayCache.rowTriangles[row][vxSceneCacheAccess::kRowSize], &leafPiece);
    // Gathering only lists: the ray goes on.
    EXPECT_EQ(ray.End(), vxVector(0.5, -1, 0.5));
    rayCache.rowCount[row] = 0;

    // Outside the cache nothing that dies with the call may be listed, so an undivided piece is
    // listed as it is.
    vxRenderTri root;
    MakeGround(root);
    vxRay down(vxVector(0, 100, 0), vxVector(0, -100, 0));
    EXPECT_FALSE(root.IntersectRayWithSubdivide(down, 2, isect, state, view, false, false, &rayCache, row));
    ASSERT_EQ(rayCache.rowCount[row], 1);
    EXPECT_EQ(rayCache.rowTriangles[row][0], &root);
    EXPECT_FALSE(root.splitting);
    rayCache.rowCount[row] = 0;
}

// A gathering walk down a tree far deeper than any a split makes in one go lists what a walk by calls
// lists, in its order: the piece at the bottom, then from the deepest up each second half that the ray
// passes near (every third is far away), every piece reached counted once as a call and a reuse.
TEST_F(vxSubdivideTest, GatheringADeepTreeListsItsPiecesDepthFirst)
{
    vxSceneCacheAccess rayCache(nullptr, &state);
    int const row = 9;
    for (int k = 0; k < 4; ++k)
        rayCache.radius[k][row] = k < 2 ? 0.3 : 0.01;
    rayCache.rowCount[row] = 0;
    constexpr std::size_t kDepth = 300;
    std::vector<vxRenderTri> spine(kDepth), second(kDepth - 1);
    auto far = [](std::size_t i) { return i % 3 == 1; };
    for (std::size_t i = 0; i < kDepth; ++i)
    {
        MakeRoot(spine[i], vxVector(0, 0, 0), vxVector(0, 0, 2), vxVector(2, 0, 0), &material);
        spine[i].ComputeIntersectionParams(state);
        if (i + 1 == kDepth)
            break;
        double const x = far(i) ? 50.0 : 0.0;
        MakeRoot(second[i], vxVector(x, 0, 0), vxVector(x, 0, 2), vxVector(x + 2, 0, 0), &material);
        second[i].ComputeIntersectionParams(state);
        spine[i].child0 = &spine[i + 1];
        spine[i].child1 = &second[i];
        spine[i].splitting = true;
    }
    vxRay down(vxVector(0.5, 1, 0.5), vxVector(0.5, -1, 0.5));
    vxIntersection isect;
    EXPECT_FALSE(
        spine[0].IntersectRayWithSubdivide(down, 2, isect, state, view, false, false, &rayCache, row));
    std::vector<vxRenderTri const*> expected{&spine[kDepth - 1]};
    for (std::size_t i = kDepth - 1; i-- > 0;)
        if (!far(i))
            expected.push_back(&second[i]);
    ASSERT_EQ(rayCache.rowCount[row], int(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(rayCache.rowTriangles[row][k], expected[k]) << k;
    EXPECT_EQ(rayCache.statistics[2], int(2 * kDepth - 1));
    EXPECT_EQ(rayCache.statistics[3], int(kDepth + expected.size() - 1));
    EXPECT_EQ(rayCache.statistics[5], int(2 * kDepth - 2));
    for (vxRenderTri& piece : spine)
        piece.child0 = piece.child1 = nullptr;
}

// Halves kept outside the subdivision cache (as the rasterised pass keeps its own) are walked as they
// are by a walk that may split into the cache, whichever half it reaches: a gathering lists them, and
// a ray meets them through halves that die with its call.
TEST_F(vxSubdivideTest, WalksNeverSplitHalvesOutsideTheCacheIntoIt)
{
    vxSubdivCache cache(nullptr, 1, false);
    vxSceneCacheAccess rayCache(&cache, &state);
    state.subdivCache = &cache;
    int64_t const made = cache.Count();
    vxRenderTri root;
    MakeGround(root);
    root.ComputeMidPoint(state, view, 0, 1, 0.5, &material, 0.5, 0.0, nullptr);
    vxRenderTri halves[2];
    root.child0 = &halves[0];
    root.child1 = &halves[1];
    ASSERT_TRUE(root.SetupSubTri(state, 0, 1, 5, 0, 0.5, false));
    ASSERT_TRUE(root.SetupSubTri(state, 1, 0, 5, 0, 0.5, false));
    root.splitting = true;
    int const row = 4;
    for (int k = 0; k < 4; ++k)
        rayCache.radius[k][row] = k < 2 ? 0.3 : 0.01;
    rayCache.rowCount[row] = 0;
    // Within both halves' spheres, far from their corners.
    vxRay down(vxVector(5, 100, 5), vxVector(5, -100, 5));
    vxIntersection gathered;
    EXPECT_FALSE(root.IntersectRayWithSubdivide(down, 2, gathered, state, view, false, true, &rayCache, row));
    ASSERT_EQ(rayCache.rowCount[row], 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(rayCache.rowTriangles[row][std::size_t(i)], &halves[i]) << i;
        EXPECT_EQ(halves[i].child0, nullptr) << i;
        EXPECT_EQ(halves[i].child1, nullptr) << i;
        EXPECT_FALSE(halves[i].splitting) << i;
    }
    EXPECT_EQ(cache.Count(), made);
    rayCache.ClearRow(row);
    // Through the first half, then through the second after missing the first.
    for (vxVector const& p : {vxVector(5, 0, -2), vxVector(5, 0, 5)})
    {
        vxRay ray(vxVector(p.x, 100, p.z), vxVector(p.x, -100, p.z));
        vxIntersection isect;
        isect.anyHit = 0;
        ASSERT_TRUE(root.IntersectRayWithSubdivide(ray, 2, isect, state, view, false, true, &rayCache, -1))
            << p.ToString();
        EXPECT_VEC_NEAR(isect.point, vxVector(p.x, 0.5, p.z), 1e-9);
        EXPECT_EQ(isect.renderTri, nullptr) << p.ToString();
        for (vxRenderTri const& half : halves)
            EXPECT_TRUE(!half.child0 && !half.child1 && !half.splitting) << p.ToString();
        EXPECT_EQ(cache.Count(), made) << p.ToString();
    }
    root.child0 = root.child1 = nullptr;
    for (vxRenderTri& half : halves)
        half.parent = nullptr;
    state.subdivCache = nullptr;
}

// A gathering walk needs a ray cache and one of its rows: without them the piece is counted once and
// nothing is split, listed or pinned, with or without the cache behind the tree.
TEST_F(vxSubdivideTest, GatheringOutsideTheRowsTouchesNothing)
{
    vxSubdivCache cache(nullptr, 1, false);
    vxSceneCacheAccess rayCache(&cache, &state);
    int const sceneTriangle = 0;
    vxRenderTri* root = CachedGround(cache, &sceneTriangle);
    ASSERT_NE(root, nullptr);
    int64_t const made = cache.Count();
    for (int const row : {vxSceneCacheAccess::kRows, vxSceneCacheAccess::kRows + 5})
    {
        int const calls = rayCache.statistics[2];
        vxRay down(vxVector(0, 100, 0), vxVector(0, -100, 0));
        vxIntersection isect;
        EXPECT_FALSE(
            root->IntersectRayWithSubdivide(down, 2, isect, state, view, false, true, &rayCache, row));
        EXPECT_EQ(rayCache.statistics[2], calls + 1) << row;
        for (int k = 3; k < vxSceneCacheAccess::kStatistics; ++k)
            EXPECT_EQ(rayCache.statistics[k], 0) << row << " " << k;
    }
    vxRay down(vxVector(0, 100, 0), vxVector(0, -100, 0));
    vxIntersection isect;
    EXPECT_FALSE(root->IntersectRayWithSubdivide(down, 2, isect, state, view, false, true, nullptr, 3));
    EXPECT_EQ(cache.Count(), made);
    EXPECT_EQ(root->child0, nullptr);
    EXPECT_EQ(root->child1, nullptr);
    EXPECT_FALSE(root->splitting);
    for (int r = 0; r < vxSceneCacheAccess::kRows; ++r)
        ASSERT_EQ(rayCache.rowCount[r], 0) << r;
    state.subdivCache = nullptr;
}

TEST_F(vxSubdivideTest, BentLiftIsHitCloseToTheTrueSurface)
{
    shader.bend = 0.05;
    vxRenderTri root;
    MakeGround(root);
    for (double x : {-4.0, -1.5, 0.0, 2.25, 5.0})
    {
        vxIntersection isect;
        ASSERT_TRUE(Trace(root, x, 1.0, isect)) << x;
        double const surface = 0.5 + 0.05 * x * x;
        EXPECT_NEAR(isect.point.y, surface, 2e-3) << x;
        EXPECT_DOUBLE_EQ(isect.point.x, x);
    }
}

TEST_F(vxSubdivideTest, SphereTestRejectsRaysThatPassFarAway)
{
    vxRenderTri root;
    MakeGround(root);
    shader.calls = 0;
    vxRay ray(vxVector(200, 15, 200), vxVector(200, -15, 200));
    vxIntersection isect;
    EXPECT_FALSE(root.IntersectRayWithSubdivide(ray, 2, isect, state, view, false, false, nullptr, -1));
    EXPECT_EQ(shader.calls, 0);
    EXPECT_FALSE(root.splitting);
}

TEST_F(vxSubdivideTest, LongPathStopsSplittingAtTheSizeItAllows)
{
    shader.bend = 0.05;
    vxRenderTri root;
    MakeGround(root);
    state.pathLength = 1e6;
    shader.calls = 0;
    vxIntersection isect;
    ASSERT_TRUE(Trace(root, 0.0, 0.0, isect));
    EXPECT_EQ(isect.renderTri, &root);
    EXPECT_EQ(shader.calls, 0);
    // A limited ray does not make the piece final.
    EXPECT_FALSE(root.leaf);
}

TEST_F(vxRenderTriTest, DestroyingAPieceFreesItsOwnChildrenAndUnlinks)
{
    // A long chain of owned halves goes without recursion.
    auto* root = new vxRenderTri;
    vxRenderTri* tip = root;
    for (int i = 0; i < 10000; ++i)
    {
        tip->child0 = new vxRenderTri;
        tip->splitting = true;
        tip = tip->child0;
    }
    vxRenderTri cachedChild;
    cachedChild.cached = true;
    cachedChild.parent = tip;
    tip->child1 = &cachedChild;
    delete root;
    EXPECT_EQ(cachedChild.parent, nullptr);

    vxRenderTri parent;
    parent.splitting = true;
    {
        vxRenderTri child;
        child.parent = &parent;
        parent.child1 = &child;
    }
    EXPECT_EQ(parent.child1, nullptr);
    EXPECT_FALSE(parent.splitting);

    // A cached piece keeps its children: the cache releases them.
    vxRenderTri grandChild;
    {
        vxRenderTri cachedParent;
        cachedParent.cached = true;
        cachedParent.child0 = &grandChild;
        grandChild.parent = &cachedParent;
        cachedParent.OnDestroy();
        EXPECT_TRUE(cachedParent.destroyed);
        EXPECT_EQ(cachedParent.child0, &grandChild);
        grandChild.parent = nullptr;
        cachedParent.child0 = nullptr;
    }
    EXPECT_FALSE(grandChild.destroyed);
}
} // namespace

// Records freed by one thread are taken again by it, fresh each time, and records made on one
// thread may be freed on another, before or after that thread ends.
TEST(vxRenderTriStoreTest, ReusedRecordsStartFreshOnAnyThread)
{
    std::vector<vxRenderTri*> made;
    for (int i = 0; i < 64; ++i)
    {
        auto* tri = new vxRenderTri;
        tri->splitting = true;
        tri->shadingFade[1] = 0.5f;
        tri->sourceKey = 77;
        made.push_back(tri);
    }
    std::thread other(
        [&made]
        {
            for (vxRenderTri* tri : made)
                delete tri;
            made.clear();
            for (int i = 0; i < 64; ++i)
                made.push_back(new vxRenderTri);
            for (vxRenderTri* tri : made)
            {
                EXPECT_FALSE(tri->splitting);
                EXPECT_EQ(tri->shadingFade[1], 0.0f);
                EXPECT_EQ(tri->sourceKey, 0u);
                EXPECT_EQ(tri->shadingSource, nullptr);
            }
        });
    other.join();
    for (vxRenderTri* tri : made)
        delete tri;
    auto again = std::make_unique<vxRenderTri>();
    EXPECT_EQ(again->parent, nullptr);
    EXPECT_EQ(again->boundRadius, -1.0);
}

// A ray through a gathered row finds, piece for piece, what testing each listed piece in turn finds:
// the same pieces met, the same hit to the bit, the same splits (cache records, statistics), for rays
// in every frame, colour rays and any-hit opacity rays. Two identical worlds are traced side by side,
// their rows changed alike by edit first.
void vxSubdivideTest::CompareRowLoopWithPieceByPiece(RowEdit const& edit, std::vector<RowRay> const& rays,
                                                     int minHits, bool counted)
{
    shader.bend = 0.05;
    struct World
    {
        explicit World(vxRenderState* state) : cache(nullptr, 8, false), rays(&cache, state) {}
        vxSubdivCache cache;
        vxSceneCacheAccess rays;
        vxRenderTri* root = nullptr;
    };
    int const sceneTriangle = 0;
    World a(&state), b(&state);
    int const row = 5;
    for (World* w : {&a, &b})
    {
        w->root = CachedGround(w->cache, &sceneTriangle);
        ASSERT_NE(w->root, nullptr);
        double const radii[4] = {0.4, 0.4, 1.0, 1.0};
        for (int k = 0; k < 4; ++k)
            w->rays.radius[k][row] = radii[k];
        w->rays.rowCount[row] = 0;
        vxRay gather(vxVector(1.5, 100, 2), vxVector(1.7, -100, 2.1));
        vxIntersection isect;
        w->root->IntersectRayWithSubdivide(gather, 2, isect, state, view, false, true, &w->rays, row);
    }
    ASSERT_GT(a.rays.rowCount[row], 3);
    ASSERT_EQ(a.rays.rowCount[row], b.rays.rowCount[row]);
    for (World* w : {&a, &b})
        edit(w->rays.rowTriangles[row], std::size_t(w->rays.rowCount[row]));

    int hits = 0;
    for (RowRay const& c : rays)
    {
        state.subdivCache = &a.cache;
        vxRay rayA(c.from, c.to, 1);
        vxIntersection isectA;
        isectA.anyHit = 1;
        vxRenderTri::Descent const walkA(rayA, c.kind, isectA, state, view, false,
                                         counted ? &a.rays : nullptr, -1);
        std::size_t const count = std::size_t(a.rays.rowCount[row]);
        std::vector<std::size_t> metA;
        for (std::size_t k = 0; (k = vxRenderTri::NextHit(a.rays.rowTriangles[row], k, count, walkA)) < count;
             ++k)
        {
            metA.push_back(k);
            if (c.kind % 2 == 1)
                break;
        }

        state.subdivCache = &b.cache;
        vxRay rayB(c.from, c.to, 1);
        vxIntersection isectB;
        isectB.anyHit = 1;
        std::vector<std::size_t> metB;
        for (std::size_t k = 0; k < count; ++k)
        {
            vxRenderTri* piece = b.rays.rowTriangles[row][k];
            if (!piece || !piece->IntersectRayWithSubdivide(rayB, c.kind, isectB, state, view, false, true,
                                                            counted ? &b.rays : nullptr, -1))
                continue;
            metB.push_back(k);
            if (c.kind % 2 == 1)
                break;
        }

        std::string const what = c.from.ToString() + " to " + c.to.ToString();
        EXPECT_EQ(metA, metB) << what;
        hits += metA.empty() ? 0 : 1;
        EXPECT_EQ(std::memcmp(&isectA.t, &isectB.t, 3 * sizeof(double)), 0) << what;
        EXPECT_EQ(std::memcmp(&isectA.point, &isectB.point, sizeof(vxVector)), 0) << what;
        vxVector const endA = rayA.End(), endB = rayB.End();
        EXPECT_EQ(std::memcmp(&endA, &endB, sizeof(vxVector)), 0) << what;
        EXPECT_EQ(a.cache.Count(), b.cache.Count()) << what;
        EXPECT_EQ(std::memcmp(a.rays.statistics, b.rays.statistics, sizeof a.rays.statistics), 0) << what;
    }
    EXPECT_GE(hits, minHits);
    state.subdivCache = nullptr;
}

// Rays in every frame through and past the row, colour rays and any-hit opacity rays.
std::vector<vxSubdivideTest::RowRay> const& vxSubdivideTest::CrossingRays()
{
    static std::vector<RowRay> const rays = {
        {{1.5, 100, 2}, {1.5, -100, 2}, 2},     {{1.6, 100, 2.05}, {1.6, -100, 2.05}, 1},
        {{1.55, -5, 2.0}, {1.55, 5, 2.0}, 2},   {{-30, 1.0, 2.02}, {30, 0.2, 2.02}, 2},
        {{30, 1.0, 2.02}, {-30, 0.2, 2.02}, 3}, {{1.52, 1.0, -30}, {1.52, 0.2, 30}, 2},
        {{1.52, 1.0, 30}, {1.52, 0.2, -30}, 1}, {{1.5, 100, 2}, {1.5, 50, 2}, 2},
        {{0.9, 60, 1.4}, {2.2, -60, 2.7}, 2},   {{40, 40, 40}, {41, 41, 41}, 2},
    };
    return rays;
}

TEST_F(vxSubdivideTest, RowLoopMeetsWhatPieceByPieceTestsMeet)
{
    CompareRowLoopWithPieceByPiece([](vxRowList&, std::size_t) {});
}

// Rays near the one that gathered the row, most of them passing most of its pieces: along it,
// tilted away from it, and from the surface to a far light (a ray whose end is far larger than the
// pieces), each shifted across the row and beyond it. The row's first ray sets up what the later
// ones search, so the first is the tilted one.
std::vector<vxSubdivideTest::RowRay> vxSubdivideTest::NearbyRays()
{
    std::vector<RowRay> rays = {{{1.2, 100, 1.8}, {2.0, -100, 2.4}, 2}};
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
        {
            vxVector const shift(0.15 * i, 0.0, 0.12 * j);
            vxVector const from = vxVector(1.6, 100, 2.05) + shift;
            rays.push_back({from, vxVector(1.8, -100, 2.15) + shift, 2});
            rays.push_back({from, vxVector(1.6, -100, 2.05) + shift * 3.0, 2});
            vxVector const ground = vxVector(1.6, 0.2, 2.05) + shift;
            rays.push_back({ground, ground + vxVector(3e7, 1e8, -2e7), (i + j) % 2 ? 1 : 3});
        }
    return rays;
}

TEST_F(vxSubdivideTest, RowSearchMeetsWhatPieceByPieceTestsMeet)
{
    CompareRowLoopWithPieceByPiece([](vxRowList&, std::size_t) {}, NearbyRays(), 60);
}

// A row without gaps whose pieces are boxed while some of their spheres are still to be measured (at
// every place in a group of four): those boxes rule nothing out, and the search still meets them.
TEST_F(vxSubdivideTest, RowSearchKeepsPiecesBoxedBeforeTheirSphereIsMeasured)
{
    for (std::size_t every : {2u, 3u, 5u})
        CompareRowLoopWithPieceByPiece(
            [every](vxRowList& list, std::size_t count)
            {
                std::size_t unmeasured = 0;
                for (std::size_t k = 0; k < count; ++k)
                    if (vxRenderTri* piece = list[k]; piece && !piece->leaf && k % every == 0)
                    {
                        piece->boundRadius = -1.0;
                        ++unmeasured;
                    }
                ASSERT_GT(unmeasured, 0u);
            },
            NearbyRays(), 60);
}

// A row gathered again lists other pieces; rays through them must find them, even when the row
// lists as many pieces as before and was searched before.
TEST_F(vxSubdivideTest, RowSearchFollowsARowGatheredAgain)
{
    shader.bend = 0.05;
    int const sceneTriangle = 0;
    vxSubdivCache cache(nullptr, 8, false);
    vxSceneCacheAccess rays(&cache, &state);
    vxRenderTri* root = CachedGround(cache, &sceneTriangle);
    ASSERT_NE(root, nullptr);
    int const row = 7;
    auto gather = [&](double x, double z, double radius)
    {
        rays.ClearRow(row);
        for (int k = 0; k < 4; ++k)
            rays.radius[k][row] = radius;
        rays.rowCount[row] = 0;
        vxRay ray(vxVector(x, 100, z), vxVector(x, -100, z));
        vxIntersection isect;
        root->IntersectRayWithSubdivide(ray, 2, isect, state, view, false, true, &rays, row);
        return std::size_t(rays.rowCount[row]);
    };
    // Vertical rays through the centres of the first count pieces listed: the distances they stop at,
    // through the row and piece by piece.
    auto trace = [&](std::size_t count, bool throughRow)
    {
        std::vector<double> ends;
        for (std::size_t i = 0; i < count; ++i)
        {
            vxVector const c = rays.rowTriangles[row][i]->centroid;
            vxRay ray(vxVector(c.x, 100, c.z), vxVector(c.x, -100, c.z), 1);
            vxIntersection isect;
            isect.anyHit = 1;
            if (throughRow)
            {
                vxRenderTri::Descent const walk(ray, 2, isect, state, view, false, &rays, -1);
                for (std::size_t k = 0;
                     (k = vxRenderTri::NextHit(rays.rowTriangles[row], k, count, walk)) < count; ++k)
                {
                }
            }
            else
                for (std::size_t k = 0; k < count; ++k)
                    rays.rowTriangles[row][k]->IntersectRayWithSubdivide(ray, 2, isect, state, view, false,
                                                                         true, nullptr, -1);
            ends.push_back(ray.End().y);
        }
        return ends;
    };
    std::size_t const first = gather(1.5, 2.0, 0.4);
    ASSERT_GT(first, 3u);
    EXPECT_EQ(trace(first, false), trace(first, true));
    ASSERT_GE(gather(-4.0, -5.0, 0.8), first);
    std::vector<double> const ends = trace(first, false);
    EXPECT_EQ(ends, trace(first, true));
    // Each ray stopped on the ground, not at its end.
    EXPECT_GT(*std::min_element(ends.begin(), ends.end()), -50.0);
    state.subdivCache = nullptr;
}

// Rays along the row's first ray through the very corners of its leaves meet them (a corner counts
// as inside): the search keeps a piece whose box has its edge exactly on the ray.
TEST_F(vxSubdivideTest, RowSearchKeepsPiecesMetAtTheirCorners)
{
    shader.bend = 0.05;
    int const sceneTriangle = 0;
    vxSubdivCache cache(nullptr, 8, false);
    vxSceneCacheAccess rays(&cache, &state);
    vxRenderTri* root = CachedGround(cache, &sceneTriangle);
    ASSERT_NE(root, nullptr);
    // Rays that split the ground here down to final pieces, which the row then lists as leaves.
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j)
        {
            vxRay down(vxVector(1.3 + 0.1 * i, 100, 2.2 + 0.1 * j),
                       vxVector(1.3 + 0.1 * i, -100, 2.2 + 0.1 * j));
            vxIntersection isect;
            root->IntersectRayWithSubdivide(down, 2, isect, state, view, false, true, nullptr, -1);
        }
    int const row = 3;
    std::size_t const count = GatherFinalPieces(*root, rays, row, 0.3);
    ASSERT_GT(count, 3u);
    std::vector<vxVector> corners;
    for (std::size_t k = 0; k < count; ++k)
        if (vxRenderTri const* piece = rays.rowTriangles[row][k]; piece->leaf)
            corners.insert(corners.end(), piece->finalPosition, piece->finalPosition + 3);
    ASSERT_GE(corners.size(), 6u);
    corners.insert(corners.begin(), vxVector(1.3, 0, 2.2));
    int met = 0;
    for (vxVector const& c : corners)
    {
        // The first ray through the row sets up its search.
        vxRay ray(vxVector(c.x, 100, c.z), vxVector(c.x, -100, c.z), 1);
        vxIntersection isect;
        vxRenderTri::Descent const walk(ray, 1, isect, state, view, false, &rays, -1);
        std::size_t const at = vxRenderTri::NextHit(rays.rowTriangles[row], 0, count, walk);
        vxRay alone(vxVector(c.x, 100, c.z), vxVector(c.x, -100, c.z), 1);
        vxIntersection isectAlone;
        std::size_t k = 0;
        while (k < count && !rays.rowTriangles[row][k]->IntersectRayWithSubdivide(
                                alone, 1, isectAlone, state, view, false, true, nullptr, -1))
            ++k;
        EXPECT_EQ(at, k) << c.ToString();
        met += at < count ? 1 : 0;
    }
    EXPECT_GE(met, int(corners.size()) / 2);
    state.subdivCache = nullptr;
}

// A search that starts anywhere in a long row (past the first of its pieces, inside a step of the
// search or at its edge) meets the first piece from there that a piece-by-piece test meets, and ends
// the ray where that test ends it.
TEST_F(vxSubdivideTest, RowSearchFromAnyEntryMeetsWhatPieceByPieceTestsMeet)
{
    shader.bend = 0.05;
    CachedRows world(*this);
    vxSceneCacheAccess& rays = world.rays;
    std::size_t const count = GatherLongRow(world);
    ASSERT_GT(count, 50u);
    vxRowList const& list = rays.rowTriangles[kLongRow];
    for (std::size_t k = 0; k < count; ++k)
        ASSERT_TRUE(list[k]->leaf) << k;

    int met = 0;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
        {
            vxVector const top(1.3 + 0.13 * i, 100, 2.2 + 0.11 * j);
            vxVector const bottom = top - vxVector(0.01 * j, 200, 0.01 * i);
            for (std::size_t from = 0; from <= count; ++from)
            {
                vxRay ray(top, bottom, 1);
                vxIntersection isect;
                vxRenderTri::Descent const walk(ray, 2, isect, state, view, false, &rays, -1);
                std::size_t const at = vxRenderTri::NextHit(list, from, count, walk);
                vxRay alone(top, bottom, 1);
                vxIntersection isectAlone;
                std::size_t k = from;
                while (k < count && !list[k]->IntersectRayWithSubdivide(alone, 2, isectAlone, state, view,
                                                                        false, true, nullptr, -1))
                    ++k;
                std::string const what = top.ToString() + " from " + std::to_string(from);
                ASSERT_EQ(at, k) << what;
                vxVector const end = ray.End(), endAlone = alone.End();
                EXPECT_EQ(std::memcmp(&end, &endAlone, sizeof end), 0) << what;
                met += at < count ? 1 : 0;
            }
        }
    EXPECT_GE(met, int(count) * 10);
    state.subdivCache = nullptr;
}

// A search of a row's first pieces takes none past them, even for a ray whose image in the search's
// plane is larger than any box: the boxes that fill the search's last step are met by no ray.
TEST_F(vxSubdivideTest, RowSearchTakesNothingPastItsCount)
{
    shader.bend = 0.05;
    CachedRows world(*this);
    std::size_t const listed = GatherLongRow(world);
    ASSERT_GT(listed, 50u);
    vxRowList const& list = world.rays.rowTriangles[kLongRow];
    int metPast = 0;
    for (std::size_t count = listed - 20; count < listed; ++count)
    {
        // A ray along the one that gathered the row sets up the search of these pieces.
        vxRay first(vxVector(1.3, 100, 2.2), vxVector(1.3, -100, 2.2), 1);
        vxIntersection firstIsect;
        vxRenderTri::Descent const firstWalk(first, 2, firstIsect, state, view, false, &world.rays, -1);
        vxRenderTri::NextHit(list, 0, count, firstWalk);
        for (std::size_t past = count; past < listed; ++past)
        {
            vxVector const* const c = list[past]->finalPosition;
            vxVector const through = (c[0] + c[1] + c[2]) * (1.0 / 3.0);
            vxVector const across(1e5, -1e5, 1e5);
            vxRay ray(through - across, through + across, 1);
            vxIntersection isect;
            vxRenderTri::Descent const walk(ray, 2, isect, state, view, false, &world.rays, -1);
            std::size_t const at = vxRenderTri::NextHit(list, 0, count, walk);
            vxRay alone(through - across, through + across, 1);
            vxIntersection isectAlone;
            std::size_t k = 0;
            while (k < count && !list[k]->IntersectRayWithSubdivide(alone, 2, isectAlone, state, view, false,
                                                                    true, nullptr, -1))
                ++k;
            ASSERT_EQ(at, k) << count << " " << past;
            vxRay beyond(through - across, through + across, 1);
            vxIntersection isectBeyond;
            metPast += list[past]->IntersectRayWithSubdivide(beyond, 2, isectBeyond, state, view, false, true,
                                                             nullptr, -1)
                           ? 1
                           : 0;
        }
    }
    EXPECT_GT(metPast, 20);
    state.subdivCache = nullptr;
}

// A row gathered again with far fewer pieces is searched with memory for those, not for the longest
// list the row once held; a thread's 128 searched rows would otherwise each keep their peak.
TEST_F(vxSubdivideTest, RowSearchGivesBackWhatALongerRowTook)
{
    int const row = 6;
    shader.bend = 0.05;
    CachedRows world(*this);
    vxSceneCacheAccess& rays = world.rays;
    ASSERT_NE(world.root, nullptr);
    auto search = [&](std::size_t count)
    {
        vxRay ray(vxVector(1.3, 100, 2.2), vxVector(1.3, -100, 2.2), 1);
        vxIntersection isect;
        vxRenderTri::Descent const walk(ray, 2, isect, state, view, false, &rays, -1);
        EXPECT_LT(vxRenderTri::NextHit(rays.rowTriangles[row], 0, count, walk), count);
        return vxRenderTri::RowSearchBytes(rays);
    };
    std::size_t const longer = GatherFinalPieces(*world.root, rays, row, 0.8);
    std::size_t const held = search(longer);
    ASSERT_GT(held, 0u);
    rays.ClearRow(row);
    std::size_t const shorter = GatherFinalPieces(*world.root, rays, row, 0.4);
    ASSERT_GT(shorter, 8u);
    ASSERT_LT(3 * shorter, longer);
    EXPECT_LT(search(shorter), held / 2);
    state.subdivCache = nullptr;
}

// A walk without a ray cache counts nothing and searches no boxes, but meets the same pieces, with
// gaps in the row or without.
TEST_F(vxSubdivideTest, RowLoopWithoutARayCacheMeetsWhatPieceByPieceTestsMeet)
{
    CompareRowLoopWithPieceByPiece([](vxRowList&, std::size_t) {}, NearbyRays(), 60, false);
    CompareRowLoopWithPieceByPiece(
        [](vxRowList& list, std::size_t count)
        {
            for (std::size_t k = 1; k < count; k += 3)
                list[k] = nullptr;
        },
        CrossingRays(), 6, false);
}

TEST_F(vxSubdivideTest, RowLoopSkipsGapsAndBoundsUnmeasuredPieces)
{
    // Gaps where entries were cleared, and pieces whose bounds are to be measured again (a piece
    // fresh from the cache), in among the others.
    CompareRowLoopWithPieceByPiece(
        [](vxRowList& list, std::size_t count)
        {
            for (std::size_t k = 0; k < count; ++k)
            {
                vxRenderTri* piece = list[k];
                if (k % 3 == 1)
                    list[k] = nullptr;
                else if (piece && !piece->leaf && k % 2 == 0)
                    piece->boundRadius = -1.0;
            }
        });
}
