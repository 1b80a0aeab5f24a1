/*
 * Exercises DefaultShader through its parameters, and checks the image and reflective child
 * shaders it manages, the colour and opacity it writes, and the way it displaces a point. The
 * fixture loads the standard plugin, makes the shader and writes a 2×2 checker image to a scratch
 * directory. Some tests call Shade or Displace directly on the shared render state, which keeps
 * its values between calls, so they reset the fields they compare. One test renders a whole plane
 * instead, to see the image mapping through the full pipeline.
 */
#include "src/plugins/kxstd/surface/DefaultShader.h"
#include "src/plugins/kxstd/surface/ImageMapShader.h"
#include "src/plugins/kxstd/surface/ReflectiveShader.h"

#include "src/plugins/kxstd/tests/kxRenderTestSupport.h"
#include "src/plugins/kxstd/tests/kxSurfaceTestSupport.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/tests/vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace
{
class DefaultShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kxLoadStandardPlugin());
        shader = std::make_unique<DefaultShader>();
        vxBImage checker;
        ASSERT_EQ(checker.Init(0, 0, 2, 2), 1);
        *checker.BPixelRaw(0, 0) = vxBCol(0, 0, 0);
        *checker.BPixelRaw(1, 0) = vxBCol(255, 255, 255);
        *checker.BPixelRaw(0, 1) = vxBCol(255, 255, 255);
        *checker.BPixelRaw(1, 1) = vxBCol(0, 0, 0);
        path = dir.Path("checker.sgi");
        ASSERT_EQ(checker.WriteSGIRGB(path.c_str()), 1);
        // Both flags matter to the tests below: with doLighting off, for example, the alpha key is
        // not applied.
        state.doLighting = 1;
        state.doDiffuseColour = 1;
    }

    void SetImage(char const* name, std::string const& file)
    {
        MessageCapture messages;
        // A failed ASSERT leaves only this helper, and the calling test carries on. Tests that go
        // on to use a child pointer therefore check it for null themselves.
        ASSERT_EQ(shader->SetParam(name, vxString(file.c_str()), vxWhoUser), 1) << name;
    }

    ScratchDir dir;
    std::string path;
    // Holding the shader by pointer lets its construction wait until SetUp has loaded the plugin,
    // and lets a test destroy it early.
    std::unique_ptr<DefaultShader> shader;
    vxRenderState state{nullptr};
};

TEST_F(DefaultShaderTest, ImageParametersMakeAndReleaseTheirChildren)
{
    ASSERT_NE(shader->ReflectiveChild(), nullptr);
    EXPECT_EQ(dynamic_cast<ReflectiveShader*>(shader->ReflectiveChild())->rayTracedReflections, 0);
    EXPECT_EQ(shader->ColourChild(), nullptr);
    SetImage("colour_image", path);
    SetImage("displacement_image", path);
    ASSERT_NE(shader->ColourChild(), nullptr);
    ASSERT_NE(shader->DisplacementChild(), nullptr);
    EXPECT_NE(shader->ColourChild()->Image(), nullptr);
    // The two image children start out different: colour is unpremultiplied, displacement values
    // are not.
    EXPECT_EQ(shader->ColourChild()->unpremultiply, 1);
    EXPECT_EQ(shader->DisplacementChild()->unpremultiply, 0);
    // The children are not shown among the node's own.
    EXPECT_EQ(shader->ColourChild()->Parent(), shader.get());
    EXPECT_EQ(shader->NumChildren(), 0);

    // A projection change must reach the children that already exist, not just those made later.
    ASSERT_EQ(shader->SetParam("image_projection", 1L, vxWhoUser), 1);
    EXPECT_EQ(shader->ColourChild()->projectionType, 1);
    EXPECT_EQ(shader->DisplacementChild()->projectionType, 1);

    SetImage("colour_image", "");
    EXPECT_EQ(shader->ColourChild(), nullptr);
    // This is set while there is no colour child. The child made next must still pick it up, along
    // with the projection chosen earlier, so the shader has to keep both values itself.
    ASSERT_EQ(shader->SetParam("unpremultiply_colour", static_cast<unsigned char>(0), vxWhoUser), 1);
    SetImage("colour_image", path);
    ASSERT_NE(shader->ColourChild(), nullptr);
    EXPECT_EQ(shader->ColourChild()->projectionType, 1);
    EXPECT_EQ(shader->ColourChild()->unpremultiply, 0);
    // Destroying the shader releases every child.
    shader.reset();
}

TEST_F(DefaultShaderTest, ACheckerImageShowsItsFourCellsUnderPlanY)
{
    // The internal image maps read smoothly, which blurs a checker of single texels to grey; each of
    // the four cells is four by four texels here.
    vxBImage cells;
    ASSERT_EQ(cells.Init(0, 0, 8, 8), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // The sum of the cell indices decides the colour: texel (5, 2) gives 1 + 0 = 1, white,
            // and (5, 6) gives 1 + 1 = 2, black.
            unsigned char const v = ((x / 4) + (y / 4)) % 2 ? 255 : 0;
            *cells.BPixelRaw(x, y) = vxBCol(v, v, v);
        }
    // This replaces the 2×2 checker from SetUp, so it must come before the image is loaded.
    ASSERT_EQ(cells.WriteSGIRGB(path.c_str()), 1);
    ASSERT_EQ(shader->SetParam("diffuse_colour", vxFCol(1.0f, 1.0f, 1.0f), vxWhoUser), 1);
    ASSERT_EQ(shader->SetParam("image_projection", 0L, vxWhoUser), 1);
    SetImage("colour_image", path);
    // The samples fall at texel 1.6 or 5.6 along each axis, well inside a cell, so the smooth
    // lookup mixes in no neighbouring colour. Mirroring one axis would swap black and white and
    // fail; exchanging x and z would go unnoticed, as the pattern is symmetrical.
    struct Case
    {
        double x, z;
        bool white;
    } const cases[] = {{0.2, 0.2, false}, {0.7, 0.2, true}, {0.2, 0.7, true}, {0.7, 0.7, false}};
    for (Case const& c : cases)
    {
        state.positionInTexture = vxVector(c.x, 0.0, c.z);
        // Shade writes to finalOpacity, so each case starts again from full opacity.
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        EXPECT_EQ(shader->Shade(state), 1);
        float const expected = c.white ? 1.0f : 0.0f;
        EXPECT_NEAR(state.diffuseColour.g, expected, 0.02f) << c.x << " " << c.z;
    }
}

// A plane seen from straight above, its default shader mapping the 2×2 checker once per unit square under
// "Plan Y", rendered rasterised; answers the grey level at the centre of each quarter of the square and of
// the squares beside it.
std::array<int, 6> RenderCheckerPlane(vxShader& shader)
{
    vxDoDlgBoxes = 0;
    vxExample::Settings settings;
    settings.width = 64;
    settings.height = 64;
    settings.rayTrace = false;
    vxExample::Scene example;
    EXPECT_TRUE(kxPlaneUnderOverheadSun(example, shader, vxVector(-1.0, 0.0, -1.0), vxVector(3.0, 0.0, 0.0),
                                        vxVector(0.0, 0.0, 3.0)));
    example.view.Init(vxVector(0.5, 10.0, 0.5), 0.0, -std::numbers::pi / 2.0, 0.0, settings.width,
                      settings.height, 4.0, 4.0, vxProjectionPerspective);
    vxExample::Result const image = vxExample::Render(example, settings, 0);
    // The flag is global, so it is set back to 1 before the early return below, and both ways out
    // leave it on. A failed render returns six zeros, which the caller's check for a grey above 0
    // also catches.
    vxDoDlgBoxes = 1;
    EXPECT_TRUE(image.ok);
    if (!image.ok)
        return {};

    auto greyAt = [&](double x, double z)
    {
        vxVector const world(x, 0.0, z);
        vxVector view, screen;
        example.view.WPos2SPos(&world, &view, &screen, 1);
        // Clamping keeps the index inside the image. Pixels are three bytes each, row by row, so
        // in a 64-wide image pixel (10, 2) starts at (2 * 64 + 10) * 3 = 414.
        int const px = std::clamp(int(std::floor(screen.x)), 0, settings.width - 1);
        int const py = std::clamp(int(std::floor(screen.y)), 0, settings.height - 1);
        std::size_t const i = (std::size_t(py) * std::size_t(settings.width) + std::size_t(px)) * 3;
        EXPECT_EQ(image.pixels[i], image.pixels[i + 1]);
        EXPECT_EQ(image.pixels[i], image.pixels[i + 2]);
        return int(image.pixels[i]);
    };
    // Entry 4 is entry 0 moved one square along x, and entry 5 is entry 1 moved one square back
    // (0.75 - 1 = -0.25). A repeating image must give equal values within each pair.
    return {greyAt(0.25, 0.25), greyAt(0.75, 0.25), greyAt(0.25, 0.75),
            greyAt(0.75, 0.75), greyAt(1.25, 0.25), greyAt(-0.25, 0.25)};
}

TEST_F(DefaultShaderTest, APlaneRendersTheFourTexelsOfACheckerUnderPlanY)
{
    ASSERT_EQ(shader->SetParam("diffuse_colour", vxFCol(1.0f, 1.0f, 1.0f), vxWhoUser), 1);
    ASSERT_EQ(shader->SetParam("image_projection", 0L, vxWhoUser), 1);
    SetImage("colour_image", path);
    ASSERT_NE(shader->ColourChild(), nullptr);

    // The internal image maps keep their interpolated lookup and repeat. That filter weighs the even and
    // the odd texels of any row equally, so a checker of single texels, repeated, reads as even grey.
    std::array<int, 6> const smooth = RenderCheckerPlane(*shader);
    for (int v : smooth)
        EXPECT_NEAR(v, smooth[0], 1);
    EXPECT_GT(smooth[0], 0);

    // With nearest-texel lookup the render shows the texels themselves: black at (0, 0) and (1, 1), white
    // at (1, 0) and (0, 1), and the same again in the next squares along x.
    ASSERT_EQ(
        shader->ColourChild()->SetParam("smooth_interpolation", static_cast<unsigned char>(0), vxWhoUser), 1);
    std::array<int, 6> const g = RenderCheckerPlane(*shader);
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[3], 0);
    // The lit white level depends on the lighting, so it is compared with the even grey of the
    // first render and not with 255.
    EXPECT_GT(g[1], smooth[0] + 60);
    EXPECT_EQ(g[2], g[1]);
    EXPECT_EQ(g[4], g[0]);
    EXPECT_EQ(g[5], g[1]);
}

TEST_F(DefaultShaderTest, OpacityAndKeyStopTheShading)
{
    ASSERT_EQ(shader->SetParam("opacity", vxFCol(0.0f, 0.0f, 0.0f), vxWhoUser), 1);
    state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    // An arbitrary colour acts as a marker: if it survives, Shade stopped before writing any
    // diffuse colour.
    state.diffuseColour = vxFCol(0.1f, 0.2f, 0.3f);
    shader->Shade(state);
    EXPECT_EQ(state.finalOpacity, vxFCol(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(state.diffuseColour, vxFCol(0.1f, 0.2f, 0.3f));

    // A white colour matches a white key: transparent, but only for samples that want the colour.
    ASSERT_EQ(shader->SetParam("opacity", vxFCol(1.0f, 1.0f, 1.0f), vxWhoUser), 1);
    ASSERT_EQ(shader->SetParam("alpha_from_colour", static_cast<unsigned char>(1), vxWhoUser), 1);
    ASSERT_EQ(shader->SetParam("alpha_key", vxFCol(1.0f, 1.0f, 1.0f), vxWhoUser), 1);
    state.doOpacity = 1;
    state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    shader->Shade(state);
    EXPECT_EQ(state.finalOpacity, vxFCol(0.0f, 0.0f, 0.0f));
    // The key and doOpacity stay set, so doLighting alone decides that the colour is not tested
    // and the opacity stays at 1.
    state.doLighting = 0;
    state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    shader->Shade(state);
    EXPECT_EQ(state.finalOpacity, vxFCol(1.0f, 1.0f, 1.0f));
}

TEST_F(DefaultShaderTest, DisplacementFollowsTheChosenDirection)
{
    ASSERT_EQ(shader->SetParam("displacement_offset", 0.5, vxWhoUser), 1);
    state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
    state.normal = vxVector(0.6, 0.8, 0.0);
    // The offset of 0.5 scales a direction taken from the two normals. 0 uses the geometry normal
    // and 1 the shading normal, giving (0.3, 0.4, 0). 2 keeps only that normal's part along the
    // geometry normal, 0.5 * 0.8 = 0.4, and 3 only the part across it, 0.5 * 0.6 = 0.3. 4 brings
    // the part across to unit length first, giving the full 0.5. The out-of-range values 7 and -1
    // act like 1.
    struct Case
    {
        long direction;
        vxVector moved;
    } const cases[] = {
        {0, {0.0, 0.5, 0.0}}, {1, {0.3, 0.4, 0.0}}, {2, {0.0, 0.4, 0.0}},  {3, {0.3, 0.0, 0.0}},
        {4, {0.5, 0.0, 0.0}}, {7, {0.3, 0.4, 0.0}}, {-1, {0.3, 0.4, 0.0}},
    };
    for (Case const& c : cases)
    {
        ASSERT_EQ(shader->SetParam("displacement_direction", c.direction, vxWhoUser), 1);
        // Displace moves the position it is given, so without this reset the offsets would add up
        // from case to case.
        state.position = vxVector(0.0, 0.0, 0.0);
        EXPECT_EQ(shader->Displace(state), 1);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(state.position(axis), c.moved(axis), 1e-12) << c.direction;
    }
}

TEST_F(DefaultShaderTest, SpecularValuesReachTheReflectiveChild)
{
    auto* const child = dynamic_cast<ReflectiveShader*>(shader->ReflectiveChild());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->indexOfRefraction, 1.5);
    EXPECT_EQ(child->reflectivity, vxFCol(0.0f, 0.0f, 0.0f));
    // The child pointer fetched above is used again after this call, so the new value must arrive
    // in the same child object, not in a replacement.
    ASSERT_EQ(shader->SetParam("index_of_refraction", 2.0, vxWhoUser), 1);
    EXPECT_EQ(child->indexOfRefraction, 2.0);
    EXPECT_EQ(child->highlightIntensity, 1.0);
    EXPECT_EQ(child->specularTweak, 0.5);
}
} // namespace
