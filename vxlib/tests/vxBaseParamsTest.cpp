/*
 * Checks the parameter table of vxBase: how entries are declared and found, and what a SetParam
 * call does besides storing the value. A successful call stores, runs an undo hook if the value
 * counts as changed and no undo token is current, and notifies unless the entry is one that stays
 * quiet. The undo hooks are global, so the fixture replaces them with recorders before each test
 * and sets them to null afterwards. The tests then compare the stored value, the recorded hook
 * calls and the node's own list of changes.
 */
#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxUndo.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// One call of an undo hook. The component is -1 for hooks that don't pass one, which keeps them
// apart from the vector hooks, where 0 is a real answer.
struct UndoCall
{
    std::string hook;
    vxBase* node;
    long index;
    long component;
    vxBase* who;
};

// The hooks are lambdas without captures, so they can't reach the fixture and share their results
// through these variables instead.
std::vector<UndoCall> undoCalls;
vxUndoToken currentToken;
std::string oldText;

void InstallUndoHooks()
{
    // Lets a test choose the token SetParam sees. With the default token from SetUp the other
    // hooks run.
    vxUndoCopyCurrentUndoToken = [] { return currentToken; };
    vxUndoNodeParamInt = [](vxBase* n, long i, long const&, vxBase* w) {
        undoCalls.push_back({"int", n, i, -1, w});
    };
    vxUndoNodeParamDouble = [](vxBase* n, long i, double const&, vxBase* w) {
        undoCalls.push_back({"double", n, i, -1, w});
    };
    vxUndoNodeParamVector = [](vxBase* n, long i, vxVector const&, long const& c, vxBase* w) {
        undoCalls.push_back({"vector", n, i, c, w});
    };
    vxUndoNodeParam2Vector = [](vxBase* n, long i, vx2Vector const&, long const& c, vxBase* w) {
        undoCalls.push_back({"2vector", n, i, c, w});
    };
    vxUndoNodeParamFCol = [](vxBase* n, long i, vxFCol const&, vxBase* w) {
        undoCalls.push_back({"fcol", n, i, -1, w});
    };
    vxUndoNodeParamString = [](vxBase* n, long i, vxString const& old, vxBase* w)
    {
        // Copies the characters, so the old text can still be checked after the call has ended.
        oldText = old.chars;
        undoCalls.push_back({"string", n, i, -1, w});
    };
    vxUndoNodeParamPtr = [](vxBase* n, long i, vxPtr const&, vxBase* w) {
        undoCalls.push_back({"ptr", n, i, -1, w});
    };
    vxUndoNodeParamBool = [](vxBase* n, long i, unsigned char const&, vxBase* w) {
        undoCalls.push_back({"bool", n, i, -1, w});
    };
    vxUndoNodeParamFile = [](vxBase* n, long i, vxFile const&, vxBase* w) {
        undoCalls.push_back({"file", n, i, -1, w});
    };
}

class vxBaseParamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left in the shared variables, then installs the
        // hooks. GoogleTest builds a new fixture for each test, so node starts with its declared
        // defaults.
        undoCalls.clear();
        currentToken = vxUndoToken();
        oldText.clear();
        InstallUndoHooks();
    }
    void TearDown() override
    {
        // These pointers outlive the fixture. Left in place, they would go on recording for other
        // tests in the same program.
        vxUndoCopyCurrentUndoToken = nullptr;
        vxUndoNodeParamInt = nullptr;
        vxUndoNodeParamDouble = nullptr;
        vxUndoNodeParamVector = nullptr;
        vxUndoNodeParam2Vector = nullptr;
        vxUndoNodeParamFCol = nullptr;
        vxUndoNodeParamString = nullptr;
        vxUndoNodeParamPtr = nullptr;
        vxUndoNodeParamBool = nullptr;
        vxUndoNodeParamFile = nullptr;
    }

    vxTestNode node;
};

TEST_F(vxBaseParamsTest, DeclarationsFollowTheStandardEntries)
{
    EXPECT_EQ(node.NumParams(), 15);
    long index = -1;
    EXPECT_EQ(node.FindParam(index, "scale"), 1);
    EXPECT_EQ(index, vxTestNode::kScale);
    EXPECT_EQ(node.FindParam(index, "missing"), 0);
    // A failed search also sets the index to 0, which is the slot of the name. Callers have to
    // check the result, not the index.
    EXPECT_EQ(index, 0);
    // The first layout hint is the first entry with the empty name.
    EXPECT_EQ(node.FindParam(index, ""), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(node.count, 3);
    EXPECT_EQ(node.ParamPtr(vxTestNode::kCount), &node.count);
    // Declaring a link parameter also tells the link which node and slot it belongs to.
    EXPECT_EQ(node.input.Owner(), &node);
    EXPECT_EQ(node.input.OwnerParamIndex(), vxTestNode::kInput);
}

TEST_F(vxBaseParamsTest, SlotsOutsideTheTableAnswerNone)
{
    // Covers both sides of the table: a negative index, the first slot past the 15 declared, and
    // the values around the limit of 256. The index is streamed so that a failure names its case.
    for (long index : {-1L, 15L, 255L, 256L, 100000L})
    {
        EXPECT_EQ(node.ParamType(index), vxParamTypeNone) << index;
        EXPECT_EQ(node.ParamName(index), "") << index;
        EXPECT_EQ(node.ParamHint(index), nullptr) << index;
        EXPECT_EQ(node.ParamPtr(index), nullptr) << index;
    }
}

TEST_F(vxBaseParamsTest, LongAndDoubleEntriesWithoutAHintGetTheDefaults)
{
    EXPECT_EQ(node.ParamHint(vxTestNode::kCount), vxDefaultIntHint());
    EXPECT_EQ(node.ParamHint(vxTestNode::kScale), vxDefaultDoubleHint());
    // Only long and double entries fall back to a default hint. A vector without one answers null.
    EXPECT_EQ(node.ParamHint(vxTestNode::kOffset), nullptr);

    class Hinted : public vxBase
    {
    public:
        // The table keeps the address of the hint, as the check below shows, so the hint has to
        // live as long as the node. Here it is a member of the same object.
        Hinted() { Param(value, "value", 1L, &hint); }
        vxIntHint hint;
        long value;
    } hinted;
    EXPECT_EQ(hinted.ParamHint(6), &hinted.hint);
}

TEST_F(vxBaseParamsTest, AnIndexOutOfRangeIsReportedAndRefused)
{
    // 77 is a marker: a refused read must leave the caller's variable as it was.
    long out = 77;
    std::string const printed = vxCaptured(
        [&]
        {
            EXPECT_EQ(node.SetParam(300L, 5L, vxWhoUser), 0);
            EXPECT_EQ(node.SetParam(-1L, vxString("x"), vxWhoUser), 0);
            EXPECT_EQ(node.GetParam(15L, out, vxWhoUser), 0);
        });
    EXPECT_EQ(out, 77);
    EXPECT_NE(
        printed.find(
            "Warning: SetParam: Index 300 is out of range (15 parameters) in class: UNREGISTERED_CLASS"),
        std::string::npos);
    EXPECT_NE(printed.find("Warning: SetParam: Index -1 is out of range"), std::string::npos);
    EXPECT_NE(printed.find("Warning: GetParam: Index 15 is out of range"), std::string::npos);
    EXPECT_TRUE(node.changes.empty());
    EXPECT_TRUE(undoCalls.empty());
}

TEST_F(vxBaseParamsTest, WrongTypesAndUnknownNamesWarnAndTouchNothing)
{
    long out = 77;
    std::string const printed = vxCaptured(
        [&]
        {
            EXPECT_EQ(node.GetParam(vxTestNode::kScale, out, vxWhoUser), 0);
            // There is no conversion between number types. A long offered to a double entry is
            // refused, and scale keeps 0.5.
            EXPECT_EQ(node.SetParam(vxTestNode::kScale, 4L, vxWhoUser), 0);
            EXPECT_EQ(node.SetParam("nothing_here", 1.0, vxWhoUser), 0);
            EXPECT_EQ(node.GetParam("nothing_here", out, vxWhoUser), 0);
        });
    EXPECT_EQ(out, 77);
    EXPECT_EQ(node.scale, 0.5);
    EXPECT_EQ(printed,
              "Warning: GetParam: Wrong type for parameter: \"scale\" in class: UNREGISTERED_CLASS\n"
              "Warning: SetParam: Wrong type for parameter: \"scale\" in class: UNREGISTERED_CLASS\n"
              "Warning: SetParam: Unknown parameter: \"nothing_here\" in class: UNREGISTERED_CLASS\n"
              "Warning: GetParam: Unknown parameter: \"nothing_here\" in class: UNREGISTERED_CLASS\n");
    EXPECT_TRUE(node.changes.empty());
    EXPECT_TRUE(undoCalls.empty());
}

TEST_F(vxBaseParamsTest, EachTypeRoundTripsByIndexAndByName)
{
    EXPECT_EQ(node.SetParam("count", 12L, vxWhoUser), 1);
    EXPECT_EQ(node.SetParam("scale", 2.5, vxWhoUser), 1);
    EXPECT_EQ(node.SetParam("offset", vxVector(4.0, 5.0, 6.0), vxWhoUser), 1);
    EXPECT_EQ(node.SetParam("colour", vxFCol(0.25f, 0.5f, 0.75f), vxWhoUser), 1);
    EXPECT_EQ(node.SetParam("label", vxString("hello"), vxWhoUser), 1);
    EXPECT_EQ(node.SetParam("pointer", vxPtr(&node), vxWhoUser), 1);
    EXPECT_EQ(node.SetParam("flag", static_cast<unsigned char>(1), vxWhoUser), 1);
    EXPECT_EQ(node.SetParam("uv", vx2Vector(7.0, 8.0), vxWhoUser), 1);

    long count = 0;
    double scale = 0;
    vxVector offset;
    vxFCol colour;
    vxString label;
    vxPtr pointer;
    unsigned char flag = 0;
    vx2Vector uv;
    EXPECT_EQ(node.GetParam(vxTestNode::kCount, count, vxWhoSystem), 1);
    EXPECT_EQ(node.GetParam(vxTestNode::kScale, scale, vxWhoSystem), 1);
    EXPECT_EQ(node.GetParam("offset", offset, vxWhoSystem), 1);
    EXPECT_EQ(node.GetParam("colour", colour, vxWhoSystem), 1);
    EXPECT_EQ(node.GetParam("label", label, vxWhoSystem), 1);
    EXPECT_EQ(node.GetParam("pointer", pointer, vxWhoSystem), 1);
    EXPECT_EQ(node.GetParam("flag", flag, vxWhoSystem), 1);
    EXPECT_EQ(node.GetParam("uv", uv, vxWhoSystem), 1);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(scale, 2.5);
    EXPECT_EQ(offset, vxVector(4.0, 5.0, 6.0));
    EXPECT_EQ(colour, vxFCol(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(label, "hello");
    EXPECT_EQ(pointer.Raw(), &node);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(uv, vx2Vector(7.0, 8.0));
    // Eight writes give eight undo calls, because each value differs from its default or, for the
    // pointer, counts as changed in any case.
    EXPECT_EQ(undoCalls.size(), 8u);
}

TEST_F(vxBaseParamsTest, AnUnchangedValueSkipsUndoButStillNotifies)
{
    // 3 is the value count already has. There is nothing to undo, but listeners are told all the
    // same.
    EXPECT_EQ(node.SetParam(vxTestNode::kCount, 3L, vxWhoUser), 1);
    EXPECT_TRUE(undoCalls.empty());
    ASSERT_EQ(node.changes.size(), 1u);
    EXPECT_EQ(node.changes[0], std::make_pair(long{vxTestNode::kCount}, vxWhoUser));
}

TEST_F(vxBaseParamsTest, PointersAndFilesAlwaysCountAsChanged)
{
    // Pointers and links aren't compared with the old value, so even writing the link onto itself
    // asks for an undo step.
    node.SetParam(vxTestNode::kPointer, vxPtr(), vxWhoUser);
    node.SetParam(vxTestNode::kInput, node.input, vxWhoUser);
    ASSERT_EQ(undoCalls.size(), 2u);
    EXPECT_EQ(undoCalls[0].hook, "ptr");
    EXPECT_EQ(undoCalls[1].hook, "file");
}

TEST_F(vxBaseParamsTest, NaNCountsAsChangedEveryTime)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    node.SetParam(vxTestNode::kScale, nan, vxWhoUser);
    // NaN is unequal even to itself, so the comparison with the stored value can't find the second
    // write unchanged.
    node.SetParam(vxTestNode::kScale, nan, vxWhoUser);
    EXPECT_EQ(undoCalls.size(), 2u);
    EXPECT_TRUE(std::isnan(node.scale));
}

TEST_F(vxBaseParamsTest, VectorUndoNamesTheSingleChangedComponent)
{
    struct Case
    {
        vxVector to;
        long component;
    };
    // Starting from (1, 2, 3), a single changed component is reported as 1, 2 or 3, and more than
    // one as 0. For (9, 2, 9) both x and z differ, which gives 0. The NaN case differs only in y
    // and gives 2.
    Case const cases[] = {
        {{9.0, 2.0, 3.0}, 1},
        {{1.0, 9.0, 3.0}, 2},
        {{1.0, 2.0, 9.0}, 3},
        {{9.0, 2.0, 9.0}, 0},
        {{1.0, std::numeric_limits<double>::quiet_NaN(), 3.0}, 2},
    };
    for (Case const& c : cases)
    {
        // Writes the member directly, past SetParam, so every case starts from the same value
        // without an undo call of its own.
        node.offset = vxVector(1.0, 2.0, 3.0);
        undoCalls.clear();
        node.SetParam(vxTestNode::kOffset, c.to, vxWhoUser);
        ASSERT_EQ(undoCalls.size(), 1u);
        EXPECT_EQ(undoCalls[0].hook, "vector");
        EXPECT_EQ(undoCalls[0].component, c.component) << c.to.ToString();
        EXPECT_EQ(undoCalls[0].who, vxWhoUser);
    }

    node.uv = vx2Vector(1.0, 2.0);
    undoCalls.clear();
    node.SetParam(vxTestNode::kUv, vx2Vector(1.0, 5.0), vxWhoUser);
    // The previous call left (1, 5), so both components change here and the answer is 0, where the
    // first call changed only y and gave 2.
    node.SetParam(vxTestNode::kUv, vx2Vector(0.0, 0.0), vxWhoUser);
    ASSERT_EQ(undoCalls.size(), 2u);
    EXPECT_EQ(undoCalls[0].component, 2);
    EXPECT_EQ(undoCalls[1].component, 0);
}

TEST_F(vxBaseParamsTest, NoHookRunsWhileAnUndoTokenIsCurrent)
{
    // Making a token draws from the shared generator; put it back so other tests see a fresh run.
    vxRand const saved = vxUndoToken::ms_rand;
    currentToken = vxUndoToken(static_cast<vxUndoOperation>(17));
    vxUndoToken::ms_rand = saved;
    node.SetParam(vxTestNode::kCount, 8L, vxWhoUser);
    node.SetParam(vxTestNode::kOffset, vxVector(1.0, 7.0, 3.0), vxWhoUser);
    node.SetParam(vxTestNode::kLabel, vxString("y"), vxWhoUser);
    // A pointer write normally counts as changed every time, so silence here shows that the token
    // is what holds the hook back.
    node.SetParam(vxTestNode::kPointer, vxPtr(), vxWhoUser);
    node.SetParam(vxTestNode::kInput, vxString("elsewhere"), vxWhoUser);
    EXPECT_TRUE(undoCalls.empty());
    EXPECT_EQ(node.count, 8);
    EXPECT_EQ(node.offset.y, 7.0);
    EXPECT_EQ(node.label, "y");
    EXPECT_EQ(node.input.LinkString(), "elsewhere");
}

TEST_F(vxBaseParamsTest, StringsStoreBeforeTheHookSeesTheOldText)
{
    // Static, because a lambda without captures can still use static locals. It reads the node's
    // label at the very moment the hook runs.
    static std::string seenByHook;
    static vxTestNode* watched = nullptr;
    watched = &node;
    vxUndoNodeParamString = [](vxBase*, long, vxString const& old, vxBase*)
    { seenByHook = std::string(old.chars) + "->" + watched->label.chars; };
    node.SetParam(vxTestNode::kLabel, vxString("new"), vxWhoUser);
    // The left part is the old text passed to the hook and the right part is the member as it
    // stands. "x->new" means the new text was stored before the hook ran, so a hook must take the
    // old value from its argument.
    EXPECT_EQ(seenByHook, "x->new");
}

TEST_F(vxBaseParamsTest, TheGuiEntriesStoreWithoutNotifying)
{
    EXPECT_EQ(node.SetParam("gui_node_pos", vxVector(5.0, 6.0, 7.0), vxWhoUser), 1);
    EXPECT_EQ(node.SetParam("gui_use_node_pos", static_cast<unsigned char>(1), vxWhoUser), 1);
    EXPECT_TRUE(node.changes.empty());
    vxVector pos;
    node.GetParam("gui_node_pos", pos, vxWhoSystem);
    EXPECT_EQ(pos, vxVector(5.0, 6.0, 7.0));
}

TEST_F(vxBaseParamsTest, RenamingToEmptyGivesUnderscoreOneAndAnnounces)
{
    vxMessageProbe probe;
    probe.ListenTo(&node);
    node.SetName("Keep");
    // Drops anything announced while the name was set up, so that the count below belongs to the
    // rename alone.
    probe.received.clear();
    // Slot 0 is the name. An empty name isn't kept: it becomes "_1", and the undo hook still
    // receives "Keep".
    EXPECT_EQ(node.SetParam(0L, vxString(""), vxWhoUser), 1);
    EXPECT_EQ(node.Name(), "_1");
    ASSERT_EQ(probe.received.size(), 1u);
    EXPECT_EQ(probe.received[0], std::make_pair(25003UL, static_cast<void*>(&node)));
    ASSERT_EQ(undoCalls.size(), 1u);
    EXPECT_EQ(oldText, "Keep");

    // The same text again changes nothing and says nothing.
    probe.received.clear();
    undoCalls.clear();
    node.SetParam("name", vxString("_1"), vxWhoUser);
    EXPECT_TRUE(probe.received.empty());
    EXPECT_TRUE(undoCalls.empty());
}

TEST_F(vxBaseParamsTest, RenamingAvoidsNamesTakenInTheTree)
{
    vxBase root;
    vxBase taken;
    taken.Init(&root, 1);
    taken.SetName("_1");
    node.Init(&root, 1);
    node.SetParam("name", vxString(""), vxWhoUser);
    // The empty name first becomes "_1", which a sibling already has, so another "_1" is added to
    // it.
    EXPECT_EQ(node.Name(), "_1_1");
    // node belongs to the fixture and outlives the local root, so it must leave the tree before
    // root is destroyed.
    node.Init(nullptr, 0);
    taken.Init(nullptr, 0);
}

TEST_F(vxBaseParamsTest, ATableHoldsAtMost256Entries)
{
    class Full : public vxBase
    {
    public:
        Full()
        {
            // Starts at NumParams because the standard entries already take up slots, and fills
            // the rest up to 256 with separators.
            for (long i = NumParams(); i < 256; ++i)
                Gui(vxGuiSeparator);
            declared = Param(extra, "extra", 5L);
            fileDeclared = Param(file, "file", vxString("a"));
        }
        // These initial values are set before the constructor body runs, so the 5 found later must
        // have been written by Param itself.
        long extra = 0;
        long declared = -1;
        vxNodeLink file;
        long fileDeclared = -1;
    };
    std::unique_ptr<Full> full;
    std::string const printed = vxCaptured([&] { full = std::make_unique<Full>(); });
    EXPECT_EQ(full->NumParams(), 256);
    // A refused declaration answers 0 but still stores the default value. The link, having no
    // slot, is left without an owner.
    EXPECT_EQ(full->declared, 0);
    EXPECT_EQ(full->extra, 5);
    EXPECT_EQ(full->fileDeclared, 0);
    EXPECT_EQ(full->file.Owner(), nullptr);
    EXPECT_NE(printed.find("ERROR: DeclareParam: Cannot declare more than 256 parameters!"),
              std::string::npos);
}

TEST_F(vxBaseParamsTest, Truths)
{
    // The empty name is true even though nothing has been declared yet.
    EXPECT_EQ(node.IsTrue(""), 1);
    EXPECT_EQ(node.IsTrue("is_shader"), 0);
    EXPECT_EQ(node.DeclareTrue("is_shader"), 1);
    EXPECT_EQ(node.IsTrue("is_shader"), 1);
    EXPECT_EQ(node.IsTrue("is_Shader"), 0);
    // "is_shader" already takes one place, so 255 more calls reach the limit. The same name is
    // repeated, which shows that duplicates take up places too.
    for (int i = 1; i < 256; ++i)
        node.DeclareTrue("is_more");
    std::string const printed = vxCaptured([&] { EXPECT_EQ(node.DeclareTrue("is_last"), 0); });
    EXPECT_EQ(printed, "ERROR: DeclareTrue: Cannot declare more than 256 truths!\n");
    EXPECT_EQ(node.IsTrue("is_last"), 0);
}

TEST_F(vxBaseParamsTest, AChangeClimbsToTheRoot)
{
    class Root : public vxBase
    {
    public:
        void OnChildParamChanged(vxBase* child, long index, vxBase* who) override
        {
            heard.push_back({child, index});
            (void)who;
        }
        std::vector<std::pair<vxBase*, long>> heard;
    } root;
    vxBase middle;
    middle.Init(&root, 1);
    node.Init(&middle, 1);
    node.SetParam(vxTestNode::kScale, 9.0, vxWhoUser);
    ASSERT_EQ(root.heard.size(), 1u);
    // The root hears of the change once, and the child named is the node that changed, not middle,
    // through which the news came.
    EXPECT_EQ(root.heard[0], std::make_pair(static_cast<vxBase*>(&node), long{vxTestNode::kScale}));
    node.Init(nullptr, 0);
    middle.Init(nullptr, 0);
}

TEST_F(vxBaseParamsTest, FileParamsTakeTextAndReadBackAsText)
{
    // Nothing in this test bears that path, yet the text is stored and read back unchanged,
    // because storing a link doesn't depend on finding its target.
    EXPECT_EQ(node.SetParam(vxTestNode::kInput, vxString("/Group 01/Planet 01"), vxWhoUser), 1);
    vxString text;
    EXPECT_EQ(node.GetParam(vxTestNode::kInput, text, vxWhoSystem), 1);
    EXPECT_EQ(text, "/Group 01/Planet 01");
    EXPECT_TRUE(node.input.HasChanged());
    ASSERT_EQ(undoCalls.size(), 1u);
    EXPECT_EQ(oldText, "");

    // A free link with no owner or slot of its own. Assigning it may bring over the text, but the
    // member must go on pointing to its node and slot, or its later changes would be credited to
    // the wrong place.
    vxNodeLink given;
    given.SetLinkString("Other");
    EXPECT_EQ(node.SetParam(vxTestNode::kInput, given, vxWhoUser), 1);
    EXPECT_EQ(node.input.LinkString(), "Other");
    // The member keeps its own slot whatever value it is given.
    EXPECT_EQ(node.input.Owner(), &node);
    EXPECT_EQ(node.input.OwnerParamIndex(), vxTestNode::kInput);
}

TEST_F(vxBaseParamsTest, TextFormsByName)
{
    std::string const printed =
        vxCaptured([&] { EXPECT_EQ(node.SetParamFromString("absent", "1", vxWhoUser), 0); });
    EXPECT_EQ(printed,
              "Warning: SetParamFromString: Unknown parameter: \"absent\" in class: UNREGISTERED_CLASS\n");
    // The setter takes a name and the getter an index. For a string entry, the text form is the
    // string itself.
    EXPECT_EQ(node.SetParamFromString("label", "typed", vxWhoUser), 1);
    EXPECT_EQ(node.label, "typed");
    vxString out;
    EXPECT_EQ(node.GetStringFromParam(vxTestNode::kLabel, out, vxWhoSystem), 1);
    EXPECT_EQ(out, "typed");
}
} // namespace
