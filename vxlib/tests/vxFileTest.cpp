#include "vxlib/core/vxFile.h"

#include "vxlib/core/vxBase.h"

#include <gtest/gtest.h>

namespace
{
TEST(vxFileTest, KindsAndTheirTruths)
{
    struct Case
    {
        long type;
        char const* name;
        char const* truth;
    };
    Case const cases[] = {
        {0, "", ""},
        {1, "shader", "is_shader"},
        {2, "camera", "is_camera"},
        {3, "heightfield", "is_heightfield"},
        {4, "micro_handler", "is_micro_handler"},
        {5, "object", "is_scene_maker"},
        {6, "planet", "is_planet"},
        {9, "", "is_"},
        {-3, "", "is_"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(vxStringFromNodeType(static_cast<vxNodeType>(c.type)), c.name) << c.type;
        EXPECT_EQ(vxAssertStringFromNodeType(static_cast<vxNodeType>(c.type)), c.truth) << c.type;
    }
}

TEST(vxFileTest, EachClassFixesItsModeAndKind)
{
    struct Case
    {
        vxFile value;
        long mode;
        vxNodeType kind;
    };
    Case const cases[] = {
        {vxFile(), 0, vxNodeTypeAny},
        {vxFileForRead(), 1, vxNodeTypeAny},
        {vxFileForWrite(), 2, vxNodeTypeAny},
        {vxNodeLink(), 3, vxNodeTypeAny},
        {vxShaderLink(), 3, vxNodeTypeShader},
        {vxCameraLink(), 3, vxNodeTypeCamera},
        {vxHeightfieldLink(), 3, vxNodeTypeHeightfield},
        {vxMicroHandlerLink(), 3, vxNodeTypeMicroHandler},
        {vxObjectLink(), 3, vxNodeTypeObject},
        {vxPlanetLink(), 3, vxNodeTypePlanet},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.value.OpenMode(), c.mode) << c.value.ToString();
        EXPECT_EQ(c.value.NodeType(), c.kind) << c.value.ToString();
        EXPECT_EQ(c.value.IsNodeLink(), c.mode == 3);
    }
}

TEST(vxFileTest, ANewValueIsExternalChangedAndUnresolved)
{
    vxFile value(vxString("a.tif"), vxFileOpenRead);
    EXPECT_EQ(value.FileStringR(), "a.tif");
    EXPECT_EQ(*value.PFileStringR(), "a.tif");
    EXPECT_TRUE(value.IsExternal());
    EXPECT_FALSE(value.IsInternal());
    EXPECT_TRUE(value.HasChanged());
    EXPECT_TRUE(value.IsDirectlyEditable());
    EXPECT_EQ(value.LinkedNode(true), nullptr);
    EXPECT_EQ(value.Owner(), nullptr);
    EXPECT_EQ(value.OwnerParamIndex(), -1);
    value.AcceptChange();
    EXPECT_FALSE(value.HasChanged());
    value.SetHasChanged(true);
    EXPECT_TRUE(value.HasChanged());
}

TEST(vxFileTest, DisplayFlags)
{
    vxNodeLink link;
    link.SetIsInternal();
    EXPECT_TRUE(link.IsInternal());
    EXPECT_FALSE(link.IsExternal());
    link.SetIsHidden();
    EXPECT_TRUE(link.IsHidden());
    link.SetIsExternal();
    EXPECT_TRUE(link.IsExternal());
    EXPECT_FALSE(link.IsHidden());
    link.SetIsDirectlyEditable(false);
    EXPECT_FALSE(link.IsDirectlyEditable());
}

class Textured : public vxBase
{
public:
    Textured()
    {
        Param(texture, "texture", vxString());
        Param(link, "link", vxString());
    }
    vxFileForRead texture;
    vxNodeLink link;
};

TEST(vxFileTest, FileNamesAreKeptRelativeToTheContentFolder)
{
    vxBase project;
    vxString folder("/proj/");
    testing::internal::CaptureStdout();
    project.SetAbsoluteContentFilePath(folder);
    testing::internal::GetCapturedStdout();
    Textured node;
    node.Init(&project, 1);

    struct Case
    {
        char const* set;
        char const* stored;
        char const* full;
    };
    Case const cases[] = {
        {"/proj/tex/a.tif", "tex/a.tif", "/proj/tex/a.tif"},
        {"C:\\a.tif", "C:\\a.tif", "C:\\a.tif"},
        {"/other/a.tif", "/other/a.tif", "/other/a.tif"},
        {"\\share\\a.tif", "\\share\\a.tif", "\\share\\a.tif"},
        {"tex/b.tif", "tex/b.tif", "/proj/tex/b.tif"},
        {"/proj/", "", ""},
    };
    for (Case const& c : cases)
    {
        node.SetParam("texture", vxString(c.set), vxWhoUser);
        EXPECT_EQ(node.texture.FileStringR(), c.stored) << c.set;
        EXPECT_EQ(node.texture.FullPath(), c.full) << c.set;
    }

    // Links are paths of nodes, never made relative.
    node.SetParam("link", vxString("/proj/a"), vxWhoUser);
    EXPECT_EQ(node.link.LinkString(), "/proj/a");
    EXPECT_EQ(node.link.FullPath(), "/proj/a");
}

TEST(vxFileTest, AnUnownedValueKeepsItsStringAsItIs)
{
    vxFileForRead value;
    value.SetFileString("/proj/tex/a.tif");
    EXPECT_EQ(value.FileStringR(), "/proj/tex/a.tif");
    EXPECT_EQ(value.FullPath(), "/proj/tex/a.tif");
}

TEST(vxFileTest, ACopyBelongsToNoSlot)
{
    Textured node;
    node.SetParam("link", vxString("Elsewhere"), vxWhoUser);
    node.link.SetIsInternal();

    vxFile copy(node.link);
    EXPECT_EQ(copy.Owner(), nullptr);
    EXPECT_EQ(copy.OwnerParamIndex(), -1);
    EXPECT_EQ(copy.LinkedNode(true), nullptr);
    EXPECT_EQ(copy.LinkString(), "Elsewhere");
    EXPECT_TRUE(copy.IsNodeLink());
    EXPECT_TRUE(copy.IsInternal());

    vxFile read;
    ASSERT_EQ(node.GetParam("link", read, vxWhoSystem), 1);
    EXPECT_EQ(read.Owner(), nullptr);
    EXPECT_EQ(read.LinkString(), "Elsewhere");

    // Assignment changes the value but not whose slot it is.
    Textured other;
    other.link = node.link;
    EXPECT_EQ(other.link.Owner(), &other);
    EXPECT_EQ(other.link.OwnerParamIndex(), 7);
    EXPECT_EQ(other.link.LinkString(), "Elsewhere");

    vxFile& self = copy;
    copy = self;
    EXPECT_EQ(copy.LinkString(), "Elsewhere");
}

TEST(vxFileTest, PrintsItself)
{
    vxShaderLink link;
    link.SetLinkString("Planet 01");
    EXPECT_EQ(testing::PrintToString(static_cast<vxFile const&>(link)), "{\"Planet 01\" mode 3 kind 1}");
}
} // namespace
