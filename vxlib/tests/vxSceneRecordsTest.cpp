/*
 * Pins down the plain records a scene is built from: what a new one holds, where constructor
 * arguments land and which fields a setter touches. Triangles, points, lights and particles are
 * built without a scene, so the handles in them are bare numbers that need not refer to anything.
 * Comparisons are exact, apart from the normalised light direction, which is allowed a rounding
 * error.
 */
#include "vxlib/scene/vxSceneRecords.h"

#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(vxSceneRecordsTest, TrianglesKeepCornerOrderAndStartWithNoRay)
{
    vxTri const plain;
    // With all 32 bits set the id reads as -1 through this cast.
    EXPECT_EQ(int32_t(plain.lastRayId), -1);
    EXPECT_EQ(plain.material, 0u);
    EXPECT_EQ(plain.externalMaterial, nullptr);

    // The short form takes three point handles and a material; texture vertices and normals stay
    // 0, the handle that finds nothing in a scene.
    vxTri const short_(3, 1, 2, 7);
    EXPECT_EQ(short_.pts[0], 3u);
    EXPECT_EQ(short_.pts[1], 1u);
    EXPECT_EQ(short_.pts[2], 2u);
    EXPECT_EQ(short_.texVerts[1], 0u);
    EXPECT_EQ(short_.normals[2], 0u);
    EXPECT_EQ(short_.material, 7u);
    EXPECT_EQ(short_.lastRayId, vxNoRayId);

    // The long form takes points, texture vertices and normals in threes, then the material:
    // corner 1 gets point 2, texture vertex 5 and normal 8.
    vxTri const full(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    uint32_t const expected[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(full.pts[i], expected[i]);
        EXPECT_EQ(full.texVerts[i], expected[3 + i]);
        EXPECT_EQ(full.normals[i], expected[6 + i]);
    }
    EXPECT_EQ(full.material, 10u);
    EXPECT_EQ(full.lastRayId, vxNoRayId);
}

TEST(vxSceneRecordsTest, MaterialHandleAndAddressReplaceEachOther)
{
    vxTri tri(1, 2, 3, 5000);
    // The test only compares this address and never reads through it.
    auto* outside = reinterpret_cast<vxMaterial*>(uintptr_t(0x1000));
    tri.SetMat(outside);
    EXPECT_EQ(tri.material, 0u);
    EXPECT_EQ(tri.externalMaterial, outside);
    // Each SetMat clears the other field, so a triangle never names two materials at once.
    tri.SetMat(uint32_t(2000));
    EXPECT_EQ(tri.material, 2000u);
    EXPECT_EQ(tri.externalMaterial, nullptr);
}

TEST(vxSceneRecordsTest, PointsNarrowDoubles)
{
    vxPoint const p(vxVector(0.1, -2.5, 1e10));
    // 0.1 has no exact binary form, so the stored value must equal the float nearest to it, not
    // the double.
    EXPECT_EQ(p.x, 0.1f);
    EXPECT_EQ(p.y, -2.5f);
    EXPECT_EQ(p.z, 1e10f);
    vxTexVert const t(vxFVector(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(t.Vector(), vxVector(0.5, 0.25, 1.0));
}

TEST(vxSceneRecordsTest, NewLightHasItsDefaults)
{
    vxLight const l;
    EXPECT_EQ(l.Col(), vxFCol(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(l.ColInAtmosphere(), vxFCol(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(l.Radius(), 0.0);
    // The comparison is exact: pi / 180 as a double ends in 295, so a default computed that way
    // would not pass.
    EXPECT_EQ(l.AngularRadiusInRadians(), 0.017453292519943278);
    EXPECT_EQ(l.NumSoftShadowSamples(), 9);
    EXPECT_EQ(l.Dir(), vxVector(1.0, 0.0, 0.0));
    EXPECT_EQ(l.PView(), nullptr);
    // The order must match the expected array below, as a failure reports only the index.
    unsigned char const flags[] = {l.IsInfinite(),
                                   l.DoShadows(),
                                   l.DoShadowsFromSurfaces(),
                                   l.DoShadowsFromAtmosphere(),
                                   l.DoSoftShadows(),
                                   l.DoGlowInAtmosphere(),
                                   l.DoSpecularHighlights(),
                                   l.IsGILight(),
                                   l.DoGISurfaces(),
                                   l.DoGIAtmosphere(),
                                   l.IsEnviroLight(),
                                   l.DoDetailFromSurfaces(),
                                   l.DoDetailFromAtmosphere()};
    unsigned char const expected[] = {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0};
    for (size_t i = 0; i < sizeof flags; ++i)
        EXPECT_EQ(flags[i], expected[i]) << "flag " << i;
}

TEST(vxSceneRecordsTest, LightColourSetsBothButAtmosphereColourOnlyItself)
{
    vxLight l;
    l.SetCol(vxFCol(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(l.Intensity(), vxFCol(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(l.IntensityInAtmosphere(), vxFCol(2.0f, 3.0f, 4.0f));
    // This has to follow SetCol, which would overwrite the atmosphere colour again.
    l.SetColInAtmosphere(vxFCol(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(l.IntensityOnSurface(), vxFCol(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(l.IntensityInAtmosphere(), vxFCol(0.5f, 0.5f, 0.5f));

    vxLight const copy = l;
    EXPECT_EQ(copy.ColInAtmosphere(), vxFCol(0.5f, 0.5f, 0.5f));
}

TEST(vxSceneRecordsTest, LightDirectionIsStoredAtUnitLength)
{
    vxLight l;
    l.SetDir(vxVector(0.0, 3.0, 4.0));
    // The length of (0, 3, 4) is 5, which gives 3 / 5 and 4 / 5.
    EXPECT_VEC_NEAR(l.Dir(), vxVector(0.0, 0.6, 0.8), 1e-15);
    // A zero vector cannot be normalised; it stays zero instead of becoming NaN.
    l.SetDir(vxVector(0.0, 0.0, 0.0));
    EXPECT_EQ(l.Dir(), vxVector(0.0, 0.0, 0.0));
}

TEST(vxSceneRecordsTest, ParticleStartsWithNoRay)
{
    vxParticle const p(vxVector(1.0, 2.0, 3.0), nullptr, 42);
    EXPECT_EQ(p.ignoreRayId, 0xFFFFFFFFu);
    EXPECT_EQ(p.tag, 42);
    EXPECT_EQ(p.position, vxFVector(1.0f, 2.0f, 3.0f));
}
