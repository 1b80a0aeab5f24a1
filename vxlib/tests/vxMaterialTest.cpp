/*
 * Checks how a material hands its geometry displace, surface displace, surface shade and
 * atmosphere roles to shaders, using probe shaders that record their calls. A call on the material
 * makes it current in the render state, goes to the shader in that role and brings the shader's
 * number back; an empty role gives 0 and leaves the state as it was. Other cases cover copying and
 * what the material reports about its displacement. Those reports are tested through the
 * constructor and through the setters, since both have to give the same answer.
 */
#include "vxlib/scene/vxMaterial.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Answers each call with its own number and notes which call came with which current material.
class vxCallProbeShader : public vxShader
{
public:
    // The three results differ, so a returned number alone shows which shader method was reached:
    // 11 for Displace, 12 for Shade, 13 for Spawn.
    long Displace(vxRenderState& state) override { return Note("displace", state, 11); }
    long Shade(vxRenderState& state) override { return Note("shade", state, 12); }
    long Spawn(vxRenderState& state) override { return Note("spawn", state, 13); }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return true; }

    // Reads state.material during the call, so a material made current too late, after the shader
    // has run, would show up as a wrong pointer.
    long Note(char const* call, vxRenderState& state, long result)
    {
        calls.push_back(call);
        materials.push_back(state.material);
        return result;
    }

    // Parallel lists: entry i of materials belongs to entry i of calls.
    std::vector<std::string> calls;
    std::vector<vxMaterial*> materials;
};

// Says what its displacement reads and whether it displaces nothing.
class vxSayingShader : public vxCallProbeShader
{
public:
    // The probe base class leaves both questions to vxShader's defaults; this class answers them
    // from its fields, independently of each other.
    vxSayingShader(uint32_t r, bool n) : reads(r), nothing(n) {}
    uint32_t DisplacementReads() const override { return reads; }
    bool DisplacesNothing() const override { return nothing; }

    uint32_t reads;
    // Not const, so a test can change the shader's answer after a material has been built with it.
    bool nothing;
};
} // namespace

TEST(vxMaterialTest, DefaultsAndTheThreeShaderForm)
{
    vxMaterial const plain;
    EXPECT_EQ(plain.SurfaceShadeShader(), nullptr);
    EXPECT_EQ(plain.DisplacementTolerance(), 1.0f);
    EXPECT_EQ(plain.IsDoubleSided(), 0);
    EXPECT_EQ(plain.UseVertexNormals(), 1);
    EXPECT_EQ(plain.Id(), 1);
    EXPECT_EQ(plain.Name(), "");

    vxCallProbeShader geometry, surface, atmos;
    // In this form the second shader fills both surface roles, displacement and shading.
    vxMaterial const m(&geometry, &surface, &atmos, 0.5f);
    EXPECT_EQ(m.GeometryDisplaceShader(), &geometry);
    EXPECT_EQ(m.SurfaceDisplaceShader(), &surface);
    EXPECT_EQ(m.SurfaceShadeShader(), &surface);
    EXPECT_EQ(m.AtmosShader(), &atmos);
    EXPECT_EQ(m.DisplacementTolerance(), 0.5f);
}

TEST(vxMaterialTest, EachRoleReachesItsShaderWithTheMaterialCurrent)
{
    vxCallProbeShader geometry, displace, shade, atmos;
    vxMaterial const m(&geometry, &displace, &shade, &atmos, 2.0f, 1, 7, "rock");
    EXPECT_EQ(m.Name(), "rock");
    EXPECT_EQ(m.Id(), 7);
    vxRenderState state(nullptr);

    EXPECT_EQ(m.GeometryDisplace(state), 11);
    EXPECT_EQ(m.SurfaceDisplace(state), 11);
    // Spawning belongs to the surface displace shader, not to the shade shader, so its 13 must
    // appear in the displace probe's list below.
    EXPECT_EQ(m.SurfaceSpawn(state), 13);
    EXPECT_EQ(m.SurfaceShade(state), 12);
    EXPECT_EQ(m.AtmosShade(state), 12);

    // The render state holds a non-const material pointer while m is const. The cast serves the
    // pointer comparison alone; nothing is written through it.
    vxMaterial* const self = const_cast<vxMaterial*>(&m);
    EXPECT_EQ(geometry.calls, (std::vector<std::string>{"displace"}));
    EXPECT_EQ(displace.calls, (std::vector<std::string>{"displace", "spawn"}));
    EXPECT_EQ(shade.calls, (std::vector<std::string>{"shade"}));
    EXPECT_EQ(atmos.calls, (std::vector<std::string>{"shade"}));
    for (vxCallProbeShader const* s : {&geometry, &displace, &shade, &atmos})
        for (vxMaterial* seen : s->materials)
            EXPECT_EQ(seen, self);
}

TEST(vxMaterialTest, EmptyRoleAnswersZeroAndLeavesTheStateAlone)
{
    vxCallProbeShader geometry;
    // A null second shader empties surface displacement and surface shading together, and the null
    // third empties the atmosphere role. Geometry displacement stays filled.
    vxMaterial const m(&geometry, nullptr, nullptr, 1.0f);
    vxMaterial other;
    vxRenderState state(nullptr);
    // A different material is current beforehand, so an empty role that still set the state would
    // be noticed at the end.
    state.material = &other;
    EXPECT_EQ(m.SurfaceShade(state), 0);
    EXPECT_EQ(m.SurfaceDisplace(state), 0);
    EXPECT_EQ(m.SurfaceSpawn(state), 0);
    EXPECT_EQ(m.AtmosShade(state), 0);
    EXPECT_EQ(state.material, &other);
}

TEST(vxMaterialTest, CopiesKeepEveryField)
{
    vxCallProbeShader s;
    vxMaterial m(&s, &s, &s, &s, 3.0f, 1, 9, "copied");
    m.SetUseVertexNormals(0);
    vxMaterial copy;
    copy = m;
    // Renaming the source after the assignment shows that the copy has a name of its own.
    m.SetName("changed");
    EXPECT_EQ(copy.Name(), "copied");
    EXPECT_EQ(copy.Id(), 9);
    EXPECT_EQ(copy.UseVertexNormals(), 0);
    EXPECT_EQ(copy.IsDoubleSided(), 1);
    EXPECT_EQ(copy.AtmosShader(), &s);
}

// The displacement's reads come from the two displacing roles alone: a shade or atmosphere shader that
// reads corners must not cost the displacement its shared midpoints, nor hide a displacer's reads.
TEST(vxMaterialTest, DisplacementReadsAreThoseOfTheDisplacingRoles)
{
    // Each shader declares a different set of reads, so the expected value shows whose reads were
    // counted. The unsaid probe keeps the default answer, which must count as reading everything.
    vxSayingShader none(0, false), corners(vxReadsCorners, false), texture(vxReadsTexture, false);
    vxCallProbeShader unsaid;
    struct Case
    {
        vxShader* geometry;
        vxShader* surface;
        uint32_t reads;
    } const cases[] = {
        {nullptr, nullptr, 0u},
        {&none, &none, 0u},
        {&corners, &none, vxReadsCorners},
        {&none, &corners, vxReadsCorners},
        {&texture, &corners, vxReadsTexture | vxReadsCorners},
        {&unsaid, nullptr, vxReadsEverything},
        {nullptr, &unsaid, vxReadsEverything},
    };
    for (Case const& c : cases)
    {
        // The corner-reading shader sits in both non-displacing roles, so a leak from either would
        // turn the expected 0 of the first two cases into vxReadsCorners.
        vxMaterial const m(c.geometry, c.surface, &corners, &corners, 1.0f, 0, 1, "");
        EXPECT_EQ(m.DisplacementReads(), c.reads) << c.geometry << " " << c.surface;
        vxMaterial later(nullptr, nullptr, nullptr, 1.0f);
        later.SetGeometryDisplaceShader(c.geometry);
        later.SetSurfaceDisplaceShader(c.surface);
        // Set last, so a shade setter that disturbed the reads already gathered would be caught.
        later.SetSurfaceShadeShader(&corners);
        EXPECT_EQ(later.DisplacementReads(), c.reads) << "set later";
    }
}

// A displacing role counts as able to move the point unless it is empty or its shader says that it
// displaces nothing; the shade and atmosphere roles have no say, and the answer follows a shader that
// changes its own when the material notes again.
TEST(vxMaterialTest, ARoleMayDisplaceUnlessEmptyOrItsShaderSaysItCannot)
{
    // Both claim to read everything and differ only in the second flag, so the answer cannot be
    // derived from the reads.
    vxSayingShader quiet(vxReadsEverything, true), moving(vxReadsEverything, false);
    vxCallProbeShader unsaid;
    struct Case
    {
        vxShader* geometry;
        vxShader* surface;
        bool geometryMay;
        bool surfaceMay;
    } const cases[] = {
        {nullptr, nullptr, false, false}, {&quiet, &quiet, false, false},  {&unsaid, &quiet, true, false},
        {&quiet, &unsaid, false, true},   {&moving, nullptr, true, false}, {nullptr, &moving, false, true},
    };
    for (Case const& c : cases)
    {
        vxMaterial const m(c.geometry, c.surface, &quiet, &quiet, 1.0f, 0, 1, "");
        EXPECT_EQ(m.GeometryMayDisplace(), c.geometryMay) << c.geometry << " " << c.surface;
        EXPECT_EQ(m.SurfaceMayDisplace(), c.surfaceMay) << c.geometry << " " << c.surface;
        // Starts with both roles able to displace, so the null and quiet cases pass only if the
        // setters turn an earlier true into false.
        vxMaterial later(&unsaid, &unsaid, nullptr, 1.0f);
        later.SetGeometryDisplaceShader(c.geometry);
        later.SetSurfaceDisplaceShader(c.surface);
        EXPECT_EQ(later.GeometryMayDisplace(), c.geometryMay) << "set later";
        EXPECT_EQ(later.SurfaceMayDisplace(), c.surfaceMay) << "set later";
    }
    vxMaterial m(&quiet, &quiet, nullptr, 1.0f);
    quiet.nothing = false;
    // The material was built while the shader said it displaces nothing. After a shader changes
    // its answer, this call makes the material ask again; both roles share the shader, so both
    // turn true.
    m.NoteDisplacementReads();
    EXPECT_TRUE(m.GeometryMayDisplace());
    EXPECT_TRUE(m.SurfaceMayDisplace());
}
