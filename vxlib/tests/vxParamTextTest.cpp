/*
 * Checks how node parameters are set from text and printed back as text. The fixture starts
 * capturing standard output before it builds a node, then each test sets or prints parameters by
 * name or index and compares return values, stored values and messages. Return value 1 means the
 * text was taken or printed, 0 that it was refused. Printed() ends the capture, so a test that
 * checks messages calls it once, after the steps that may print.
 */
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/tests/vxParamTestSupport.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The test node's value parameters, a file name and the entries that have no text form.
class TextNode : public vxTestNode
{
public:
    // Adds entries after those the base class declares, so indices are looked up by name here
    // instead of being written as numbers.
    TextNode()
    {
        Param(texture, "texture", vxString("old.tif"));
        PushButton(button, "press");
        GuiTab("Tab", "tab");
        Gui(vxGuiSeparator);
    }

    long Index(char const* name) const { return vxParamIndex(*this, name); }

    vxFileForRead texture;
    vxGuiPushButton button;
};

// Sees every by-name call through the index form.
class OverridingNode : public TextNode
{
public:
    // Notes the arguments before forwarding, so a call the base class refuses is recorded as well.
    // The using declaration below is needed because this override would otherwise hide the by-name
    // overload from callers of this class.
    long SetParamFromString(long index, vxString const& text, vxBase* who) override
    {
        lastIndex = index;
        lastText = text.chars;
        return TextNode::SetParamFromString(index, text, who);
    }
    using TextNode::SetParamFromString;

    // No declared entry has index -1, so a by-name call that bypassed the override would leave a
    // value that differs from Index("scale").
    long lastIndex = -1;
    std::string lastText;
};

class ParamText : public ::testing::Test
{
protected:
    std::string Printed() { return printed.Text(); }
    // Works for entries that have a text form, since it expects the getter to return 1. The string
    // starts as "junk" so that a getter that left it alone would be noticed.
    std::string Get(long index)
    {
        vxString out("junk");
        EXPECT_EQ(node.GetStringFromParam(index, out, vxWhoUser), 1);
        return out.chars;
    }

    // Declared before the node and so constructed first: messages printed while the node is being
    // built are captured too.
    vxCapturedStdout printed;
    TextNode node;
};
} // namespace

TEST_F(ParamText, NumbersIgnoreTrailingText)
{
    // Parsing takes the longest leading number and drops the rest: "12abc" stores 12. Leading
    // spaces and tabs are skipped, and "2.5e1xyz" is read with its exponent as 25.
    EXPECT_EQ(node.SetParamFromString("count", "12abc", vxWhoUser), 1);
    EXPECT_EQ(node.count, 12);
    EXPECT_EQ(node.SetParamFromString("count", "  -7", vxWhoUser), 1);
    EXPECT_EQ(node.count, -7);
    EXPECT_EQ(node.SetParamFromString("scale", "\t2.5e1xyz", vxWhoUser), 1);
    EXPECT_EQ(node.scale, 25.0);
    // A fourth number after the three a vector needs is ignored like other trailing text. Below, a
    // newline separates components as well as a space does.
    EXPECT_EQ(node.SetParamFromString("offset", "1 2 3 4", vxWhoUser), 1);
    EXPECT_EQ(node.offset, vxVector(1, 2, 3));
    EXPECT_EQ(node.SetParamFromString("colour", "0.1 0.5\n-2", vxWhoUser), 1);
    EXPECT_EQ(node.colour, vxFCol(0.1f, 0.5f, -2.0f));
    EXPECT_EQ(node.SetParamFromString("uv", "3 -4.5 9", vxWhoUser), 1);
    EXPECT_EQ(node.uv, vx2Vector(3, -4.5));
    EXPECT_EQ(Printed(), "");
}

TEST_F(ParamText, BoolKeepsTheLowByte)
{
    struct
    {
        // The integer is cut to its low byte instead of being turned into 0 or 1: 257 is 256 + 1
        // and stores 1, 2 stays 2, and -1 stores 255.
        char const* text;
        unsigned char stored;
    } const cases[] = {{"257", 1}, {"2", 2}, {"0", 0}, {"-1", 255}, {"1", 1}};
    for (auto const& c : cases)
    {
        EXPECT_EQ(node.SetParamFromString("flag", c.text, vxWhoUser), 1) << c.text;
        EXPECT_EQ(node.flag, c.stored) << c.text;
    }
}

TEST_F(ParamText, RefusedTextChangesNothingAndSaysWhatWasExpected)
{
    // The values are assigned directly, which records no change, so changes must still be empty at
    // the end. They also reveal a partial store: "1 2" written component by component would turn
    // the offset's y from 1 to 2.
    node.count = 5;
    node.scale = 0.25;
    node.offset = vxVector(1, 1, 1);
    node.colour = vxFCol(1, 1, 1);
    node.flag = 1;
    node.uv = vx2Vector(1, 1);
    struct
    {
        char const* name;
        char const* text;
        char const* message;
    } const cases[] = {
        {"count", "abc", "ERROR: abc: Expected 1x integer for parameter count\n"},
        {"scale", "", "ERROR: : Expected 1x real for parameter scale\n"},
        {"offset", "1 2", "ERROR: 1 2: Expected 3x real for parameter offset\n"},
        {"colour", "1,2,3", "ERROR: 1,2,3: Expected 3x real for parameter colour\n"},
        {"flag", "yes", "ERROR: yes: Expected 0 or 1 for parameter flag\n"},
        {"uv", "7", "ERROR: 7: Expected 2x real for parameter uv\n"},
    };
    std::string expected;
    for (auto const& c : cases)
    {
        EXPECT_EQ(node.SetParamFromString(c.name, c.text, vxWhoUser), 0) << c.name;
        // The capture hands over its text once, so the expected messages are joined in the order
        // of the calls and compared as one string.
        expected += c.message;
    }
    EXPECT_EQ(Printed(), expected);
    EXPECT_EQ(node.count, 5);
    EXPECT_EQ(node.scale, 0.25);
    EXPECT_EQ(node.offset, vxVector(1, 1, 1));
    EXPECT_EQ(node.colour, vxFCol(1, 1, 1));
    EXPECT_EQ(node.flag, 1);
    EXPECT_EQ(node.uv, vx2Vector(1, 1));
    EXPECT_TRUE(node.changes.empty());
}

TEST_F(ParamText, TextsAreStoredWhole)
{
    EXPECT_EQ(node.SetParamFromString("label", "", vxWhoUser), 1);
    EXPECT_EQ(node.label, "");
    // The "%s" must come back literally, which shows that the text is not used as a format string.
    // Outer spaces are kept too.
    EXPECT_EQ(node.SetParamFromString("label", " two words %s ", vxWhoUser), 1);
    EXPECT_EQ(node.label, " two words %s ");
    EXPECT_EQ(node.SetParamFromString("texture", "tex/a.tif", vxWhoUser), 1);
    EXPECT_EQ(node.texture.FileStringR(), "tex/a.tif");
    // An empty name is accepted, but the node then answers with "_1" instead of an empty string.
    EXPECT_EQ(node.SetParamFromString("name", "", vxWhoUser), 1);
    EXPECT_EQ(node.Name(), "_1");
    // A lower bound: of the four stores above at least three must have been recorded.
    EXPECT_GE(node.changes.size(), 3u);
}

TEST_F(ParamText, EntriesWithoutTextFormAreRefused)
{
    EXPECT_EQ(node.SetParamFromString("pointer", "0x1234", vxWhoUser), 0);
    EXPECT_EQ(node.SetParamFromString("press", "1", vxWhoUser), 0);
    EXPECT_EQ(node.SetParamFromString("tab", "1", vxWhoUser), 0);
    EXPECT_EQ(node.SetParamFromString(1L, "1", vxWhoUser), 0); // a layout hint
    // NumParams() is one past the last valid index, and -1 lies before the first; both end in the
    // same error as a layout entry.
    EXPECT_EQ(node.SetParamFromString(node.NumParams(), "1", vxWhoUser), 0);
    EXPECT_EQ(node.SetParamFromString(-1L, "1", vxWhoUser), 0);
    EXPECT_EQ(node.SetParamFromString("nope", "1", vxWhoUser), 0);
    // Messages in call order. An unsupported value type names that type, an entry that is no value
    // or an index out of range gives the general error, and an unknown name gives a warning with
    // the class.
    EXPECT_EQ(Printed(),
              "ERROR: SetParamFromString: Unsupported parameter type: pointer!\n"
              "ERROR: SetParamFromString: Unsupported parameter type: widget!\n"
              "ERROR: SetParamFromString: Bad parameter type!\n"
              "ERROR: SetParamFromString: Bad parameter type!\n"
              "ERROR: SetParamFromString: Bad parameter type!\n"
              "ERROR: SetParamFromString: Bad parameter type!\n"
              "Warning: SetParamFromString: Unknown parameter: \"nope\" in class: UNREGISTERED_CLASS\n");
    EXPECT_EQ(node.pointer, vxPtr());
    EXPECT_TRUE(node.changes.empty());
}

TEST_F(ParamText, ByNameGoesThroughTheVirtualIndexForm)
{
    OverridingNode over;
    EXPECT_EQ(over.SetParamFromString("scale", "0.5", vxWhoUser), 1);
    EXPECT_EQ(over.lastIndex, over.Index("scale"));
    EXPECT_EQ(over.lastText, "0.5");
    EXPECT_EQ(over.scale, 0.5);
}

TEST_F(ParamText, ValuesPrintWithTenSignificantDigits)
{
    node.count = -42;
    // One third shows the cut at ten digits. Trailing zeros are dropped: 123456789012 rounds to
    // 1.234567890e+11 and prints as 1.23456789e+11.
    node.scale = 1.0 / 3.0;
    node.offset = vxVector(1e20, -0.5, 3);
    node.colour = vxFCol(1.0f, 0.5f, 0.0f);
    node.label = "a b";
    node.flag = 2;
    node.uv = vx2Vector(0.1, 123456789012.0);
    // The "%04d" in the file name must print as it stands, without a frame number put in.
    node.SetParamFromString("texture", "tex.%04d.tif", vxWhoUser);
    EXPECT_EQ(Get(node.Index("count")), "-42");
    EXPECT_EQ(Get(node.Index("scale")), "0.3333333333");
    EXPECT_EQ(Get(node.Index("offset")), "1e+20 -0.5 3");
    EXPECT_EQ(Get(node.Index("colour")), "1 0.5 0");
    EXPECT_EQ(Get(node.Index("label")), "a b");
    EXPECT_EQ(Get(node.Index("flag")), "2");
    EXPECT_EQ(Get(node.Index("texture")), "tex.%04d.tif");
    EXPECT_EQ(Get(node.Index("uv")), "0.1 1.23456789e+11");
    node.scale = 0.1;
    EXPECT_EQ(Get(node.Index("scale")), "0.1");
    EXPECT_EQ(Printed(), "");
}

TEST_F(ParamText, TextFormsReadBack)
{
    node.count = 1234567;
    node.scale = -2.5e-7;
    node.offset = vxVector(0.125, -8, 1e-3);
    node.colour = vxFCol(0.25f, 2.0f, -1.0f);
    node.flag = 1;
    node.uv = vx2Vector(-3, 4);
    TextNode copy;
    // Compares texts instead of values: what the first node prints is parsed by the second and
    // printed again. The numbers fit in ten digits, so nothing is rounded away on the first
    // printing.
    for (char const* name : {"count", "scale", "offset", "colour", "label", "flag", "texture", "uv"})
    {
        std::string const text = Get(node.Index(name));
        EXPECT_EQ(copy.SetParamFromString(name, text.c_str(), vxWhoUser), 1) << name;
        vxString back;
        EXPECT_EQ(copy.GetStringFromParam(copy.Index(name), back, vxWhoUser), 1) << name;
        EXPECT_EQ(back, text.c_str()) << name;
    }
}

TEST_F(ParamText, EntriesWithoutTextFormPrintNothing)
{
    vxString out("junk");
    EXPECT_EQ(node.GetStringFromParam(node.Index("press"), out, vxWhoUser), 0);
    // A refused entry empties the output string instead of leaving the old text. Unlike the
    // setter, the getter prints no message for a declared entry without text form.
    EXPECT_EQ(out, "");
    out = "junk";
    EXPECT_EQ(node.GetStringFromParam(node.Index("tab"), out, vxWhoUser), 0);
    EXPECT_EQ(node.GetStringFromParam(1, out, vxWhoUser), 0); // a layout hint
    EXPECT_EQ(node.GetStringFromParam(node.Index("pointer"), out, vxWhoUser), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Printed(), "");
}

TEST_F(ParamText, UndeclaredIndexPrintsAnError)
{
    vxString out("junk");
    // One past the last entry. Here the getter does print an error, as the index belongs to no
    // declared entry.
    EXPECT_EQ(node.GetStringFromParam(node.NumParams(), out, vxWhoUser), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Printed(), "ERROR: GetStringFromParam: Bad parameter type!\n");
}
