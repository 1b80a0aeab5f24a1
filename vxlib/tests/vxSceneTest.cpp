/*
 * Follows a scene from filling it to using it: handles, nested groups, preparation for rendering,
 * sorting, writing to an object file and shading atmospheres. Geometry added to a scene goes to
 * the group open below it, so the BeginGroup and EndGroup calls decide where each triangle lands.
 * A handle counts from 1 within the scene that received the element, and means nothing without
 * that scene. Bounds, totals and accelerators are read after PrepForRender, and Cleanup drops them
 * again. The writer test goes through the class registry and notes its calls in a variable shared
 * across this namespace.
 */
#include "vxlib/scene/vxScene.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxTransform.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/scene/vxObjectWriter.h"

#include "vxlib/tests/vxAtmosTestShaders.h"
#include "vxlib/tests/vxSceneTestSupport.h"
#include "vxlib/tests/vxTestNodes.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// All three corners share the z of the given position, so sorting along z gives the whole triangle
// that one key.
uint32_t AddTriangleAt(vxScene& scene, vxVector const& at)
{
    return vxAddTestTriangle(scene, at, at + vxVector(1, 0, 0), at + vxVector(0, 1, 0));
}
} // namespace

TEST(vxSceneTest, HandlesAreOneBasedPositions)
{
    vxScene scene;
    EXPECT_EQ(scene.AddPoint(vxVector(1, 2, 3)), 1u);
    EXPECT_EQ(scene.AddPoint(vxVector(4, 5, 6)), 2u);
    EXPECT_EQ(scene.NumPts(), 2);
    EXPECT_EQ(scene.GetPPoint(2)->Vector(), vxVector(4, 5, 6));
    // 0 stands for no element, 3 is one past the end, and the largest value must not wrap round
    // into the valid range.
    for (uint32_t h : {0u, 3u, 0xFFFFFFFFu})
        EXPECT_EQ(scene.GetPPoint(h), nullptr) << h;
    // Each kind of element has its own numbering, so this starts at 1 although two points exist.
    EXPECT_EQ(scene.AddTexVert(vxTexVert(0.5f, 0.5f, 0.0f)), 1u);
    EXPECT_EQ(scene.AddNormal(vxNormal(0.0f, 0.0f, 1.0f)), 1u);
    EXPECT_EQ(scene.AddLight(vxLight()), 1u);
    EXPECT_EQ(scene.GetPTri(1), nullptr);
}

TEST(vxSceneTest, AdditionsGoToTheOpenGroup)
{
    vxScene top;
    EXPECT_EQ(top.BeginGroup(), 1);
    EXPECT_EQ(top.EndGroup(), 1);
    // The closed group keeps its handle, so the next one is 2.
    EXPECT_EQ(top.BeginGroup(), 2);
    vxScene* const group2 = top.GetPGroup(2)->Scene();
    EXPECT_TRUE(top.GetPGroup(2)->IsOwned());

    EXPECT_EQ(AddTriangleAt(top, vxVector(0, 0, 0)), 1u);
    // The handle counts inside group 2, where each triangle also brought three points of its own.
    EXPECT_EQ(AddTriangleAt(top, vxVector(1, 0, 0)), 2u);
    EXPECT_EQ(group2->NumTris(), 2);
    EXPECT_EQ(group2->NumPts(), 6);
    EXPECT_EQ(top.GetPGroup(1)->Scene()->NumTris(), 0);
    EXPECT_EQ(top.NumTris(), 0);
    // Lights stay in the scene they are given to.
    top.AddLight(vxLight());
    EXPECT_EQ(top.NumLights(), 1);
    EXPECT_EQ(group2->NumLights(), 0);

    top.EndGroup();
    // The handle is 1 again because this triangle is the first in the top scene's own list.
    EXPECT_EQ(AddTriangleAt(top, vxVector(2, 0, 0)), 1u);
    EXPECT_EQ(top.NumTris(), 1);
    EXPECT_EQ(group2->NumTris(), 2);
}

TEST(vxSceneTest, GroupsOpenedInsideAGroupReceiveFromTheTop)
{
    vxScene top;
    top.BeginGroup();
    vxScene* const outer = top.GetPGroup(1)->Scene();
    EXPECT_EQ(outer->BeginGroup(), 1);
    vxScene* const inner = outer->GetPGroup(1)->Scene();
    // The material is handed down from scene to open group until no group is open: top to outer to
    // inner. The handle is the one in inner.
    EXPECT_EQ(top.AddMaterial(vxMaterial()), 1u);
    EXPECT_EQ(inner->NumMaterials(), 1);
    EXPECT_EQ(outer->NumMaterials(), 0);
    // BeginGroup acts where it is called: a sibling of the outer group, now the open one.
    EXPECT_EQ(top.BeginGroup(), 2);
    // Inner is still open inside outer, but the top scene now hands its additions to group 2.
    top.AddParticle(vxParticle(vxVector(0, 0, 0), nullptr, 1));
    EXPECT_EQ(top.GetPGroup(2)->Scene()->NumParticles(), 1);
}

TEST(vxSceneTest, AddedScenesAreBorrowedAndCannotFormCycles)
{
    // Declared outside the inner block, so that it is still there to be examined once the scene
    // that borrows it is gone.
    auto outside = std::make_unique<vxScene>();
    AddTriangleAt(*outside, vxVector(0, 0, 0));
    {
        vxScene top;
        top.BeginGroup();
        // The 1 reports success and is not a handle: the borrowed scene becomes group 2 of top
        // itself, although group 1 was open.
        EXPECT_EQ(top.AddScene(outside.get()), 1);
        EXPECT_FALSE(top.GetPGroup(2)->IsOwned());
        // AddScene leaves no group open.
        AddTriangleAt(top, vxVector(5, 5, 5));
        EXPECT_EQ(top.NumTris(), 1);

        // Refused in turn are no scene, the scene itself, its holder from a borrowed scene, and
        // its holder from an owned group. The last two would close a loop that a walk over the
        // groups could not leave.
        EXPECT_EQ(top.AddScene(nullptr), 0);
        EXPECT_EQ(top.AddScene(&top), 0);
        EXPECT_EQ(outside->AddScene(&top), 0);
        EXPECT_EQ(top.GetPGroup(1)->Scene()->AddScene(&top), 0);
        EXPECT_EQ(top.NumGroups(), 2);
        EXPECT_EQ(top.GetPGroup(0), nullptr);
        EXPECT_EQ(top.GetPGroup(3), nullptr);
    }
    // The borrowed scene outlived its holder.
    EXPECT_EQ(outside->NumTris(), 1);
}

TEST(vxSceneTest, ParticlesKeepTheirPlaceAcrossBlocks)
{
    vxScene scene;
    EXPECT_EQ(scene.AddParticle(vxParticle(vxVector(1, 2, 3), nullptr, 7)), 1u);
    // The pointer is kept through the 39999 additions that follow, and compared afterwards.
    vxParticle const* first = scene.GetPParticle(1);
    uint32_t last = 0;
    for (int i = 2; i <= 40000; ++i)
        last = scene.AddParticle(vxParticle(vxVector(i, 0, 0), nullptr, i));
    EXPECT_EQ(last, 40000u);
    EXPECT_EQ(scene.NumParticles(), 40000);
    // Blocks never move, so earlier particles stay where they were.
    EXPECT_EQ(scene.GetPParticle(1), first);
    EXPECT_EQ(first->tag, 7);
    // Particle h was added with tag h and x equal to h, so a wrong block or offset shows as
    // another number. Whole numbers of this size are exact in a float.
    for (uint32_t h : {32767u, 32768u, 32769u, 40000u})
    {
        ASSERT_NE(scene.GetPParticle(h), nullptr) << h;
        EXPECT_EQ(scene.GetPParticle(h)->tag, long(h));
        EXPECT_EQ(scene.GetPParticle(h)->position.x, float(h));
    }
    EXPECT_EQ(scene.GetPParticle(0), nullptr);
    EXPECT_EQ(scene.GetPParticle(40001), nullptr);
}

TEST(vxSceneTest, MaterialHandlesStayIndicesBeyond1024)
{
    vxScene scene;
    // The material's id is set to its expected handle, so that a lookup can be checked by id.
    for (long i = 1; i <= 1500; ++i)
        ASSERT_EQ(scene.AddMaterial(vxMaterial(nullptr, nullptr, nullptr, nullptr, 1.0f, 0, i, "")),
                  uint32_t(i));
    for (uint32_t h : {1u, 1024u, 1025u, 1500u})
    {
        ASSERT_NE(scene.GetPMaterial(h), nullptr) << h;
        EXPECT_EQ(scene.GetPMaterial(h)->Id(), long(h));
        // Materials lie side by side in memory: handle 1025 is 1024 places after the first. Both
        // pointers are taken after the last addition.
        EXPECT_EQ(scene.GetPMaterial(h), &*scene.GetPMaterial(1) + (h - 1));
    }
    EXPECT_EQ(scene.GetPMaterial(1501), nullptr);
    EXPECT_EQ(scene.GetPMaterial(0), nullptr);

    vxTri tri(1, 2, 3, 1300);
    EXPECT_EQ(scene.GetPTriMaterial(tri)->Id(), 1300);
    vxMaterial outside(nullptr, nullptr, nullptr, nullptr, 1.0f, 0, -5, "outside");
    tri.SetMat(&outside);
    // A material given by address is answered as that same object, and no handle is looked up.
    EXPECT_EQ(scene.GetPTriMaterial(tri), &outside);
    EXPECT_EQ(scene.GetPTriMaterial(vxTri(1, 2, 3, 0)), nullptr);
}

TEST(vxSceneTest, CornerVectorsStopAtTheFirstMissingHandle)
{
    vxScene scene;
    // Element i carries i in one component, so a vector that comes back tells which handle it was
    // read from.
    for (int i = 1; i <= 8; ++i)
    {
        scene.AddPoint(vxVector(i, 0, 0));
        scene.AddNormal(vxNormal(0.0f, float(i), 0.0f));
        scene.AddTexVert(vxTexVert(0.0f, 0.0f, float(i)));
    }
    // The 0 in the middle ends the reading: the first vector is filled, and the other two become
    // zero although handle 7 exists.
    uint32_t const gap[3] = {5, 0, 7};
    // The nines show that the zeros after the gap are really written and not just left over.
    vxVector out[3] = {vxVector(9, 9, 9), vxVector(9, 9, 9), vxVector(9, 9, 9)};
    EXPECT_EQ(scene.GetNormals(gap, out, 3, false), 0);
    EXPECT_EQ(out[0], vxVector(0, 5, 0));
    EXPECT_EQ(out[1], vxVector(0, 0, 0));
    EXPECT_EQ(out[2], vxVector(0, 0, 0));

    // 99 lies past the eight points and ends the reading just as 0 does; handle 2 after it is not
    // read.
    uint32_t const beyond[3] = {1, 99, 2};
    EXPECT_EQ(scene.GetPointVecs(beyond, out, 3, false), 0);
    EXPECT_EQ(out[0], vxVector(1, 0, 0));
    EXPECT_EQ(out[2], vxVector(0, 0, 0));

    // The texture vertex handles are the middle three, 3, 5 and 7. With none missing, the answer
    // is the number of corners.
    vxTri const tri(2, 4, 6, 3, 5, 7, 1, 2, 3, 0);
    EXPECT_EQ(scene.GetTexVecs(tri, out), 3);
    EXPECT_EQ(out[1], vxVector(0, 0, 5));
}

TEST(vxSceneTest, CornerVectorsThroughTheTransform)
{
    vxScene scene;
    scene.AddPoint(vxVector(1, 1, 1));
    scene.AddPoint(vxVector(2, 0, 0));
    scene.AddNormal(vxNormal(1.0f, 1.0f, 0.0f));
    // The scale acts first and the translation second: (1, 1, 1) becomes (2, 1, 1) and then (12,
    // 1, 1).
    scene.SetTransform(vxTranslate(vxVector(10, 0, 0)) * vxScale(2.0, 1.0, 1.0));
    uint32_t const pts[2] = {1, 2};
    vxVector out[2];
    EXPECT_EQ(scene.GetPointVecs(pts, out, 2, true), 2);
    EXPECT_VEC_NEAR(out[0], vxVector(12, 1, 1), 1e-12);
    EXPECT_VEC_NEAR(out[1], vxVector(14, 0, 0), 1e-12);
    EXPECT_EQ(scene.GetPointVecs(pts, out, 2, false), 2);
    EXPECT_EQ(out[0], vxVector(1, 1, 1));

    // Normals go through the transposed inverse and keep their length as it comes out.
    uint32_t const n[1] = {1};
    EXPECT_EQ(scene.GetNormals(n, out, 1, true), 1);
    // Doubling x in the transform halves x in the normal, from 1 to 0.5, and the translation has
    // no effect on it. Callers that need unit length must normalise.
    EXPECT_VEC_NEAR(out[0], vxVector(0.5, 1, 0), 1e-12);
}

TEST(vxSceneTest, TriangleNormalFollowsTheCornerOrder)
{
    vxScene scene;
    vxAddTestTriangle(scene, vxVector(0, 0, 0), vxVector(2, 0, 0), vxVector(0, 3, 0));
    // The edges taken in corner order, (2, 0, 0) and (0, 3, 0), have a cross product along +z. The
    // expected -z shows that the scene takes the product the other way round.
    EXPECT_VEC_NEAR(scene.CalcTriNormal(scene.GetPTri(1), false), vxVector(0, 0, -1), 1e-15);
    // A quarter turn about x carries -z to +y.
    scene.SetTransform(vxRotateX(3.14159265358979323846 / 2));
    EXPECT_VEC_NEAR(scene.CalcTriNormal(scene.GetPTri(1), true), vxVector(0, 1, 0), 1e-12);
}

// One row of the table below: whether the top scene has a triangle of its own, the flags set on
// its group, and the flags the top scene must show after preparation.
struct VisibilityCase
{
    bool ownGeometry;
    bool groupShadows, groupReflections, groupCamera;
    bool shadows, reflections, camera;
};

TEST(vxSceneTest, PrepForRenderTakesVisibilityFromGroupsWithoutOwnGeometry)
{
    // In the first row the top scene has no geometry and takes over the group's missing shadows.
    // In the third it has a triangle and keeps its own three flags, although the group has them
    // all off.
    VisibilityCase const cases[] = {
        {false, false, true, true, false, true, true},
        {false, true, false, false, true, false, false},
        {true, false, false, false, true, true, true},
        {false, true, true, true, true, true, true},
    };
    for (VisibilityCase const& c : cases)
    {
        vxScene top;
        top.BeginGroup();
        vxScene& group = *top.GetPGroup(1)->Scene();
        group.SetCastsShadows(c.groupShadows);
        group.SetIsVisibleInReflections(c.groupReflections);
        group.SetIsVisibleToCamera(c.groupCamera);
        // Lands in the group, which is still open; after EndGroup the optional second triangle
        // lands in the top scene.
        AddTriangleAt(top, vxVector(0, 0, 0));
        top.EndGroup();
        if (c.ownGeometry)
            AddTriangleAt(top, vxVector(3, 0, 0));
        EXPECT_EQ(top.PrepForRender(), 1);
        EXPECT_EQ(top.CastsShadows(), c.shadows) << c.ownGeometry << c.groupShadows;
        EXPECT_EQ(top.IsVisibleInReflections(), c.reflections) << c.ownGeometry << c.groupReflections;
        EXPECT_EQ(top.IsVisibleToCamera(), c.camera) << c.ownGeometry << c.groupCamera;

        // Prepared once: later changes to the groups are not looked at again.
        group.SetCastsShadows(true);
        group.SetIsVisibleInReflections(true);
        group.SetIsVisibleToCamera(true);
        EXPECT_EQ(top.PrepForRender(), 1);
        EXPECT_EQ(top.CastsShadows(), c.shadows);
        EXPECT_EQ(top.IsVisibleToCamera(), c.camera);
    }

    vxScene empty;
    // With neither geometry nor groups there is nothing to be seen, so all three flags go off.
    empty.PrepForRender();
    EXPECT_FALSE(empty.CastsShadows());
    EXPECT_FALSE(empty.IsVisibleInReflections());
    EXPECT_FALSE(empty.IsVisibleToCamera());
}

TEST(vxSceneTest, PrepForRenderMergesBoundsAndTotals)
{
    vxScene top;
    // Before preparation there is neither an accelerator nor a client for one.
    EXPECT_EQ(top.GetPTriAcceleratorClient(), nullptr);
    EXPECT_EQ(top.GetPTriAccelerator(), nullptr);
    top.BeginGroup();
    vxScene& group = *top.GetPGroup(1)->Scene();
    group.SetTransform(vxTranslate(vxVector(10, 0, 0)));
    vxAddTestTriangle(top, vxVector(0, 0, 0), vxVector(1, 0, 0), vxVector(0, 1, 2));
    vxAddTestTriangle(top, vxVector(0, 0, 0), vxVector(1, 0, 0), vxVector(0, 1, 0));
    // This particle alone raises the top of the group's box to y = 5.
    top.AddParticle(vxParticle(vxVector(0, 5, 0), nullptr, 1));
    top.EndGroup();
    vxAddTestTriangle(top, vxVector(-1, -1, -1), vxVector(0, 0, 0), vxVector(-1, 0, 0));
    // A broken corner must not spread NaN through the bounds.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The two sound corners lie inside the box of the triangle before, so the bounds stay as they
    // were, yet the triangle still counts in the totals.
    vxAddTestTriangle(top, vxVector(nan, 0, 0), vxVector(0, 0, 0), vxVector(-1, 0, 0));

    top.PrepForRender();
    EXPECT_TRUE(top.IsPreppedForRender());
    EXPECT_TRUE(group.IsPreppedForRender());
    // The first box is in the group's own space and the second is after its transform, which moves
    // x from 0..1 to 10..11.
    EXPECT_EQ(group.BoundingBoxR(), vxBoundingBox(vxVector(0, 0, 0), vxVector(1, 5, 2)));
    EXPECT_EQ(group.BoundingBoxT(), vxBoundingBox(vxVector(10, 0, 0), vxVector(11, 5, 2)));
    // Own triangles reach down to -1 on each axis, and the group's transformed box supplies the
    // upper corner.
    EXPECT_EQ(top.BoundingBoxR(), vxBoundingBox(vxVector(-1, -1, -1), vxVector(11, 5, 2)));
    // The total takes in the groups, two triangles here and two there, while the accelerator
    // client below counts only the scene's own two.
    EXPECT_EQ(top.TotalNumTrisAtPrep(), 4);
    EXPECT_EQ(top.TotalNumParticlesAtPrep(), 1);
    EXPECT_EQ(group.TotalNumTrisAtPrep(), 2);
    ASSERT_NE(top.GetPTriAcceleratorClient(), nullptr);
    EXPECT_EQ(top.GetPTriAcceleratorClient()->NumItems(), 2);
    EXPECT_EQ(group.GetPParticleAcceleratorClient()->NumItems(), 1);
    EXPECT_NE(top.GetPParticleAccelerator(), nullptr);

    top.Cleanup();
    EXPECT_FALSE(top.IsPreppedForRender());
    EXPECT_EQ(top.TotalNumTrisAtPrep(), 0);
    EXPECT_EQ(top.NumGroups(), 0);
    EXPECT_EQ(top.NumTris(), 0);
    EXPECT_EQ(top.GetPTriAccelerator(), nullptr);
}

TEST(vxSceneTest, CleanupKeepsTransformAndFlagsButInitResetsTheTransform)
{
    vxScene scene;
    EXPECT_EQ(scene.Init(), 1);
    scene.SetTransform(vxTranslate(vxVector(1, 2, 3)));
    scene.SetCastsShadows(false);
    scene.SetBackgroundMaterial(4);
    // Left open on purpose, with the point inside it, so that Cleanup has an open group to forget.
    scene.BeginGroup();
    scene.AddPoint(vxVector(0, 0, 0));
    EXPECT_EQ(scene.Cleanup(), 1);
    EXPECT_EQ(scene.GetTransform(), vxTranslate(vxVector(1, 2, 3)));
    EXPECT_FALSE(scene.CastsShadows());
    EXPECT_EQ(scene.GetHBackgroundMaterial(), 0u);
    // No group is open any more.
    EXPECT_EQ(scene.AddPoint(vxVector(0, 0, 0)), 1u);
    EXPECT_EQ(scene.NumPts(), 1);
    scene.Init();
    EXPECT_EQ(scene.GetTransform(), vxTransform<double>());
    EXPECT_EQ(scene.NumPts(), 0);
}

namespace
{
// Collects the keys by one-based position, up to the count the scene reports, so the pointers read
// here are not null.
std::vector<double> SortedKeys(vxScene const& scene, bool reversed)
{
    std::vector<double> keys;
    for (int i = 1; i <= scene.NumSortedElements(); ++i)
        keys.push_back(
            (reversed ? scene.GetSortedElementInfoReversed(i) : scene.GetSortedElementInfo(i))->key);
    return keys;
}
} // namespace

TEST(vxSceneTest, SortElementsOrdersOwnAndVisibleGroupElementsAlongTheDirection)
{
    vxScene top;
    AddTriangleAt(top, vxVector(0, 0, 5));
    top.AddParticle(vxParticle(vxVector(0, 0, 2), nullptr, 1));
    top.BeginGroup();
    // Moves the group's triangle from z = 1 to -9, in front of everything else.
    top.GetPGroup(1)->Scene()->SetTransform(vxTranslate(vxVector(0, 0, -10)));
    AddTriangleAt(top, vxVector(0, 0, 1));
    top.AddParticle(vxParticle(vxVector(0, 0, 3), nullptr, 2));
    top.EndGroup();
    top.BeginGroup();
    // A group hidden from the camera adds nothing, so no key of 100 turns up.
    top.GetPGroup(2)->Scene()->SetIsVisibleToCamera(false);
    AddTriangleAt(top, vxVector(0, 0, 100));
    top.EndGroup();

    EXPECT_FALSE(top.IsSorted());
    // The key is the distance along the given direction, here simply z, in ascending order.
    EXPECT_EQ(top.SortElements(vxVector(0, 0, 1), false), 1);
    EXPECT_TRUE(top.IsSorted());
    ASSERT_EQ(top.NumSortedElements(), 4);
    // Group triangles sort where their transform puts them; particles by their own position.
    EXPECT_EQ(SortedKeys(top, false), (std::vector<double>{-9, 2, 3, 5}));
    EXPECT_EQ(SortedKeys(top, true), (std::vector<double>{5, 3, 2, -9}));
    vxTriSortElmt const* nearest = top.GetSortedElementInfo(1);
    // An element names the scene that holds it, and has either a triangle or a particle, with the
    // other pointer null.
    EXPECT_EQ(nearest->scene, top.GetPGroup(1)->Scene());
    EXPECT_EQ(nearest->tri, top.GetPGroup(1)->Scene()->GetPTri(1));
    EXPECT_EQ(nearest->particle, nullptr);
    vxTriSortElmt const* second = top.GetSortedElementInfo(2);
    EXPECT_EQ(second->tri, nullptr);
    EXPECT_EQ(second->particle, top.GetPParticle(1));
    EXPECT_EQ(top.GetSortedElementInfo(0), nullptr);
    EXPECT_EQ(top.GetSortedElementInfo(5), nullptr);

    top.SetIsVisibleToCamera(false);
    top.SortElements(vxVector(0, 0, 1), false);
    EXPECT_EQ(top.NumSortedElements(), 0);
    // Sorted does not mean that there is something to draw: a hidden scene ends up with an empty
    // list that still counts as sorted.
    EXPECT_TRUE(top.IsSorted());
}

TEST(vxSceneTest, SortBySizePutsLargeTrianglesFirst)
{
    vxScene top;
    vxAddTestTriangle(top, vxVector(0, 0, 0), vxVector(3, 0, 0), vxVector(0, 1, 0));
    vxAddTestTriangle(top, vxVector(0, 0, 0), vxVector(1, 0, 0), vxVector(0, 1, 0));
    top.BeginGroup();
    vxAddTestTriangle(top, vxVector(0, 0, 0), vxVector(2, 0, 0), vxVector(0, 2, 0));
    top.EndGroup();
    top.SortElements(vxVector(1, 0, 0), true);
    // Own triangles by their longest squared edge, group triangles by twice their area.
    EXPECT_EQ(SortedKeys(top, false), (std::vector<double>{-10, -4, -2}));
}

namespace
{
struct WriterCall
{
    int calls = 0;
    vxScene* scene = nullptr;
    vxSceneMaker* maker = nullptr;
    std::string path;
};
// The registry creates the writer through a function without arguments, so the writer cannot be
// handed a record and reports here. It must be reset before use.
WriterCall lastWrite;

class vxRecordingObjectWriter : public vxObjectWriter
{
public:
    long WriteFile(vxScene& scene, vxSceneMaker* maker, vxString const& path) override
    {
        ++lastWrite.calls;
        lastWrite.scene = &scene;
        lastWrite.maker = maker;
        lastWrite.path = path.chars;
        // The answer depends on the scene's content, so the test can tell that WriteObjectFile
        // passes it on.
        return scene.NumTris() > 0 ? 1 : 0;
    }
};

vxBase* CreateRecordingWriter()
{
    return new vxRecordingObjectWriter;
}

// Registered together with CreateRecordingWriter: what that one allocates with new, this one
// deletes.
void DestroyNode(vxBase* node)
{
    delete node;
}
} // namespace

TEST(vxSceneTest, WriteObjectFileGoesThroughTheRegisteredWriter)
{
    vxScene scene;
    long id = 0;
    // Nothing here removes the class again, so a repeated run in the same process finds it and
    // skips the check for a missing writer.
    if (!vxClasses.FindClassIdFromClassName(id, "object_writer_kxo"))
    {
        long result = -1;
        std::string const printed =
            vxCaptured([&] { result = scene.WriteObjectFile(nullptr, "a.kxo", nullptr); });
        EXPECT_EQ(result, 0);
        EXPECT_NE(printed.find("object_writer_kxo"), std::string::npos) << printed;
        vxCaptured(
            [] { vxClasses.AddClass("object", "object_writer_kxo", CreateRecordingWriter, DestroyNode); });
    }

    lastWrite = {};
    long frame = 12;
    long result = -1;
    // Frame 12 fills %04d as 0012. The scene is still empty, so the writer answers 0 even though
    // it was called.
    vxCaptured([&] { result = scene.WriteObjectFile(nullptr, "out/rock_%04d.kxo", &frame); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lastWrite.calls, 1);
    EXPECT_EQ(lastWrite.scene, &scene);
    EXPECT_EQ(lastWrite.path, "out/rock_0012.kxo");

    AddTriangleAt(scene, vxVector(0, 0, 0));
    // Without a frame the name is not treated as a format, and %d and %s reach the writer as they
    // are.
    vxCaptured([&] { result = scene.WriteObjectFile(nullptr, "plain_%d_%s.kxo", nullptr); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lastWrite.path, "plain_%d_%s.kxo");
}

TEST(vxSceneTest, AtmosShadeIntegratesTheAtmospheresAndTheirInputs)
{
    vxAtmosLog log;
    vxBase root;
    vxScriptedAtmosphere near("near", 1, &log);
    vxScriptedAtmosphere far("far", 2, &log);
    // Near adds its red in full and lets half the light behind it through.
    near.samples = {{0.25, vxFCol(1, 0, 0), vxFCol(0.5f, 0.5f, 0.5f)}};
    far.samples = {{0.75, vxFCol(0, 1, 0), vxFCol(1, 1, 1)}};
    near.Init(&root, 1);
    far.Init(&root, 1);
    far.SetName("far");
    // Links near to far, so adding near alone brings in both.
    ASSERT_EQ(near.SetParam("input_node", vxString("far"), vxWhoSystem), 1);

    vxRenderState state(nullptr);
    vxAimAlongZ(state, 4.0);
    {
        vxScene scene;
        EXPECT_FALSE(scene.HasAtmosphere());
        // Without Init the first atmosphere makes the list.
        EXPECT_EQ(scene.AddAtmosphere(&near), 1u);
        EXPECT_EQ(scene.NumAtmospheres(), 1);
        EXPECT_TRUE(scene.HasAtmosphere());
        EXPECT_EQ(scene.AtmosShade(state), 1);
        // Red 1 comes from near, and green from far is cut to 1 * (1 - 0.5) = 0.5. The opacities
        // 0.5 and 0.5 * 1 add up to 1.
        EXPECT_EQ(state.finalColour, vxFCol(1, 0.5f, 0));
        EXPECT_EQ(state.finalOpacity, vxFCol(1, 1, 1));

        scene.Cleanup();
        log.Clear();
        // With no atmosphere left, shading still succeeds and must leave this colour alone.
        state.finalColour = vxFCol(0.25f, 0.25f, 0.25f);
        EXPECT_EQ(scene.AtmosShade(state), 1);
        EXPECT_EQ(state.finalColour, vxFCol(0.25f, 0.25f, 0.25f));
        EXPECT_TRUE(log.generated.empty());
        EXPECT_FALSE(scene.HasAtmosphere());

        scene.Init();
        EXPECT_FALSE(scene.HasAtmosphere());
        EXPECT_EQ(scene.AddAtmosphere(&far), 1u);
        EXPECT_TRUE(scene.HasAtmosphere());
        // Only far was added this time, and the link runs from near to far, so near is not drawn
        // in.
        EXPECT_EQ(near.NumDependants(), 0);
        EXPECT_EQ(far.NumDependants(), 1);
    }
    // The scene's list stops observing the shaders when the scene goes.
    EXPECT_EQ(far.NumDependants(), 0);
}
