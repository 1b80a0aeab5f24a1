/*
 * Exercises animation calls, frame-numbered file names and motion file import on a parameter node.
 * The fixture gives each test a node, captured output and a scratch directory, and Motion writes
 * the input files there. InstallUndo points the global undo hooks at UndoProbe, which stores the
 * records it receives for later checks. TearDown must clear the hooks and the probe, because both
 * outlive a single test.
 */
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxUndo.h"
#include "vxlib/tests/vxParamTestSupport.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The test node with a file name besides its node link.
class AnimNode : public vxTestNode
{
public:
    // Registers the member under the name that the tests look up, with a default that contains no
    // frame pattern.
    AnimNode() { Param(texture, "texture", vxString("tex.tif")); }

    long Index(char const* name) const { return vxParamIndex(*this, name); }

    vxFileForRead texture;
};

vxBase* CreateAnimNode()
{
    return new AnimNode;
}
void DestroyAnimNode(vxBase* node)
{
    delete node;
}

// The registry is shared by the whole executable, so the class is added once.
bool RegisterAnimNode()
{
    // The initializer of a function-local static runs once, so later calls return the stored
    // result without adding the class again.
    static bool const added =
        vxClasses.AddClass("test", "param_file_anim_node", &CreateAnimNode, &DestroyAnimNode) > 0;
    return added;
}

// The application's undo side in miniature: one current token and the generic records it saw.
struct UndoProbe
{
    // Static state lets ordinary functions act as the hooks, since they receive no pointer to a
    // test object.
    static vxUndoToken current;
    static std::vector<vxUndoOperation> operations;
    static std::vector<std::vector<long>> indices;
    static std::vector<vxBase*> nodes;

    static vxUndoToken Current() { return current; }
    static void Generic(vxUndoOperationData& data)
    {
        // The reference form of dynamic_cast throws on a record of another type, so an unexpected
        // kind of undo data fails the test.
        auto& record = dynamic_cast<vxReadParamFileDeleteParamAnimUndoData&>(data);
        operations.push_back(record.GetOperation());
        indices.push_back(record.ParamIndices());
        nodes.push_back(record.Node());
    }
};
vxUndoToken UndoProbe::current;
std::vector<vxUndoOperation> UndoProbe::operations;
std::vector<std::vector<long>> UndoProbe::indices;
std::vector<vxBase*> UndoProbe::nodes;

class ParamFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Naming the directory after the running test keeps tests from reading each other's motion
        // files.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("vxParamFile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // The fixture's node is destroyed after TearDown, so by then no hook is left for it to
        // call.
        vxUndoGeneric = nullptr;
        vxUndoCopyCurrentUndoToken = nullptr;
        UndoProbe::current = vxUndoToken();
        UndoProbe::operations.clear();
        UndoProbe::indices.clear();
        UndoProbe::nodes.clear();
        std::filesystem::remove_all(dir);
    }
    std::string Printed() { return printed.Text(); }
    std::string Motion(std::string const& contents)
    {
        std::string const path = (dir / "motion.txt").string();
        // Binary mode keeps line endings and byte counts exactly as given. The temporary stream
        // closes at the end of this statement, so the file is complete before its path is
        // returned. Each call overwrites the same file, so an earlier path then refers to the new
        // contents and must be read first.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // The token carries the operation in progress, which decides whether a call on the node
    // records anything.
    void InstallUndo(vxUndoOperation op)
    {
        UndoProbe::current = vxUndoToken(op);
        vxUndoCopyCurrentUndoToken = &UndoProbe::Current;
        vxUndoGeneric = &UndoProbe::Generic;
    }

    std::filesystem::path dir;
    vxCapturedStdout printed;
    AnimNode node;
};
} // namespace

// Setting, removing and baking keys all answer 0 and leave the value and the change list
// untouched. DeleteParamAnim answers 1 even though there is no animation to delete.
TEST_F(ParamFile, KeyOperationsMakeNoKeys)
{
    long const scale = node.Index("scale");
    EXPECT_EQ(node.SetParamKey(scale, 3.0, 0), 0);
    EXPECT_EQ(node.RemoveParamKey(scale, 3.0, 0), 0);
    EXPECT_EQ(node.BakeAnimation(0, 10, true), 0);
    EXPECT_EQ(node.IsParamAnimated(scale), 0);
    EXPECT_EQ(node.IsParamKeyedAtFrame(scale, 3.0, 0.5), 0);
    EXPECT_EQ(node.ParamAnim(scale), nullptr);
    EXPECT_EQ(node.DeleteParamAnim(scale), 1);
    EXPECT_EQ(node.ParamAnim(scale), nullptr);
    EXPECT_EQ(node.scale, 0.5);
    EXPECT_TRUE(node.changes.empty());
}

TEST_F(ParamFile, DeleteParamAnimRecordsUndoOnlyUnderItsOperation)
{
    long const scale = node.Index("scale");
    node.DeleteParamAnim(scale); // no hooks installed
    // With the hooks in place but a different operation current, the deletion must stay
    // unrecorded. Only a matching token produces a record.
    InstallUndo(vxUndoReadParamFile);
    node.DeleteParamAnim(scale);
    EXPECT_TRUE(UndoProbe::operations.empty());
    InstallUndo(vxUndoDeleteParamAnim);
    node.DeleteParamAnim(scale);
    ASSERT_EQ(UndoProbe::operations.size(), 1u);
    EXPECT_EQ(UndoProbe::operations[0], vxUndoDeleteParamAnim);
    EXPECT_EQ(UndoProbe::nodes[0], &node);
    EXPECT_EQ(UndoProbe::indices[0], std::vector<long>{scale});
}

TEST_F(ParamFile, FramedFileNamesFollowTheFrame)
{
    long const texture = node.Index("texture");
    struct
    {
        char const* param;
        char const* text;
        long answer;
    } const cases[] = {
        {"texture", "tex.%03d.tif", 1},
        {"texture", "tex.tif", 0},
        {"input_node", "", 0},
        {"input_node", "tex.%03d.tif", 0}, // a node link never follows the frame
        {"scale", "0.5", 0},
    };
    for (auto const& c : cases)
    {
        long const index = node.Index(c.param);
        node.SetParamFromString(index, c.text, vxWhoUser);
        // The answer depends on the text and not on the frame, so fractional, negative and very
        // large frames must all give the same result.
        for (double frame : {0.0, 7.9, -3.0, 1e30})
        {
            // Setting the text may itself log a change, so the list is emptied to count only what
            // the update reports: one system change when the name has a frame pattern, none
            // otherwise.
            node.changes.clear();
            EXPECT_EQ(node.UpdateParamFromAnim(index, frame), c.answer) << c.text << " at " << frame;
            EXPECT_EQ(node.changes.size(), static_cast<size_t>(c.answer));
            if (c.answer)
            {
                EXPECT_EQ(node.changes[0], std::make_pair(texture, vxWhoSystem));
            }
        }
    }
}

TEST_F(ParamFile, UpdateAllFromAnimCountsTheSubtree)
{
    // CreateObject finds the class by name, so registration has to come first.
    ASSERT_TRUE(RegisterAnimNode());
    vxBase* root = vxClasses.CreateObject("param_file_anim_node", nullptr, 0);
    ASSERT_NE(root, nullptr);
    vxBase* a = root->CreateChild("param_file_anim_node");
    vxBase* b = a->CreateChild("param_file_anim_node");
    vxBase* c = root->CreateChild("param_file_anim_node");
    ASSERT_TRUE(a && b && c);
    root->SetParamFromString("texture", "r.%d.tif", vxWhoUser);
    b->SetParamFromString("texture", "b.%02d.tif", vxWhoUser);
    c->SetParamFromString("texture", "c.tif", vxWhoUser);
    // The root and b have frame patterns, while a keeps the default name and c has a plain one.
    // That gives 2 from the root, and 1 from a, whose subtree holds only itself and b.
    EXPECT_EQ(root->UpdateAllFromAnim(4.0), 2);
    EXPECT_EQ(a->UpdateAllFromAnim(4.0), 1);
    EXPECT_EQ(vxClasses.DestroyObject(root), 1);
}

// Blank lines and the three comment styles are skipped, then the first key line decides: in "0
// 1.5" the frame is dropped and 1.5 is set. The later line for frame 1 has no effect.
TEST_F(ParamFile, MotionFileSetsTheValueOfItsFirstKeyLine)
{
    std::string const path = Motion("# frame value\n"
                                    "; also a comment\n"
                                    "   \n"
                                    "// and this\n"
                                    "0 1.5\n"
                                    "1 2.5\n");
    EXPECT_EQ(node.ReadParamFile(node.Index("scale"), path.c_str()), 1);
    EXPECT_EQ(node.scale, 1.5);
    std::string const printed = Printed();
    EXPECT_EQ(printed,
              "ReadParamFile: Set parameter \"scale\" from motion file; no key frames were imported\n");
    EXPECT_EQ(printed.find("Successfully imported"), std::string::npos);
}

// The leading 5 is the frame and the final 4 is ignored. The label shows the text handed to the
// parameter: the three value tokens, each followed by a space.
TEST_F(ParamFile, MotionFileValueIsTokensTwoToFour)
{
    std::string const path = Motion("5 1 2 3 4\n");
    EXPECT_EQ(node.ReadParamFile(node.Index("offset"), path.c_str()), 1);
    EXPECT_EQ(node.offset, vxVector(1, 2, 3));
    EXPECT_EQ(node.ReadParamFile(node.Index("label"), path.c_str()), 1);
    EXPECT_EQ(node.label, "1 2 3 ");
}

TEST_F(ParamFile, MotionFileRefusals)
{
    long const scale = node.Index("scale");
    std::string const missing = (dir / "missing.txt").string();
    EXPECT_EQ(node.ReadParamFile(scale, missing.c_str()), 0);
    EXPECT_EQ(node.ReadParamFile(scale, Motion("# only\n\n;comments\n").c_str()), 0);
    // The first key line has a frame but no value, so an empty text reaches the parameter and is
    // refused. The reader does not move on to the valid line after it.
    EXPECT_EQ(node.ReadParamFile(scale, Motion("12\n0 3\n").c_str()), 0);
    EXPECT_EQ(node.ReadParamFile(scale, Motion("0 abc\n").c_str()), 0);
    // None of the four refusals may disturb the default value.
    EXPECT_EQ(node.scale, 0.5);
    // The messages appear in call order. A value that cannot be parsed gives two lines, one from
    // the parameter with the offending text and one from the reader.
    EXPECT_EQ(Printed(), "ERROR: ReadParamFile: Cannot open file: \"" + missing +
                             "\"\n"
                             "Warning: ReadParamFile: No valid key frames were found in motion file\n"
                             "ERROR: : Expected 1x real for parameter scale\n"
                             "Warning: ReadParamFile: Bad formatting in motion file\n"
                             "ERROR: abc : Expected 1x real for parameter scale\n"
                             "Warning: ReadParamFile: Bad formatting in motion file\n");
}

TEST_F(ParamFile, LongLinesAreReadInBoundedPieces)
{
    long const label = node.Index("label");
    // Blank pieces of a long line are skipped; a long token is carried whole.
    std::string const token(1000, 'a');
    // The 5000 spaces arrive as several pieces, each of them blank, so the search continues to the
    // real key line.
    std::string const path = Motion(std::string(5000, ' ') + "\n0 " + token + "\n");
    EXPECT_EQ(node.ReadParamFile(label, path.c_str()), 1);
    EXPECT_EQ(node.label, (token + " ").c_str());
    // A line past 1023 bytes is cut; its first piece alone is the key line.
    std::string const split = Motion("0 " + std::string(1021, 'b') + "c 7\n");
    EXPECT_EQ(node.ReadParamFile(label, split.c_str()), 1);
    EXPECT_EQ(node.label, (std::string(1021, 'b') + " ").c_str());
}

TEST_F(ParamFile, ReadParamFileRecordsUndoUnderItsOperation)
{
    long const scale = node.Index("scale");
    std::string const path = Motion("0 2\n");
    InstallUndo(vxUndoReadParamFile);
    EXPECT_EQ(node.ReadParamFile(scale, path.c_str()), 1);
    // One import gives one record, holding the node and the index of the parameter that was set.
    ASSERT_EQ(UndoProbe::operations.size(), 1u);
    EXPECT_EQ(UndoProbe::operations[0], vxUndoReadParamFile);
    EXPECT_EQ(UndoProbe::nodes[0], &node);
    EXPECT_EQ(UndoProbe::indices[0], std::vector<long>{scale});
    // A file that cannot be opened is refused before anything is recorded.
    EXPECT_EQ(node.ReadParamFile(scale, (dir / "missing.txt").string().c_str()), 0);
    EXPECT_EQ(UndoProbe::operations.size(), 1u);
}
