/*
 * Drives a Notifier node inside a small node tree and checks both the text it appends to a log and
 * the value it hands on. The fixture links value shaders to it by name and points the root at a
 * scratch project folder. Tests then change parameters through Set, evaluate the node with a
 * render state and read the log back from disk. The log grows throughout a test, so expected texts
 * and line counts include what earlier evaluations wrote.
 */
#include "src/plugins/kxstd/heightfield/Notifier.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/tests/vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Answers fixed values as a function node would.
class kxValueShader : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 1; }
    long Shade(vxRenderState&) override { return 1; }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return false; }
    float FloatValue(vxRenderState&) override { return scalar; }
    vxFCol FColValue(vxRenderState&) override { return colour; }
    vxVector VectorValue(vxRenderState&) override { return vector; }

    // Not zero, so a linked trigger fires unless a test changes it.
    float scalar = 1.0f;
    vxFCol colour{0.5f, 0.25f, 1.0f};
    vxVector vector{1.0, -2.5, 2000000.0};
};

// A file that cannot be opened gives an empty string, so a log that was never written compares
// equal to "".
std::string ReadText(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned char const kOn = 1;
unsigned char const kOff = 0;

class NotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The slash at the end matters: the tests append file names straight to project.
        project = dir.Path("project") + "/";
        std::filesystem::create_directories(project);
        vxString folder(project.c_str());
        root.SetAbsoluteContentFilePath(folder);
        kxPlaceNode(root, notifier, "probe");
        kxPlaceNode(root, trigger, "trigger");
        kxPlaceNode(root, colour, "colour");
        // Placed in the tree but linked to nothing here; the trigger test links it when it needs a
        // value to pass through.
        kxPlaceNode(root, input, "input");
        kxLink(notifier, "trigger_input", "trigger");
        kxLink(notifier, "colour_input", "colour");
        Set("write_message_to_file", kOn);
        Set("message_to_write", vxString("$NAME: $COL# $SCAL"));
        // By default the node notifies only in full renders, so any other context would leave the
        // log empty.
        render.context = vxRenderContext::FinalRender;
        state.render = &render;
    }

    template <class T> void Set(char const* name, T const& value)
    {
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // carries on.
        ASSERT_EQ(notifier.SetParam(name, value, vxWhoUser), 1) << name;
    }

    std::string Log() { return ReadText(project + "Notifier Log.txt"); }
    std::size_t Lines()
    {
        std::string const log = Log();
        // Counts messages only while the template has no $NEWL, since each line end counts as one.
        return std::size_t(std::count(log.begin(), log.end(), '\n'));
    }

    ScratchDir dir;
    std::string project;
    // Declared before the nodes, so it is destroyed after them.
    vxBase root;
    Notifier notifier;
    kxValueShader trigger, colour, input;
    vxRender render;
    vxRenderState state{nullptr};
};

TEST_F(NotifierTest, TheTemplateExampleIsAppendedToTheLogInTheProjectFolder)
{
    // Each of the three kinds of evaluation notifies by itself, so the log ends up with three
    // equal lines.
    notifier.FloatValue(state);
    EXPECT_EQ(Log(), "probe: rgb= 0.5, 0.25, 1 ???\n");
    notifier.FColValue(state);
    notifier.VectorValue(state);
    EXPECT_EQ(Log(),
              "probe: rgb= 0.5, 0.25, 1 ???\nprobe: rgb= 0.5, 0.25, 1 ???\nprobe: rgb= 0.5, 0.25, 1 ???\n");

    vxFCol const c(0.5f, 0.25f, 1.0f);
    EXPECT_EQ(std::string(notifier
                              .FormatMessage("$NAME: $COL# $SCAL$NEWL", true, c, false, 0.0f, false,
                                             vxVector(0.0, 0.0, 0.0))
                              .chars),
              "probe: rgb= 0.5, 0.25, 1 ???\n");
}

TEST_F(NotifierTest, LinesFromManyThreadsStayWhole)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                // Every thread has its own state; the notifier, its inputs and the render are
                // shared.
                vxRenderState mine(&render);
                for (int k = 0; k < 50; ++k)
                    notifier.FloatValue(mine);
            });
    // All writers must be finished before the log is read.
    for (std::thread& t : threads)
        t.join();
    std::string expected;
    // 4 threads times 50 evaluations make 200 lines. They are all alike, so thread order does not
    // matter, but a lost or torn line changes the text.
    for (int k = 0; k < 200; ++k)
        expected += "probe: rgb= 0.5, 0.25, 1 ???\n";
    EXPECT_EQ(Log(), expected);
}

TEST_F(NotifierTest, TokensAreReplacedByValuesOrQuestionMarks)
{
    vxFCol const c(0.5f, 0.25f, 1.0f);
    vxVector const v(1.0, -2.5, 2000000.0);
    struct Case
    {
        char const* text;
        // Stands for the colour, the scalar and the vector alike.
        bool present;
        char const* expected;
    };
    Case const cases[] = {
        {"$COL#|$COLR $COLG $COLB", true, "rgb= 0.5, 0.25, 1|r=0.5 g=0.25 b=1"},
        {"$COL#|$COLR $COLG $COLB", false, "rgb = ???|r=??? g=??? b=???"},
        {"$SCAL $SCAL", true, "-0.001 -0.001"},
        {"$SCAL", false, "???"},
        {"$VEC# $VECX $VECY $VECZ", true, "xyz= 1, -2.5, 2e+06 x=1 y=-2.5 z=2e+06"},
        {"$VEC# $VECX", false, "xyz= ??? x=???"},
        {"a$NEWLb", true, "a\nb"},
        {"no tokens", false, "no tokens"},
        {"", true, ""},
    };
    for (Case const& k : cases)
        EXPECT_EQ(
            std::string(notifier.FormatMessage(k.text, k.present, c, k.present, -0.001f, k.present, v).chars),
            k.expected)
            << k.text;

    // A name holding the token is put in once, not expanded again.
    notifier.SetName("a$NAMEb");
    EXPECT_EQ(std::string(notifier.FormatMessage("<$NAME>", false, c, false, 0.0f, false, v).chars),
              "<a$NAMEb>");
}

TEST_F(NotifierTest, NumbersHaveSixSignificantDigits)
{
    struct Case
    {
        float value;
        char const* text;
    };
    // The boundaries are those of printf's %g: 123456 fits in six digits and stays plain while
    // 2000000 needs seven and becomes 2e+06; 0.0001 is still plain and 1e-5 is not.
    Case const cases[] = {
        {0.5f, "0.5"},       {2000000.0f, "2e+06"}, {123456.0f, "123456"},    {1e-5f, "1e-05"},
        {0.0001f, "0.0001"}, {-0.25f, "-0.25"},     {1.0f / 3.0f, "0.333333"}};
    for (Case const& c : cases)
        EXPECT_EQ(Notifier::FloatToText(c.value), c.text);
}

TEST_F(NotifierTest, OnlyANonZeroTriggerNotifies)
{
    kxLink(notifier, "input_node", "input");
    input.scalar = 7.0f;
    struct Case
    {
        float trigger;
        bool notifies;
    };
    // Negative zero equals zero and stays silent. NaN compares unequal to zero, so it notifies,
    // and so does a small negative value.
    Case const cases[] = {
        {0.0f, false}, {-0.0f, false}, {-0.001f, true}, {std::numeric_limits<float>::quiet_NaN(), true}};
    std::size_t lines = 0;
    for (Case const& c : cases)
    {
        trigger.scalar = c.trigger;
        // The result comes from input_node, whether or not the trigger fires.
        EXPECT_EQ(notifier.FloatValue(state), 7.0f);
        lines += c.notifies ? 1 : 0;
        EXPECT_EQ(Lines(), lines) << c.trigger;
    }
    // The trigger still holds the NaN of the last case, so this call adds a line too.
    EXPECT_EQ(notifier.FColValue(state).g, 0.25f);
    ++lines;

    // Without a trigger nothing is told; the value still passes.
    Set("trigger_input", vxString(""));
    EXPECT_EQ(notifier.FloatValue(state), 7.0f);
    EXPECT_EQ(Lines(), lines);
}

TEST_F(NotifierTest, PreviewsAndDisabledNodesStayQuiet)
{
    Set("input_node", vxString(""));
    // The state points at this render, so the change reaches it at once.
    render.context = vxRenderContext::Preview;
    EXPECT_EQ(notifier.FloatValue(state), 0.0f);
    EXPECT_EQ(Log(), "");
    // With the restriction lifted, the same preview context writes the first line.
    Set("only_notify_during_full_renders", kOff);
    EXPECT_EQ(notifier.FColValue(state).b, 0.0f);
    EXPECT_EQ(Log(), "probe: rgb= 0.5, 0.25, 1 ???\n");
    Set("enable", kOff);
    EXPECT_EQ(notifier.VectorValue(state).x, 0.0);
    EXPECT_EQ(Log(), "probe: rgb= 0.5, 0.25, 1 ???\n");
}

TEST_F(NotifierTest, ALogOutsideTheProjectFolderIsRefusedOnce)
{
    std::string const outside = dir.Path("outside.txt");
    // The known content lets the last check of this file show that no case wrote to it.
    WriteBytes(outside, {'k', 'e', 'e', 'p', '\n'});
    std::filesystem::create_directories(project + "sub");
    std::filesystem::create_symlink(outside, project + "link.txt");
    // Makes up/outside.txt reach the outer file without any ".." in the path.
    std::filesystem::create_directory_symlink(dir.Path(""), project + "up");
    struct Case
    {
        std::string file;
        bool refused;
        std::string written;
    };
    Case const cases[] = {
        {"../outside.txt", true, ""},
        {outside, true, ""},
        {project + "../outside.txt", true, ""},
        {"up/outside.txt", true, ""},
        // A link to a file outside is neither followed nor told about; the file stays as it was.
        {"link.txt", false, ""},
        {"sub/../inner.txt", false, project + "inner.txt"},
        {project + "sub/log.txt", false, project + "sub/log.txt"},
    };
    for (Case const& c : cases)
    {
        MessageCapture messages;
        // Setting the path again lets a refusal be reported anew, so each refused case expects its
        // own error.
        Set("file", vxString(c.file.c_str()));
        notifier.FloatValue(state);
        // The second evaluation shows that a refusal is reported once only, while an accepted file
        // gets both lines.
        notifier.FloatValue(state);
        ASSERT_EQ(messages.errors().size(), c.refused ? 1u : 0u) << c.file;
        if (c.refused)
        {
            EXPECT_NE(messages.Last().find("Choose a file inside the project's folder"), std::string::npos);
        }
        if (!c.written.empty())
        {
            EXPECT_EQ(ReadText(c.written), "probe: rgb= 0.5, 0.25, 1 ???\nprobe: rgb= 0.5, 0.25, 1 ???\n")
                << c.file;
        }
    }
    EXPECT_EQ(ReadText(outside), "keep\n");

    // A project that was never saved has no folder to hold a log.
    MessageCapture messages;
    vxString none("");
    root.SetAbsoluteContentFilePath(none);
    Set("file", vxString("Notifier Log.txt"));
    notifier.FloatValue(state);
    ASSERT_EQ(messages.errors().size(), 1u);
    EXPECT_NE(messages.Last().find("save it first"), std::string::npos);

    // An empty path writes nothing and says nothing.
    Set("file", vxString(""));
    notifier.FloatValue(state);
    // Still the one error from the unsaved project, as the same capture is counted.
    EXPECT_EQ(messages.errors().size(), 1u);
}
} // namespace
