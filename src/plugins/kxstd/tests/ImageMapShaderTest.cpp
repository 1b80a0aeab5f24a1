#include "src/plugins/kxstd/surface/ImageMapShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxView.h"
#include "vxlib/tests/vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A node that offers a view, as camera nodes do.
class kxImageMapCamera : public vxBase
{
public:
    kxImageMapCamera() { DeclareTrue("is_camera"); }
    void* RequestMember(char const* name) override { return vxString(name) == "view" ? &view : nullptr; }
    vxView view;
};

unsigned char const kOff = 0;
unsigned char const kOn = 1;

class ImageMapShaderTest : public ::testing::Test
{
protected:
    // A 2 x 2 checker: black and white on the first row, white and black on the second.
    void SetUp() override
    {
        kxPlaceNode(root, shader, "image");
        vxBImage checker;
        ASSERT_EQ(checker.Init(0, 0, 2, 2), 1);
        *checker.BPixelRaw(0, 0) = vxBCol(0, 0, 0);
        *checker.BPixelRaw(1, 0) = vxBCol(255, 255, 255);
        *checker.BPixelRaw(0, 1) = vxBCol(255, 255, 255);
        *checker.BPixelRaw(1, 1) = vxBCol(0, 0, 0);
        path = dir.Path("checker.sgi");
        ASSERT_EQ(checker.WriteSGIRGB(path.c_str()), 1);
        Load(path);
        ASSERT_NE(shader.Image(), nullptr);
        // Nearest pixels as stored, so that each texel shows as it is.
        Set("smooth_interpolation", kOff);
        Set("smooth_disp_interpolation", kOff);
        Set("convert_to_linear", kOff);
        state.doDiffuseColour = 1;
    }

    void Load(std::string const& file)
    {
        MessageCapture messages;
        ASSERT_EQ(shader.SetParam("image_filename", vxString(file.c_str()), vxWhoSystem), 1);
    }

    template <class T> void Set(char const* name, T const& value, vxBase* who = vxWhoSystem)
    {
        ASSERT_EQ(shader.SetParam(name, value, who), 1) << name;
    }

    vxFCol Texel(int x, int y) const { return shader.Image()->FColFromPixel(shader.Image()->PixelRaw(x, y)); }

    vxFCol ShadeAt(vxVector const& p)
    {
        state.positionInTexture = p;
        state.diffuseColour = vxFCol(0.25f, 0.5f, 0.75f);
        EXPECT_EQ(shader.Shade(state), 1);
        return state.diffuseColour;
    }

    ScratchDir dir;
    std::string path;
    vxBase root;
    ImageMapShader shader;
    vxRenderState state{nullptr};
};

TEST_F(ImageMapShaderTest, PlanYShowsTheFourTexels)
{
    struct Case
    {
        vxVector at;
        int column, row;
    } const cases[] = {
        {{0.25, 7.0, 0.25}, 0, 0},
        {{0.75, 7.0, 0.25}, 1, 0},
        {{0.25, -3.0, 0.75}, 0, 1},
        {{0.75, 0.0, 0.75}, 1, 1},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ShadeAt(c.at), Texel(c.column, c.row)) << c.at.x << " " << c.at.z;
    // The two diagonals differ: the checker is not read as one colour.
    EXPECT_NE(Texel(0, 0), Texel(1, 0));
}

TEST_F(ImageMapShaderTest, OutsideTheImageNothingChanges)
{
    vxFCol const before(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(ShadeAt({1.0, 0.0, 0.5}), before);
    EXPECT_EQ(ShadeAt({-1e-9, 0.0, 0.5}), before);
    // Repeating, the same point wraps into the image.
    Set("repeat_x", kOn);
    EXPECT_EQ(ShadeAt({1.25, 0.0, 0.25}), Texel(0, 0));
    EXPECT_EQ(ShadeAt({-0.25, 0.0, 0.25}), Texel(1, 0));
}

TEST_F(ImageMapShaderTest, PixelIndicesStayInsideTheImage)
{
    // Flipped without repeat, u = 0 becomes exactly 1: the last column is read, not one past it.
    Set("flip_x", kOn);
    Set("flip_y", kOn);
    EXPECT_EQ(ShadeAt({0.0, 0.0, 0.0}), Texel(1, 1));
    double x = 0.0, y = 0.0;
    vxFCol w;
    state.positionInTexture = vxVector(0.0, 0.0, 0.0);
    ASSERT_EQ(shader.ComputeImageCoordinates(state, x, y, w), 1);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 2.0);
    // The smooth lookup is given the same edge and stays inside as well.
    Set("smooth_interpolation", kOn);
    ShadeAt({0.0, 0.0, 0.0});
}

TEST_F(ImageMapShaderTest, ProjectionsTurnPointsIntoImageCoordinates)
{
    struct Case
    {
        long type;
        unsigned char centre;
        vx2Vector size;
        vxVector at;
        double u, v;
    } const cases[] = {
        {1, 0, {1, 1}, {5.0, 0.25, 0.5}, 0.25, 0.5},
        {2, 0, {2, 2}, {0.5, 1.0, 9.0}, 0.25, 0.5},
        {4, 1, {1, 1}, {0.0, 0.0, 9.0}, 0.5, 0.5},
        // On the cylinder's far side theta is one half, centred at u = 0.5 whatever the size.
        {5, 1, {1, 1}, {0.0, 0.1, -1.0}, 0.5, 0.6},
        {5, 1, {3, 1}, {0.0, 0.1, -1.0}, 0.5, 0.6},
        // On the axis theta and phi are 0.
        {6, 0, {1, 1}, {0.0, 0.5, 0.0}, 0.0, 0.5},
        {6, 1, {1, 1}, {0.0, 0.0, -2.0}, 0.5, 0.5},
        // A type only a project file can hold projects like Plan Y, never centred.
        {9, 1, {1, 1}, {0.25, 0.0, 0.75}, 0.25, 0.75},
    };
    for (Case const& c : cases)
    {
        Set("projection_type", c.type);
        Set("position_center", c.centre);
        if (!c.centre)
            Set("position_lower_left", kOn);
        Set("size", c.size);
        state.positionInTexture = c.at;
        double x = -1.0, y = -1.0;
        vxFCol w;
        ASSERT_EQ(shader.ComputeImageCoordinates(state, x, y, w), 1) << c.type;
        EXPECT_EQ(w, vxFCol(1.0f, 1.0f, 1.0f)) << c.type;
        EXPECT_NEAR(x, c.u * 2.0, 1e-12) << c.type;
        EXPECT_NEAR(y, c.v * 2.0, 1e-12) << c.type;
    }
}

TEST_F(ImageMapShaderTest, BorderBlendingFadesOnlyWhereNothingRepeats)
{
    Set("border_blending", 0.1);
    double x, y;
    vxFCol w;
    state.positionInTexture = vxVector(0.05, 0.0, 0.5);
    ASSERT_EQ(shader.ComputeImageCoordinates(state, x, y, w), 1);
    EXPECT_NEAR(w.r, 0.5f, 1e-6f);
    state.positionInTexture = vxVector(0.5, 0.0, 0.5);
    ASSERT_EQ(shader.ComputeImageCoordinates(state, x, y, w), 1);
    EXPECT_EQ(w.r, 1.0f);
    Set("repeat_x", kOn);
    state.positionInTexture = vxVector(0.05, 0.0, 0.5);
    ASSERT_EQ(shader.ComputeImageCoordinates(state, x, y, w), 1);
    EXPECT_EQ(w.r, 1.0f);
    state.positionInTexture = vxVector(0.5, 0.0, 0.05);
    ASSERT_EQ(shader.ComputeImageCoordinates(state, x, y, w), 1);
    EXPECT_NEAR(w.r, 0.5f, 1e-6f);
}

TEST_F(ImageMapShaderTest, KeyAndLightingFollowTheRequests)
{
    // The black texel matches the default key: it becomes transparent for a ray that wants opacity.
    Set("create_transparency", kOn);
    state.doOpacity = 1;
    state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    ShadeAt({0.25, 0.0, 0.25});
    EXPECT_EQ(state.finalOpacity, vxFCol(0.0f, 0.0f, 0.0f));
    // A shadow ray takes only the coverage and leaves the colours alone.
    state.doDiffuseColour = 0;
    state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    vxFCol const before(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(ShadeAt({0.25, 0.0, 0.25}), before);
    EXPECT_EQ(state.finalOpacity, vxFCol(0.0f, 0.0f, 0.0f));
    state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    ShadeAt({0.75, 0.0, 0.25});
    EXPECT_EQ(state.finalOpacity, vxFCol(1.0f, 1.0f, 1.0f));
}

TEST_F(ImageMapShaderTest, DisplacementMovesAlongTheNormalByLuminance)
{
    Set("apply_displacement", kOn);
    state.normal = vxVector(0.0, 1.0, 0.0);
    struct Case
    {
        double amplitude, offset;
        vxVector at;
        double moved;
    } const cases[] = {
        // White has a luminance of 1.0001, and so has the full weight.
        {1.0, 0.0, {0.75, 0.0, 0.25}, 1.0001 * 1.0001},
        {2.0, 0.0, {0.25, 0.0, 0.25}, 0.0},
        {0.0, 0.5, {0.25, 0.0, 0.25}, 0.5 * 1.0001},
        // Outside the image nothing moves.
        {1.0, 0.5, {1.5, 0.0, 0.25}, 0.0},
    };
    for (Case const& c : cases)
    {
        Set("displacement_amplitude", c.amplitude);
        Set("displacement_offset", c.offset);
        state.positionInTexture = c.at;
        state.position = vxVector(1.0, 2.0, 3.0);
        EXPECT_EQ(shader.Displace(state), 1);
        EXPECT_NEAR(state.position.y - 2.0, c.moved, 1e-6) << c.amplitude << " " << c.offset;
        EXPECT_EQ(state.position.x, 1.0);
    }
}

TEST_F(ImageMapShaderTest, WithoutAnImageNothingCanBeShaded)
{
    Load(dir.Path("missing.sgi"));
    EXPECT_EQ(shader.Image(), nullptr);
    state.diffuseColour = vxFCol(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(shader.Shade(state), 0);
    EXPECT_EQ(state.diffuseColour, vxFCol(0.5f, 0.5f, 0.5f));
    Load("");
    EXPECT_EQ(shader.Image(), nullptr);
    Load(path);
    ASSERT_NE(shader.Image(), nullptr);
    // A blending shader switched on but not linked cannot be evaluated.
    Set("blend_by_shader", kOn);
    EXPECT_EQ(shader.Shade(state), 0);
}

TEST_F(ImageMapShaderTest, UserChoicesAdjustTheirCompanions)
{
    Set("projection_type", 6L, vxWhoSystem);
    EXPECT_EQ(shader.positionCenter, 0);
    Set("size", vx2Vector(4.0, 5.0));
    Set("projection_type", 6L, vxWhoUser);
    EXPECT_EQ(shader.positionCenter, 1);
    EXPECT_EQ(shader.positionLowerLeft, 0);
    EXPECT_EQ(shader.size.x, 1.0);
    EXPECT_EQ(shader.size.y, 1.0);
    Set("projection_type", 3L, vxWhoUser);
    EXPECT_EQ(shader.positionLowerLeft, 1);
    EXPECT_EQ(shader.positionCenter, 0);

    Set("convert_disp_to_linear", kOn);
    EXPECT_EQ(shader.dispDataIsLinear, 0);
    Set("convert_disp_to_linear", kOff);
    EXPECT_EQ(shader.dispDataIsLinear, 0);
    Set("disp_data_is_linear", kOn);
    EXPECT_EQ(shader.convertDispToLinear, 0);
    Set("data_is_linear", kOn);
    EXPECT_EQ(shader.convertToLinear, 0);
}

TEST_F(ImageMapShaderTest, FirstCreationProjectsThroughTheCamera)
{
    ImageMapShader fresh;
    EXPECT_EQ(fresh.projectionType, 0);
    EXPECT_EQ(fresh.OnFirstCreate(), 1);
    EXPECT_EQ(fresh.projectionType, 3);
}

TEST_F(ImageMapShaderTest, ALinkedCameraSwitchesToItsProjectionOnce)
{
    auto first = std::make_unique<kxImageMapCamera>();
    kxImageMapCamera second;
    kxPlaceNode(root, *first, "first");
    kxPlaceNode(root, second, "second");
    kxLink(shader, "projection_camera", "first");
    EXPECT_EQ(shader.projectionType, 3);
    EXPECT_TRUE(shader.RemembersCamera());
    Set("projection_type", 0L);
    kxLink(shader, "projection_camera", "second");
    EXPECT_EQ(shader.projectionType, 0);
    kxLink(shader, "projection_camera", "first");
    Set("projection_type", 3L);

    // Through the camera: its screen position chooses the texel.
    ASSERT_EQ(
        first->view.Init(vxVector(0.0, 0.0, 0.0), 0.0, 0.0, 0.0, 1, 1, 1.0, 1.0, vxProjectionPerspective), 1);
    state.position = vxVector(0.0, 0.0, 10.0);
    state.diffuseColour = vxFCol(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(shader.Shade(state), 1);
    EXPECT_NE(state.diffuseColour, vxFCol(0.25f, 0.5f, 0.75f));

    // Once the camera node is gone the shader finds none; outside a render it cannot project.
    first.reset();
    state.diffuseColour = vxFCol(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(shader.Shade(state), 0);
    EXPECT_EQ(state.diffuseColour, vxFCol(0.25f, 0.5f, 0.75f));
}
} // namespace
