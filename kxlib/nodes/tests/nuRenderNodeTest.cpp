/*
 * Checks how a render node keeps its image size and aspect in step, what values it starts with,
 * and how nodes claim the active and master places in their project. The fixture registers the
 * node classes and then has a test project create one "render" child, so its tests begin with a
 * node that already belongs to a project. Cases that need a node without a project build a
 * nuRenderNode on the stack. One test uses the real nuProject instead, to show that it keeps its
 * master node as the test project does.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/nuRenderNode.h"
#include "kxlib/nodes/tests/nuTestRenderProject.h"
#include "kxlib/shell/nuProject.h"

#include "vxlib/core/vxClassPool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>

namespace
{
class nuRenderNodeTest : public ::testing::Test
{
protected:
    // Registration comes first because CreateChild is given only the class name "render". The cast
    // yields null for a missing child or one of another type, and a failed assertion here makes
    // gtest skip the test body, so tests can use node unchecked.
    void SetUp() override
    {
        ASSERT_TRUE(nuTestRegisterClasses());
        nuCaptured([&] { node = dynamic_cast<nuRenderNode*>(project.CreateChild("render")); });
        ASSERT_NE(node, nullptr);
    }

    nuTestRenderProject project;
    // Points at a child that the project created; tests don't delete it themselves.
    nuRenderNode* node = nullptr;
};

TEST_F(nuRenderNodeTest, SizeAndAspectStayConsistent)
{
    struct Edit
    {
        char const* param;
        double value;
    };
    struct Case
    {
        char const* what;
        bool lock;
        double aspect;
        std::vector<Edit> edits;
        long width, height;
        double aspectAfter;
    };
    // The relation checked is aspect = width * pixel aspect / height, starting from 640 by 480. In
    // the pixel aspect case, height 400 at aspect 2 first gives width 800; halving the pixel
    // aspect then needs 400 * 2 / 0.5 = 1600 to hold the aspect at 2.
    Case const cases[] = {
        {"lock off: the width sets the aspect",
         false,
         4.0 / 3.0,
         {{"image_width", 800}},
         800,
         480,
         800.0 / 480.0},
        {"lock on: the width sets the height",
         true,
         4.0 / 3.0,
         {{"image_width", 1024}},
         1024,
         768,
         4.0 / 3.0},
        {"lock on: the height sets the width", true, 4.0 / 3.0, {{"image_height", 600}}, 800, 600, 4.0 / 3.0},
        {"lock on: the pixel aspect sets the width",
         true,
         2.0,
         {{"image_height", 400}, {"pixel_aspect_ratio", 0.5}},
         1600,
         400,
         2.0},
        {"the aspect sets the height, lock off",
         false,
         4.0 / 3.0,
         {{"image_aspect_ratio", 2.0}},
         640,
         320,
         2.0},
        {"the aspect sets the height, lock on",
         true,
         4.0 / 3.0,
         {{"image_aspect_ratio", 2.0}},
         640,
         320,
         2.0},
        {"an aspect of 0 leaves the height", false, 4.0 / 3.0, {{"image_aspect_ratio", 0.0}}, 640, 480, 0.0},
        {"lock off: the height sets the aspect", false, 4.0 / 3.0, {{"image_height", 320}}, 640, 320, 2.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        nuRenderNode n;
        n.SetParam("image_aspect_ratio", c.aspect, vxWhoSystem);
        n.SetParam("lock_aspect_ratio", static_cast<unsigned char>(c.lock), vxWhoSystem);
        // Written again after the lock, so that the case starts from its own aspect even if
        // switching the lock had changed it.
        n.SetParam("image_aspect_ratio", c.aspect, vxWhoSystem);
        for (Edit const& e : c.edits)
        {
            // SetParam is overloaded on the value's type: the two "ratio" parameters are sent as
            // doubles, the width and height as longs.
            if (std::string(e.param).find("ratio") != std::string::npos)
                n.SetParam(e.param, e.value, vxWhoUser);
            else
                n.SetParam(e.param, long(e.value), vxWhoUser);
        }
        EXPECT_EQ(n.imageWidth, c.width);
        EXPECT_EQ(n.imageHeight, c.height);
        EXPECT_NEAR(n.imageAspectRatio, c.aspectAfter, 1e-12);
    }
}

// A pixel aspect of 0 is replaced by 1e-12 in the division, so the result is tiny, about 1.33e-12,
// but finite. The tolerance of 1e-20 is far below that, so a plain 0 would fail the test.
TEST_F(nuRenderNodeTest, APixelAspectOfZeroDividesSafely)
{
    node->SetParam("pixel_aspect_ratio", 0.0, vxWhoUser);
    EXPECT_NEAR(node->imageAspectRatio, 640.0 / (480.0 / 1e-12), 1e-20);
    EXPECT_FALSE(std::isnan(node->imageAspectRatio));
}

TEST_F(nuRenderNodeTest, TheFirstNodeBecomesActiveAndMaster)
{
    EXPECT_EQ(project.active, node);
    EXPECT_EQ(project.masterNode, node);
    nuRenderNode* second = nullptr;
    nuCaptured([&] { second = dynamic_cast<nuRenderNode*>(project.CreateChild("render")); });
    ASSERT_NE(second, nullptr);
    // Creating another node takes neither place; the first node keeps both.
    EXPECT_EQ(project.active, node);
    EXPECT_EQ(project.masterNode, node);

    // A user's edit makes the node active; only "master" set on makes it master.
    second->SetParam("detail", 0.7, vxWhoUser);
    EXPECT_EQ(project.active, second);
    EXPECT_EQ(project.masterNode, node);
    second->SetParam("master", static_cast<unsigned char>(0), vxWhoSystem);
    EXPECT_EQ(project.masterNode, node);
    second->SetParam("master", static_cast<unsigned char>(1), vxWhoSystem);
    EXPECT_EQ(project.masterNode, second);

    // The second node holds both places by now. Destroying it empties them, and the first node,
    // though still in the project, isn't promoted.
    nuCaptured([&] { project.DestroyChild(second->Name()); });
    EXPECT_EQ(project.active, nullptr);
    EXPECT_EQ(project.masterNode, nullptr);
}

TEST(nuRenderNodeProjectTest, TheApplicationsProjectKeepsItsMasterRenderNode)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    nuProject project;
    project.InitProject(nullptr);
    nuRenderNode* node = nullptr;
    nuCaptured([&] { node = dynamic_cast<nuRenderNode*>(project.CreateChild("render")); });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(project.PMasterRenderNode(), node);
    EXPECT_TRUE(node->master);
    // The node reaches its project through Host(), so this must be set once it is a child.
    EXPECT_EQ(node->Host() != nullptr, true);
    nuCaptured([&] { project.DestroyChild(node->Name()); });
    EXPECT_EQ(project.PMasterRenderNode(), nullptr);
}

TEST_F(nuRenderNodeTest, NewNodesTakeTheirCreationDefaults)
{
    // Made from a menu: the constructor's values, then the first-creation ones.
    EXPECT_EQ(node->pixelFilter, 2);
    EXPECT_TRUE(node->antiAliasingBloom);
    EXPECT_EQ(node->detailBlending, 0.0);
    EXPECT_TRUE(node->microvertexJittering);
    EXPECT_TRUE(node->detailJittering);
    EXPECT_EQ(node->softClipSoftness, 0.5);
    // CreateChild alone leaves the softness at 0.5; UserCreate raises it to 1.0, which shows that
    // the two steps are separate.
    node->UserCreate(0);
    EXPECT_EQ(node->softClipSoftness, 1.0);
    EXPECT_TRUE(node->compensateSoftClip);
    EXPECT_EQ(node->contrastAdjust, 0.25);

    // Read from a file: the constructor's values only.
    nuRenderNode lean;
    EXPECT_EQ(lean.pixelFilter, 0);
    EXPECT_EQ(lean.camera.LinkString(), vxString("Render Camera"));
    EXPECT_TRUE(lean.IsTrue("is_render"));
}

TEST_F(nuRenderNodeTest, DefaultOutputsGoToTheCurrentFolder)
{
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    std::string const folder = std::string(cwd) + "/";
    // The frame placeholder and the IMAGETYPE token must come through unexpanded, since both names
    // are still patterns at this point.
    EXPECT_EQ(std::string(node->outputImageFilename.FileStringR().chars), folder + "temp.%04d.bmp");
    EXPECT_EQ(std::string(node->extraOutputImageFilename.FileStringR().chars),
              folder + "temp.IMAGETYPE.%04d.bmp");
}
} // namespace
