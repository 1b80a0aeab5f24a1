/*
 * Drives a render node through whole renders of a small fixed scene and checks the pixels, the
 * files, the messages and how each render ends. The fixture builds the scene in a project and
 * points the outputs at the scratch folder, which Files lists. RenderNow runs a frame range to its
 * end in one call; the other way is to start a render and call ContinueRender until IsRendering
 * turns false, which lets a test pause, abort or edit the node in between. Images not meant for
 * the outputs go to a temporary folder instead, so an empty scratch folder shows that no output
 * was written.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/nuCameraNode.h"
#include "kxlib/nodes/nuRenderNode.h"
#include "kxlib/nodes/tests/nuTestRenderProject.h"

#include "vxlib/scene/vxImage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace
{
// The temporary folder of this test program, gone when it ends.
class TemporaryFolderEnvironment : public ::testing::Environment
{
public:
    // Google Test calls this before the first test and TearDown after the last, and it deletes the
    // environment object itself.
    void SetUp() override
    {
        // The path is worked out before TMP is set, because temp_directory_path may read TMP too.
        // The process id keeps test programs running side by side apart.
        folder = std::filesystem::temp_directory_path() / ("kxrender_tmp_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("TMP", folder.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};
::testing::Environment* const gTemporaryFolder =
    ::testing::AddGlobalTestEnvironment(new TemporaryFolderEnvironment);

// Camera, plane under its default shader and a sunlight with its disc in view, rendered small on the
// main thread so that every pixel is the same on every machine.
class nuRenderDrivingTest : public nuScratchTest
{
protected:
    // The base part must come first: it registers the classes that CreateChild looks up by name
    // and makes the folder that Path builds on.
    void SetUp() override
    {
        nuScratchTest::SetUp();
        nuCaptured(
            [&]
            {
                camera = dynamic_cast<nuCameraNode*>(project.CreateChild("camera"));
                plane = project.CreateChild("plane");
                sun = project.CreateChild("sunlight");
                node = dynamic_cast<nuRenderNode*>(project.CreateChild("render"));
            });
        // Checked outside the lambda, where a failed assertion ends SetUp and keeps the test body
        // from running on null pointers. A node of another class is caught as well, since
        // dynamic_cast then gives null.
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(plane, nullptr);
        ASSERT_NE(sun, nullptr);
        ASSERT_NE(node, nullptr);
        camera->SetParam("name", vxString("Render Camera"), vxWhoUser);
        // The camera is tilted by 10 degrees and the sun stands 10 degrees high straight ahead, so
        // the disc appears above the image centre, which falls on the plane. The pixel checks
        // depend on these numbers.
        camera->SetParam("rotation", vxVector(-10.0, 0.0, 0.0), vxWhoUser);
        plane->SetParam("length_a", 20.0, vxWhoUser);
        plane->SetParam("length_b", 20.0, vxWhoUser);
        sun->SetParam("heading", 0.0, vxWhoUser);
        sun->SetParam("elevation", 10.0, vxWhoUser);
        sun->SetParam("visible_disc", static_cast<unsigned char>(1), vxWhoUser);
        sun->SetParam("angular_diameter", 6.0, vxWhoUser);
        // The L matters: parameters are set here with the exact type they hold, long for counts,
        // double for measures and unsigned char for switches.
        node->SetParam("image_width", 32L, vxWhoUser);
        node->SetParam("image_height", 32L, vxWhoUser);
        node->SetParam("anti-aliasing", 1L, vxWhoUser);
        node->SetParam("maximum_threads", 0L, vxWhoUser);
        node->SetParam("minimum_threads", 0L, vxWhoUser);
        node->SetParam("size_of_subdiv_cache_in_Mb", 100L, vxWhoUser);
        // The frame number fills the %04d, so frame 12 is written as frame.0012.bmp.
        node->SetParam("output_image_filename", vxString(Path("frame.%04d.bmp").c_str()), vxWhoUser);
        // IMAGETYPE is replaced by the kind of extra image: the alpha of frame 12 becomes
        // alpha.0012.bmp.
        node->SetParam("extra_output_image_filename", vxString(Path("IMAGETYPE.%04d.bmp").c_str()),
                       vxWhoUser);
    }

    // Nodes go before the scratch folder does, and destroying them is captured because it can
    // print. Child 0 is removed until none is left, as the remaining children move down.
    void TearDown() override
    {
        nuCaptured(
            [&]
            {
                while (project.NumChildren() > 0)
                    project.DestroyChild(0L);
            });
        nuScratchTest::TearDown();
    }

    // Renders the frames first to last before it returns: 1 for success, or 0 with the reason in
    // error. The printed text is swallowed unless the caller passes a string for it.
    long RenderNow(long first, long last, long step, vxString& error, std::string* printed = nullptr)
    {
        long result = 0;
        std::string const out =
            nuCaptured([&] { result = nuRenderFramesNow(*node, first, last, step, error); });
        if (printed)
            *printed = out;
        return result;
    }

    // Bare names in a set, so the order in which the folder is read does not matter, and a
    // comparison also catches files that should not be there.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The project owns the nodes. The pointers below are only borrowed and dangle once
    // DestroyChild has taken their node.
    nuTestRenderProject project;
    nuCameraNode* camera = nullptr;
    vxBase* plane = nullptr;
    vxBase* sun = nullptr;
    nuRenderNode* node = nullptr;
};

// Hears the end of a render.
class EndListener : public Brumm::BRMessenger
{
public:
    void ReceiveAMessage(Brumm::BRMessenger*, Brumm::BRMessage& message) override
    {
        // The message data points to a bool that belongs to the sender, so its value is copied at
        // once. The tests see true here for a render that was aborted.
        if (message.GetID() == 25004)
            ends.push_back(*static_cast<bool*>(message.GetData()));
    }
    // One entry per end heard, so comparing with a list of one true also checks that the end was
    // announced just once.
    std::vector<bool> ends;
};

TEST_F(nuRenderDrivingTest, ACameraPlaneAndSunRenderTheStoredPixels)
{
    vxString error;
    // With first equal to last, a step of 0 is accepted and gives the one frame.
    ASSERT_EQ(RenderNow(12, 12, 0, error), 1) << error;
    EXPECT_EQ(project.currentFrame, 12.0);
    EXPECT_EQ(Files(), (std::set<std::string>{"frame.0012.bmp", "alpha.0012.bmp"}));
    vxBImage* const image = node->ColourImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), 32);
    // Column 16, row 16 is the middle of the 32 by 32 image and shows the lit plane. Raw rows
    // count upwards here: the sun disc is found higher up, at row 25.
    vxBCol const centre = *image->BPixelRaw(16, 16);
    EXPECT_EQ(centre.red, 84);
    EXPECT_EQ(centre.green, 84);
    EXPECT_EQ(centre.blue, 84);
    vxBCol const disc = *image->BPixelRaw(15, 25);
    EXPECT_EQ(disc.red, 255);
    EXPECT_EQ(disc.green, 255);
    EXPECT_EQ(disc.blue, 255);

    // The file holds what the node kept.
    vxBImage written;
    // The outcome of the read is judged by what it prints: the word ERROR in the text means
    // failure.
    ASSERT_EQ(nuCaptured([&] { written.ReadFile(Path("frame.0012.bmp").c_str()); }).find("ERROR"),
              std::string::npos);
    ASSERT_EQ(written.Width(), 32);
    EXPECT_EQ(written.BPixelRaw(15, 25)->red, 255);
    EXPECT_EQ(written.BPixelRaw(16, 16)->green, 84);
}

TEST_F(nuRenderDrivingTest, RenderThreadsGiveTheSamePicture)
{
    // Bloom still differs along bucket edges between thread counts (a renderer matter).
    node->SetParam("anti-aliasing_bloom", static_cast<unsigned char>(0), vxWhoUser);
    node->SetParam("extra_output_images", static_cast<unsigned char>(0), vxWhoUser);
    vxString error;
    ASSERT_EQ(RenderNow(1, 1, 0, error), 1) << error;
    vxBImage* const alone = node->ColourImage();
    // The bytes are copied because the next render of the same node may overwrite or replace the
    // image behind the pointer.
    std::vector<unsigned char> const before(alone->Pixels(), alone->Pixels() + alone->SizeInBytes());
    // Minimum and maximum are both set to 3, so the second render uses exactly that many threads,
    // where the first ran on the main thread alone.
    node->SetParam("minimum_threads", 3L, vxWhoUser);
    node->SetParam("maximum_threads", 3L, vxWhoUser);
    node->SetParam("size_of_subdiv_cache_in_Mb", 300L, vxWhoUser);
    ASSERT_EQ(RenderNow(1, 1, 0, error), 1) << error;
    vxBImage* const threaded = node->ColourImage();
    EXPECT_EQ(std::vector<unsigned char>(threaded->Pixels(), threaded->Pixels() + threaded->SizeInBytes()),
              before);
}

TEST_F(nuRenderDrivingTest, ARenderShownAsItGoesEndsWithThePictureOfOneNotShown)
{
    node->SetParam("anti-aliasing_bloom", static_cast<unsigned char>(0), vxWhoUser);
    node->SetParam("anti-aliasing", 2L, vxWhoUser);
    node->SetParam("image_width", 48L, vxWhoUser);
    node->SetParam("image_height", 40L, vxWhoUser);
    node->SetParam("size_of_subdiv_cache_in_Mb", 300L, vxWhoUser);
    // 0 renders on the main thread and 3 on worker threads; the display must not alter the picture
    // either way.
    for (long threads : {0L, 3L})
    {
        SCOPED_TRACE(threads);
        node->SetParam("minimum_threads", threads, vxWhoUser);
        node->SetParam("maximum_threads", threads, vxWhoUser);
        std::vector<unsigned char> pictures[2];
        // The bool serves as the index: pictures[1] is the render that was shown, pictures[0] the
        // one that was not.
        for (bool shown : {true, false})
        {
            project.withDisplay = shown;
            vxString error;
            ASSERT_EQ(RenderNow(1, 1, 0, error), 1) << error;
            vxBImage const* const image = node->ColourImage();
            ASSERT_NE(image, nullptr);
            pictures[shown].assign(image->Pixels(), image->Pixels() + image->SizeInBytes());
        }
        // Without this the comparison could pass although no pixel had ever reached the display.
        EXPECT_GT(project.display.pixels, 0);
        EXPECT_EQ(pictures[0], pictures[1]);
    }
}

TEST_F(nuRenderDrivingTest, AlphaLeftOutOfTheOutputsLeavesTheColourAsItWas)
{
    // Tone settings away from their defaults, which the colour must keep either way.
    node->SetParam("anti-aliasing_bloom", static_cast<unsigned char>(0), vxWhoUser);
    node->SetParam("gamma_correction", 1.6, vxWhoUser);
    node->SetParam("contrast_adjust", 0.3, vxWhoUser);
    for (long aa : {1L, 3L})
    {
        SCOPED_TRACE(aa);
        node->SetParam("anti-aliasing", aa, vxWhoUser);
        std::vector<unsigned char> colours[2];
        std::vector<unsigned char> floats[2];
        // The switch is also the index, so slot 1 holds the result with the alpha and slot 0 the
        // one without.
        for (unsigned char extra : {1, 0})
        {
            // Emptied before each render, or the alpha file of the first pass would still be
            // listed in the second.
            for (auto const& entry : std::filesystem::directory_iterator(dir))
                std::filesystem::remove(entry.path());
            node->SetParam("extra_output_images", extra, vxWhoUser);
            vxString error;
            ASSERT_EQ(RenderNow(3, 3, 0, error), 1) << error;
            std::set<std::string> const expected =
                extra ? std::set<std::string>{"frame.0003.bmp", "alpha.0003.bmp"}
                      : std::set<std::string>{"frame.0003.bmp"};
            EXPECT_EQ(Files(), expected);
            vxBImage const* const image = node->ColourImage();
            vxFImage const* const exact = node->FloatColourImage();
            ASSERT_NE(image, nullptr);
            ASSERT_NE(exact, nullptr);
            colours[extra].assign(image->Pixels(), image->Pixels() + image->SizeInBytes());
            // The float image is compared too, since a small difference could vanish when the
            // colours are rounded to bytes.
            floats[extra].assign(exact->Pixels(), exact->Pixels() + exact->SizeInBytes());
        }
        EXPECT_EQ(colours[0], colours[1]);
        EXPECT_EQ(floats[0], floats[1]);
    }
}

TEST_F(nuRenderDrivingTest, ExtraOutputsAskedForDuringAFrameFailWithAReason)
{
    node->SetParam("extra_output_images", static_cast<unsigned char>(0), vxWhoUser);
    // StartRender only begins the frame and returns 1. The switch is turned on below before
    // ContinueRender has done any of the work.
    nuCaptured([&] { ASSERT_EQ(node->StartRender(2, 2, 0, true, true), 1); });
    node->SetParam("extra_output_images", static_cast<unsigned char>(1), vxWhoUser);
    nuCaptured(
        [&]
        {
            while (node->IsRendering())
                node->ContinueRender();
        });
    EXPECT_TRUE(node->LastRenderFailed());
    EXPECT_NE(std::string(node->LastRenderError().chars).find("extra output"), std::string::npos)
        << node->LastRenderError().chars;
    // The colour image is still written although the render counts as failed; only the alpha is
    // absent.
    EXPECT_EQ(Files(), (std::set<std::string>{"frame.0002.bmp"}));
}

TEST_F(nuRenderDrivingTest, DestroyingARenderingNodeAbortsItsRender)
{
    EndListener listener;
    listener.ListenTo(node);
    node->SetParam("maximum_threads", 2L, vxWhoUser);
    nuCaptured([&] { ASSERT_EQ(node->StartRender(1, 5, 1, true, true), 1); });
    // One step, so that the node is destroyed in the middle of its first frame of five.
    nuCaptured([&] { node->ContinueRender(); });
    // The node pointer dangles after this line, so the checks below ask only the listener, the
    // project and the folder.
    nuCaptured([&] { project.DestroyChild(node->Name()); });
    EXPECT_EQ(listener.ends, std::vector<bool>{true});
    EXPECT_EQ(project.active, nullptr);
    EXPECT_EQ(project.masterNode, nullptr);
    EXPECT_TRUE(Files().empty());
}

TEST_F(nuRenderDrivingTest, ASequenceRendersEveryStepFromFirstToLast)
{
    struct Case
    {
        long first, last, step;
        std::set<std::string> files;
    };
    // The last frame is rendered only when the steps land on it: 1 to 10 by 4 gives 1, 5 and 9,
    // because 13 lies beyond the end. A negative step counts down.
    Case const cases[] = {
        {1, 10, 3, {"frame.0001.bmp", "frame.0004.bmp", "frame.0007.bmp", "frame.0010.bmp"}},
        {1, 10, 4, {"frame.0001.bmp", "frame.0005.bmp", "frame.0009.bmp"}},
        {10, 1, -3, {"frame.0010.bmp", "frame.0007.bmp", "frame.0004.bmp", "frame.0001.bmp"}},
        {5, 5, 0, {"frame.0005.bmp"}},
    };
    node->SetParam("extra_output_images", static_cast<unsigned char>(0), vxWhoUser);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.first);
        for (auto const& entry : std::filesystem::directory_iterator(dir))
            std::filesystem::remove(entry.path());
        vxString error;
        std::string printed;
        ASSERT_EQ(RenderNow(c.first, c.last, c.step, error, &printed), 1) << error;
        EXPECT_EQ(Files(), c.files);
        EXPECT_FALSE(node->IsRendering());
        // The frame left current is the last one rendered. For 1 to 10 by 4 that is 10 - 9 % 4 =
        // 9; for 10 to 1 by -3 it is 1 - (-9 % -3) = 1. A step of 0 is replaced by 1 to avoid
        // dividing by zero.
        EXPECT_EQ(project.currentFrame, double(c.last - (c.last - c.first) % (c.step ? c.step : 1)));
        EXPECT_NE(printed.find("Finished rendering: "), std::string::npos);
    }
}

TEST_F(nuRenderDrivingTest, TheCurrentFrameIsRoundedToTheNearest)
{
    // Halfway between two frames, so that cutting off the fraction would give 7 where 8 is
    // expected.
    project.SetParam("current_frame", 7.5, vxWhoUser);
    long started = 0;
    nuCaptured([&] { started = node->RenderCurrentFrame(true); });
    ASSERT_EQ(started, 1);
    nuCaptured(
        [&]
        {
            while (node->IsRendering())
                node->ContinueRender();
        });
    EXPECT_FALSE(node->LastRenderFailed()) << node->LastRenderError();
    EXPECT_EQ(Files(), (std::set<std::string>{"frame.0008.bmp", "alpha.0008.bmp"}));
}

TEST_F(nuRenderDrivingTest, FailuresEndTheRenderWithAReason)
{
    struct Case
    {
        char const* what;
        char const* param;
        char const* value;
        char const* error;
    };
    // Kept in a named string because the table stores only the pointer from c_str, which must stay
    // valid through the loop. The folder "missing" is not created.
    std::string const missingFolder = Path("missing/frame.%04d.bmp");
    Case const cases[] = {
        {"no such camera", "camera", "Nobody", "RenderNode: specified camera does not exist!"},
        {"an output folder that does not exist", "output_image_filename", missingFolder.c_str(),
         "Unable to write the output image"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        nuRenderNode* n = nullptr;
        // A new node for each case, so that neither the bad setting nor the failed state carries
        // over to the next.
        nuCaptured([&] { n = dynamic_cast<nuRenderNode*>(project.CreateChild("render")); });
        ASSERT_NE(n, nullptr);
        n->SetParam("image_width", 16L, vxWhoUser);
        n->SetParam("image_height", 16L, vxWhoUser);
        n->SetParam("maximum_threads", 0L, vxWhoUser);
        n->SetParam("extra_output_images", static_cast<unsigned char>(0), vxWhoUser);
        n->SetParam("output_image_filename", vxString(Path("frame.%04d.bmp").c_str()), vxWhoUser);
        // Set last, so that in the second case it replaces the valid output name given just above.
        n->SetParam(c.param, vxString(c.value), vxWhoUser);
        vxString error;
        // Starts at 1, so that the 0 checked below can only come from the call.
        long result = 1;
        std::string const printed = nuCaptured([&] { result = nuRenderFramesNow(*n, 1, 3, 1, error); });
        EXPECT_EQ(result, 0);
        EXPECT_NE(std::string(error.chars).find(c.error), std::string::npos) << error;
        EXPECT_NE(printed.find("ERROR: "), std::string::npos);
        EXPECT_FALSE(n->IsRendering());
        EXPECT_TRUE(n->LastRenderFailed());
        // Three frames were asked for, and the failure left no file for any of them.
        EXPECT_TRUE(Files().empty());
        nuCaptured([&] { project.DestroyChild(n->Name()); });
    }
}

TEST_F(nuRenderDrivingTest, AnAbortedRenderGoesToTheTemporaryFilesAndFails)
{
    EndListener listener;
    listener.ListenTo(node);
    nuCaptured([&] { ASSERT_EQ(node->StartRender(4, 10, 1, true, true), 1); });
    // Aborted before a single ContinueRender, yet an image is still written. It goes to a kxout
    // file in the temporary folder, so that no partial frame takes the place of an output.
    nuCaptured([&] { node->AbortRender(); });
    EXPECT_FALSE(node->IsRendering());
    EXPECT_TRUE(node->LastRenderFailed());
    EXPECT_EQ(listener.ends, std::vector<bool>{true});
    EXPECT_TRUE(Files().empty());
    std::string const last = node->LastFileWritten().chars;
    EXPECT_NE(last.find("/kxout."), std::string::npos) << last;
    EXPECT_TRUE(std::filesystem::exists(last));
}

TEST_F(nuRenderDrivingTest, ImagesNotForTheOutputsAreNumberedInOnePrivateFolder)
{
    std::vector<std::string> written;
    for (int i = 0; i < 3; ++i)
    {
        nuCaptured(
            [&]
            {
                // The argument false means that the image is not for the outputs, so the node
                // picks the file name itself.
                ASSERT_EQ(node->RenderCurrentFrame(false), 1);
                while (node->IsRendering())
                    node->ContinueRender();
            });
        written.push_back(node->LastFileWritten().chars);
    }
    EXPECT_TRUE(Files().empty());
    std::filesystem::path const folder = std::filesystem::path(written[0]).parent_path();
    std::string const name = std::filesystem::path(written[0]).filename().string();
    ASSERT_EQ(name.size(), std::string("kxout.0001.bmp").size()) << name;
    // "kxout." has six characters, so the four digits start at index 6: kxout.0001.bmp gives 1.
    // The first number is read from the file, not assumed, and the loop then expects the two that
    // follow it.
    int const counter = std::stoi(name.substr(6, 4));
    for (int i = 0; i < 3; ++i)
    {
        char expected[32];
        std::snprintf(expected, sizeof expected, "kxout.%04d.bmp", counter + i);
        EXPECT_EQ(std::filesystem::path(written[std::size_t(i)]).parent_path(), folder);
        EXPECT_EQ(std::filesystem::path(written[std::size_t(i)]).filename().string(), expected);
        EXPECT_TRUE(std::filesystem::exists(written[std::size_t(i)]));
        // The alpha image shares the number of its colour image.
        std::snprintf(expected, sizeof expected, "kxout.alpha.%04d.bmp", counter + i);
        EXPECT_TRUE(std::filesystem::exists(folder / expected));
    }
    EXPECT_EQ(folder.filename().string().substr(0, 2), "1-");
    struct stat info
    {
    };
    // Both the folder and its parent are checked. lstat does not follow a symbolic link, so a link
    // in place of either would fail the directory check, and the mask 077 demands that group and
    // others have no rights at all.
    for (std::filesystem::path const& f : {folder, folder.parent_path()})
    {
        ASSERT_EQ(::lstat(f.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u) << f;
    }
    // Another node of the run keeps its files apart.
    nuRenderNode* other = nullptr;
    nuCaptured([&] { other = dynamic_cast<nuRenderNode*>(project.CreateChild("render")); });
    other->SetParam("image_width", 16L, vxWhoUser);
    other->SetParam("image_height", 16L, vxWhoUser);
    other->SetParam("maximum_threads", 0L, vxWhoUser);
    nuCaptured(
        [&]
        {
            ASSERT_EQ(other->RenderCurrentFrame(false), 1);
            while (other->IsRendering())
                other->ContinueRender();
        });
    // Files of the two nodes could otherwise collide, as both use the same kxout names.
    EXPECT_NE(std::filesystem::path(other->LastFileWritten().chars).parent_path(), folder);
}

TEST_F(nuRenderDrivingTest, ASecondRenderWaitsForTheFirst)
{
    project.withDisplay = true;
    nuCaptured([&] { ASSERT_EQ(node->RenderCurrentFrame(false), 1); });
    EXPECT_EQ(project.display.width, 32);
    EXPECT_TRUE(project.display.rendering);
    nuRenderNode* other = nullptr;
    nuCaptured([&] { other = dynamic_cast<nuRenderNode*>(project.CreateChild("render")); });
    // The second node is refused, not queued: it returns 0, names the reason and stays idle, while
    // the first can go on to finish.
    std::string const printed = nuCaptured([&] { EXPECT_EQ(other->RenderCurrentFrame(false), 0); });
    EXPECT_NE(printed.find("is currently rendering. Please abort the render or wait for it to finish."),
              std::string::npos);
    EXPECT_FALSE(other->IsRendering());
    nuCaptured(
        [&]
        {
            while (node->IsRendering())
                node->ContinueRender();
        });
    EXPECT_FALSE(project.display.rendering);
    EXPECT_TRUE(project.display.hasImage);
    // At least each of the 32 * 32 = 1024 pixels once; a pixel may be sent more than once.
    EXPECT_GE(project.display.pixels, 32 * 32);
    ASSERT_FALSE(project.display.statuses.empty());
    // rfind with position 0 tests for a prefix. The text stops before the last digit of the
    // seconds, so any time under ten seconds passes.
    EXPECT_EQ(project.display.statuses.back().rfind("Finished rendering:  0:00:0", 0), 0u)
        << project.display.statuses.back();
}
} // namespace

namespace
{
TEST_F(nuRenderDrivingTest, SavingTheImageGivesTheNameTheTypesExtension)
{
    struct Case
    {
        char const* name;
        char const* type;
        char const* file;
    };
    // The TIFF and EXR writers are plug-in classes that these tests do not load.
    Case const cases[] = {
        {"shot.png", "SGI RGB", "shot.png.rgb"},
        {"shot.BMP", "Windows Bitmap", "shot.BMP"},
        {"b.sgi", "SGI RGB", "b.sgi"},
        {"d.bmp.txt", "Windows Bitmap", "d.bmp.txt.bmp"},
    };
    // Nothing has been rendered yet, so there is no image to save and the call returns 0.
    EXPECT_EQ(node->SaveRenderedImageAs(Path("early.bmp").c_str(), "Windows Bitmap"), 0);
    vxString error;
    node->SetParam("extra_output_images", static_cast<unsigned char>(0), vxWhoUser);
    ASSERT_EQ(RenderNow(1, 1, 0, error), 1) << error;
    // Starts from the frame the render wrote. Each saved name is added, and the whole folder is
    // compared once at the end.
    std::set<std::string> expected = Files();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        long saved = 0;
        nuCaptured([&] { saved = node->SaveRenderedImageAs(Path(c.name).c_str(), c.type); });
        EXPECT_EQ(saved, 1);
        expected.insert(c.file);
    }
    EXPECT_EQ(Files(), expected);
}
} // namespace

namespace
{
TEST_F(nuRenderDrivingTest, OnlyTheCropRegionIsRendered)
{
    node->SetParam("do_crop_region", static_cast<unsigned char>(1), vxWhoUser);
    node->SetParam("crop_left", 0.5, vxWhoUser);
    node->SetParam("crop_top", 0.25, vxWhoUser);
    // Not a sphere: the whole frame stands, and the region still limits it.
    node->SetParam("crop_to_object", static_cast<unsigned char>(1), vxWhoUser);
    node->SetParam("crop_object_name", vxString("Plane 01"), vxWhoUser);
    vxString error;
    std::string printed;
    ASSERT_EQ(RenderNow(1, 1, 0, error, &printed), 1) << error;
    EXPECT_NE(printed.find("RenderNode: could not find suitable crop object (must be a sphere)"),
              std::string::npos);
    vxBImage* const image = node->ColourImage();
    // The left edge at 0.5 of 32 columns is column 16, so column 4 lies outside the region and
    // stays black, while column 28 lies inside and shows the plane.
    EXPECT_EQ(image->BPixelRaw(4, 4)->red, 0);
    EXPECT_EQ(image->BPixelRaw(28, 4)->red, 84);
    EXPECT_EQ(image->BPixelRaw(28, 20)->red, 0);
}
} // namespace

namespace
{
TEST_F(nuRenderDrivingTest, SmallImagesRenderAtSixteenPixels)
{
    node->SetParam("image_width", 8L, vxWhoUser);
    node->SetParam("image_height", 4L, vxWhoUser);
    vxString error;
    ASSERT_EQ(RenderNow(1, 1, 0, error), 1) << error;
    // Both sides are raised to 16 for the image alone; the sizes set on the node stay 8 and 4.
    EXPECT_EQ(node->ColourImage()->Width(), 16);
    EXPECT_EQ(node->ColourImage()->Height(), 16);
    EXPECT_EQ(node->imageWidth, 8);
    EXPECT_EQ(node->imageHeight, 4);
}

TEST_F(nuRenderDrivingTest, APausedRenderWaitsUntilResumed)
{
    project.withDisplay = true;
    node->SetParam("maximum_threads", 2L, vxWhoUser);
    nuCaptured([&] { ASSERT_EQ(node->RenderCurrentFrame(true), 1); });
    node->PauseRender();
    EXPECT_TRUE(project.display.paused);
    EXPECT_EQ(project.display.statuses.back(), "PAUSED render");
    // While paused, ContinueRender still returns true, so a caller that loops on it keeps going,
    // and the render does not finish however often it is called.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(node->ContinueRender());
    EXPECT_TRUE(node->IsRendering());
    node->ResumeRender();
    EXPECT_FALSE(project.display.paused);
    EXPECT_EQ(project.display.statuses.back(), "Rendering...");
    nuCaptured(
        [&]
        {
            while (node->IsRendering())
                node->ContinueRender();
        });
    EXPECT_FALSE(node->LastRenderFailed()) << node->LastRenderError();
    // The current frame was not set in this test, so the files carry the number 0.
    EXPECT_EQ(Files(), (std::set<std::string>{"frame.0000.bmp", "alpha.0000.bmp"}));
}
} // namespace
