/*
 * Checks how the displacement shader places a heightfield in the plane, moves points to its
 * height, follows its link and lights a surface. The fixture builds a small ramp whose height is
 * easy to work out by hand, links the shader to it and switches off the options that would alter
 * plain heights. Tests then change parameters by name through Set and read the outcome through
 * HeightAt, which runs Displace on one point. An incoming height of 7 serves as the marker for a
 * point that was left alone.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldDisplacementShader.h"

#include "src/plugins/kxstd/heightfield/HeightfieldShaderParts.h"
#include "src/plugins/kxstd/tests/kxHeightfieldTestSupport.h"
#include "src/plugins/kxstd/tests/kxSurfaceTestSupport.h"
#include "src/plugins/kxstd/tests/kxWarningCapture.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Constructing a shader gives exactly these two warnings in this order. The vectors are compared
// whole, so an extra, missing or swapped warning fails, both in SetUp and when a project creates
// the node.
std::vector<std::string> const kWarnings = {"Heightfield displacement shader is a deprecated class which may "
                                            "not work in future versions of Vellmark.",
                                            "Heightfield displacement shader is not safe for multi-threaded "
                                            "rendering. Use a Heightfield shader instead."};

// A project root that counts how often a heightfield view is asked for.
class kxViewRoot : public vxBase
{
public:
    // Each name is answered with null. The request is observed only through the counter, so a test
    // can tell that a click got as far as the root without a view being opened.
    void* RequestMember(char const* name) override
    {
        if (std::string(name) == "open_hf_view")
            ++views;
        return nullptr;
    }
    int views = 0;
};

// Typed constants make Set deduce unsigned char, the type in which switches are stored. A bare 1
// or 0 would deduce int instead.
unsigned char const kOn = 1;
unsigned char const kOff = 0;

// An 11 x 11 field rising along x, 10 units between points, at the origin.
class HeightfieldDisplacementShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The capture has to exist before the shader does, because the warnings come from the
        // constructor. That is also why the shader is created here and held by pointer instead of
        // being a plain member.
        kxWarningCapture warnings;
        shader = std::make_unique<HeightfieldDisplacementShader>();
        EXPECT_EQ(warnings.texts(), kWarnings);
        kxPlaceNode(root, hf, "hf");
        kxPlaceNode(root, *shader, "shader");
        // The height equals the column, 0 to 10, and doesn't depend on the row. With the vertical
        // scale of 2 set below, column 5 stands at 10.
        kxFillGrid(hf, 11, 11, [](int x, int) { return double(x); });
        hf.HfSetScaleEnabled(true);
        hf.HfSetScale(10.0, 10.0, 2.0);
        kxLinkInput(*shader, "hf", "heightfield");
        // Blending at the border and fractal detail would both change the heights, so they are off
        // unless a test turns them on.
        Set("border_blending", 0.0);
        Set("add_fractal_detail", kOff);
    }

    template <class T> void Set(char const* name, T const& value)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the name is printed to
        // show which parameter was refused.
        ASSERT_EQ(shader->SetParam(name, value, vxWhoUser), 1) << name;
    }

    // The displaced height of a point at (x, 7, z) facing up; rc receives Displace's result.
    double HeightAt(double x, double z, long* rc = nullptr)
    {
        vxRenderState state(nullptr);
        // Both positions get the same point and both normals point up, so the result doesn't
        // depend on which of the pair the shader reads.
        state.position = state.positionInGeometry = vxVector(x, 7.0, z);
        state.normal = state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
        long const r = shader->Displace(state);
        if (rc)
            *rc = r;
        return state.position.y;
    }

    // Members are destroyed in reverse order: the shader goes first, then the field it is linked
    // to, then the root that both hang under.
    kxViewRoot root;
    vxHeightfield hf;
    std::unique_ptr<HeightfieldDisplacementShader> shader;
};

TEST_F(HeightfieldDisplacementShaderTest, PlacementIsFlatFromTheChosenPoint)
{
    // The point at x = 150 is 50 units from the corner. The surface is flattened before
    // displacement here, so the result is 2 * 5 = 10 and not 7 + 10.
    Set("position", vx2Vector(100.0, 200.0));
    // Lower left at (100, 200): x = 5 grid units in, height 5, scaled by 2.
    EXPECT_DOUBLE_EQ(HeightAt(150.0, 250.0), 10.0);
    // One unit left of the corner lies outside the field, so the point keeps its height of 7.
    EXPECT_DOUBLE_EQ(HeightAt(99.0, 250.0), 7.0);
    // Choosing the centre clears the lower left option. The point (100, 200) is now the middle of
    // the field, column 5, which again gives 10.
    Set("position_center", kOn);
    EXPECT_EQ(shader->positionLowerLeft, 0);
    EXPECT_DOUBLE_EQ(HeightAt(100.0, 200.0), 10.0);
    Set("position_center", kOff);
    // Neither option: the corner sits at the origin whatever "position" says.
    EXPECT_DOUBLE_EQ(HeightAt(50.0, 50.0), 10.0);

    // Latitude and longitude corners change nothing: the field stays flat.
    hf.HfSetLatLongEnabled(true);
    hf.HfSetLatLongCorners(10.0, -10.0, 10.0, 10.0, -10.0, 10.0, -10.0, -10.0);
    EXPECT_DOUBLE_EQ(HeightAt(50.0, 50.0), 10.0);
}

TEST_F(HeightfieldDisplacementShaderTest, AProjectKeepsOnlyThePlacementItSetLast)
{
    ASSERT_TRUE(kxLoadStandardPlugin());
    vxBase project;
    // Both placements are on in the text, with the centre written last. Attributes take effect in
    // the order written, so the centre wins and clears the other.
    std::string const text = "<vellmark>\n"
                             " <heightfield_displacement_shader name = \"old\" position_lower_left = \"1\""
                             " position_center = \"1\"/>\n"
                             "</vellmark>\n";
    // Started after SetUp has made its own shader, so only the warnings of the node read from the
    // project are collected.
    kxWarningCapture warnings;
    long read = 0;
    std::string const printed = vxCaptured([&] { read = project.ReadXMLBuffer(text.c_str(), "vellmark"); });
    ASSERT_EQ(read, 1) << printed;
    EXPECT_EQ(warnings.texts(), kWarnings);
    vxBase* old = project.Child(vxString("old"));
    ASSERT_NE(old, nullptr);
    // Each variable starts at the opposite of what is expected, so a GetParam that writes nothing
    // can't pass.
    unsigned char centre = 0, lowerLeft = 1;
    old->GetParam("position_center", centre, vxWhoUser);
    old->GetParam("position_lower_left", lowerLeft, vxWhoUser);
    EXPECT_EQ(centre, 1);
    EXPECT_EQ(lowerLeft, 0);
}

TEST_F(HeightfieldDisplacementShaderTest, LinksAreResolvedOncePerChangeAndLetGoWhenTheirNodeGoes)
{
    // Nothing is resolved when the link is set: the member stays null until the first Displace
    // looks the node up.
    EXPECT_EQ(shader->RequestMember("heightfield"), nullptr);
    EXPECT_DOUBLE_EQ(HeightAt(50.0, 50.0), 10.0);
    EXPECT_EQ(shader->RequestMember("heightfield"), &hf);
    // A renamed node is still the one found.
    hf.SetName("renamed");
    EXPECT_DOUBLE_EQ(HeightAt(50.0, 50.0), 10.0);

    // A node that is not a heightfield fails until the link changes again.
    vxBase plain;
    kxPlaceNode(root, plain, "plain");
    kxLinkInput(*shader, "plain", "heightfield");
    // Starts at 1 so that the 0 checked below must come from Displace. On failure the point also
    // keeps its height of 7.
    long rc = 1;
    EXPECT_DOUBLE_EQ(HeightAt(50.0, 50.0, &rc), 7.0);
    EXPECT_EQ(rc, 0);

    {
        // The inner block ends the life of the second field while the shader still holds its link.
        // Before that its constant height of 3 gives 3 * 2 = 6, which proves that the link had
        // been resolved to it.
        vxHeightfield second;
        kxPlaceNode(root, second, "second");
        kxFillGrid(second, 11, 11, [](int, int) { return 3.0; });
        second.HfSetScaleEnabled(true);
        second.HfSetScale(10.0, 10.0, 2.0);
        kxLinkInput(*shader, "second", "heightfield");
        EXPECT_DOUBLE_EQ(HeightAt(50.0, 50.0), 6.0);
    }
    // The node it found is gone: the shader fails rather than reading it.
    EXPECT_DOUBLE_EQ(HeightAt(50.0, 50.0, &rc), 7.0);
    EXPECT_EQ(rc, 0);
}

TEST_F(HeightfieldDisplacementShaderTest, FlowDetailWhateverTheLookupAndHeightsReadSmoothly)
{
    // With flattening off the displacement is added to the incoming 7. The expected height is
    // built by hand: the pixel position is divided by the spacing of 10, HfAddFractalDetail works
    // on x and y, and the smooth lookup reads the field where that leaves them.
    Set("add_fractal_detail", kOn);
    Set("fractal_flow_factor", 0.5);
    Set("flatten_surface_first", kOff);
    for (double px : {23.0, 51.0, 77.0})
    {
        double x = px / 10.0, y = 4.0;
        HfFractalDetail const detail{0.5, 2.0, 1.0, 1.0, 0.5, 1.0};
        HfAddFractalDetail(hf, detail, true, x, y);
        EXPECT_DOUBLE_EQ(HeightAt(px, 40.0), 7.0 + 2.0 * hf.HfZLookupSmooth(x, y, nullptr)) << px;
    }
}

TEST_F(HeightfieldDisplacementShaderTest, ShadingAlwaysWritesTheLitColour)
{
    Set("ambient_light_color", vxFCol(0.25f, 0.25f, 0.25f));
    vxRenderState state(nullptr);
    state.position = vxVector(50.0, 0.0, 50.0);
    state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
    state.doLighting = 0;
    // A colour that matches neither the ambient one nor black shows that Shade overwrites what was
    // there. White diffuse times an ambient 0.25 gives the 0.25 expected below.
    state.finalColour = vxFCol(0.9f, 0.9f, 0.9f);
    EXPECT_EQ(shader->Shade(state), 1);
    EXPECT_EQ(state.diffuseColour.r, 1.0f);
    // No light reaches a state that asks for none: only the ambient colour lights it.
    EXPECT_FLOAT_EQ(state.finalColour.g, 0.25f);
    EXPECT_TRUE(shader->HasShade());
    Set("shade_by_light", kOff);
    EXPECT_FALSE(shader->HasShade());
}

TEST_F(HeightfieldDisplacementShaderTest, TheViewButtonOpensAViewWithOrWithoutAHeightfield)
{
    long index = 0;
    ASSERT_EQ(shader->FindParam(index, "view_button"), 1);
    auto* button = static_cast<vxGuiPushButton*>(shader->ParamPtr(index));
    ASSERT_NE(button, nullptr);
    // The click travels by name to the root's RequestMember, where the count rises from 0 to 1.
    button->OnClick();
    EXPECT_EQ(root.views, 1);
    Set("heightfield", vxString(""));
    button->OnClick();
    EXPECT_EQ(root.views, 2);
}

TEST_F(HeightfieldDisplacementShaderTest, ThePreviewBoxIgnoresTheMultiplier)
{
    // Ten intervals of 10 units make the field 100 wide. Centred on (100, 200) it runs from 50 to
    // 150 in x and from 150 to 250 in z, and its top is the field's own maximum, not three times
    // that.
    Set("height_multiplier", 3.0);
    Set("position", vx2Vector(100.0, 200.0));
    Set("position_center", kOn);
    vxBoundingBox const box = shader->PreviewBoundingBox();
    EXPECT_DOUBLE_EQ(box.min.x, 50.0);
    EXPECT_DOUBLE_EQ(box.max.z, 250.0);
    EXPECT_DOUBLE_EQ(box.max.y, hf.HfMaxHeight());
    auto* handler =
        static_cast<HeightfieldDisplacement_PreviewHandler*>(shader->RequestMember("preview_handler"));
    ASSERT_NE(handler, nullptr);
    EXPECT_DOUBLE_EQ(handler->HandlePositionL().x, 100.0);
}
} // namespace
