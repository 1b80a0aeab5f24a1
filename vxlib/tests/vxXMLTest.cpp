/*
 * Tests writing a node tree as XML and reading it back, covering exact layout, attribute escaping,
 * custom sections, change marking, depth limits, refused input and failed writes. The tests build
 * trees through the class pool, turn them into text or files, and read that text into another root
 * whose nodes, parameters and console output are then compared. A probe node class supplies the
 * custom-section side and records which reader callbacks arrive and in what order. Test classes
 * must be registered before trees are built, so the fixture does this once for the suite and gives
 * each test its own scratch directory.
 */
#include "vxlib/core/vxXML.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/tests/vxParamTestSupport.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Keeps bytes as a blob in its custom data and logs what the reader hands to its custom handlers.
class vxXMLProbe : public vxBase
{
public:
    vxXMLProbe()
    {
        // Q in the layout test is never given values, so these defaults show up there as label =
        // "" and size = "1".
        Param(label, "label", vxString());
        Param(size, "size", 1.0);
    }

    // With an empty payload, out is left untouched while the result is still 1. Q in the layout
    // test shows the effect: its expected text has no custom element at all. The closing newline
    // and the indent are part of what this method supplies.
    long WriteXMLCustomData(vxString indent, vxString& out) override
    {
        if (!payload.empty())
            out = indent + "<data>" + EncodeBlobForXML(payload.data(), payload.size()) + "</data>\n";
        return 1;
    }
    void HandleXMLCustomElement(vxString const& element, char const** attributes) override
    {
        std::string line = std::string("open ") + element.chars;
        // The attributes come as one flat array of alternating names and values ended by a null
        // pointer, hence the step of two and the test on the name slot alone.
        for (char const** a = attributes; *a; a += 2)
            line += std::string(" ") + a[0] + "=" + a[1];
        events.push_back(line);
        // Starting each element with empty text keeps characters of an earlier element out of a
        // blob decoded when the element closes.
        text.clear();
    }
    // Appends to the last event if that is already a text entry, and otherwise starts a new one,
    // so an open or close event separates two runs of text. The same characters also gather in
    // text, which the close handler decodes.
    void HandleXMLCustomCharacterData(vxString const& piece) override
    {
        // Pieces of one text are joined, so that the log does not depend on how the parser splits it.
        if (events.empty() || events.back().rfind("text ", 0) != 0)
            events.push_back("text ");
        events.back() += piece.chars;
        text += piece.chars;
    }
    void HandleXMLCustomElementClosed(vxString const& element) override
    {
        events.push_back(std::string("close ") + element.chars);
        // Decoding waits for the closing tag because the encoded text may arrive in several
        // pieces. If decoding fails, payload keeps its previous contents.
        if (element == "data")
        {
            std::shared_ptr<unsigned char[]> data;
            unsigned long bytes = 0;
            if (DecodeBlobForXML(text.c_str(), data, bytes))
                payload.assign(data.get(), data.get() + bytes);
        }
    }

    vxString label;
    double size;
    std::vector<unsigned char> payload;
    std::vector<std::string> events;
    std::string text;
};

// Matches vxXMLProbeDestroy below: the two are registered as a pair, so a probe made with new is
// released with delete.
vxBase* vxXMLProbeCreate()
{
    return new vxXMLProbe;
}

void vxXMLProbeDestroy(vxBase* node)
{
    delete node;
}

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty string, so a test expecting "" must also check the result of the write.
std::string ReadAll(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces existing contents. The stream is a temporary, so it is flushed and closed by the end of
// the statement and the file can be read straight afterwards.
void WriteAll(fs::path const& path, std::string const& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class vxXMLTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vxRegisterTestClasses();
        // The static initialiser runs once per process, so the class is not added a second time if
        // the suite is set up again. The outcome is remembered and asserted at each setup.
        static bool const registered = []
        {
            vxCapturedStdout quiet;
            return vxClasses.AddClass("test", "xml_probe", vxXMLProbeCreate, vxXMLProbeDestroy) > 0;
        }();
        ASSERT_TRUE(registered);
    }

    void SetUp() override
    {
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer. The
        // finished name is copied to dir only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "vxXMLTest.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Creates a child through the class pool and names it. A result of another type, or none,
    // records a failure and returns null. EXPECT is used because the ASSERT macros return without
    // a value and cannot be used in a function that returns one.
    template <class Node> static Node* Make(vxBase& parent, char const* className, char const* name)
    {
        vxCapturedStdout quiet;
        auto* node = dynamic_cast<Node*>(parent.CreateChild(className));
        EXPECT_NE(node, nullptr) << className;
        if (node)
            node->SetName(name);
        return node;
    }

    // A read into a fresh node; what it printed goes to `printed`.
    static long Read(vxBase& into, std::string const& text, char const* rootName,
                     std::string* printed = nullptr)
    {
        // The capture has to exist before the read starts, and its text is fetched while it is
        // still in place. The result is stored first so that both can be handed back.
        vxCapturedStdout capture;
        long const result = into.ReadXMLBuffer(text.c_str(), rootName);
        std::string const out = capture.Text();
        if (printed)
            *printed = out;
        return result;
    }

    // Copies the characters into a std::string before the temporary vxString goes away, so callers
    // may keep, search and join the text freely.
    static std::string Chunk(vxBase& node, char const* indent, bool children, char const* element)
    {
        return node.GetXMLChunk(indent, children, element).chars;
    }

    fs::path dir;
};

TEST_F(vxXMLTest, WritesTheExactLayout)
{
    vxBase root;
    root.SetName("Root");
    auto* p = Make<vxXMLProbe>(root, "xml_probe", "P");
    auto* q = Make<vxXMLProbe>(*p, "xml_probe", "Q");
    p->SetParam("label", vxString("a\"b"), vxWhoSystem);
    p->SetParam("size", 0.1, vxWhoSystem);
    p->payload = {1, 2, 3};
    // The expected blob text comes from the same encoder that the probe uses. This test therefore
    // fixes where the blob stands and how it is indented, while the round trip test covers its
    // contents.
    vxString const blob = vxBase::EncodeBlobForXML(p->payload.data(), 3);
    vxBase loose;
    // loose is a plain vxBase attached by hand instead of being created from a registered class,
    // which is why it is written as unregistered_class below.
    loose.Init(q, 1);
    loose.SetName("L");

    // Stops before the closing tag so that the same text serves both with and without children. It
    // also fixes the order: attributes, then the custom section, then child nodes.
    std::string const node = "<xml_probe\n"
                             "\tname = \"P\"\n"
                             "\tgui_use_node_pos = \"0\"\n"
                             "\tgui_node_pos = \"0 0 0\"\n"
                             "\tgui_group = \"\"\n"
                             "\tlabel = \"a&quot;b\"\n"
                             "\tsize = \"0.1\"\n"
                             "\t>\n"
                             "\t<custom>\n"
                             "\t\t<data>" +
                             std::string(blob.chars) +
                             "</data>\n"
                             "\t</custom>\n";
    std::string const children = "\t<xml_probe\n"
                                 "\t\tname = \"Q\"\n"
                                 "\t\tgui_use_node_pos = \"0\"\n"
                                 "\t\tgui_node_pos = \"0 0 0\"\n"
                                 "\t\tgui_group = \"\"\n"
                                 "\t\tlabel = \"\"\n"
                                 "\t\tsize = \"1\"\n"
                                 "\t\t>\n"
                                 "\t\t<unregistered_class\n"
                                 "\t\t\tname = \"L\"\n"
                                 "\t\t\tgui_use_node_pos = \"0\"\n"
                                 "\t\t\tgui_node_pos = \"0 0 0\"\n"
                                 "\t\t\tgui_group = \"\"\n"
                                 "\t\t\t>\n"
                                 "\t\t</unregistered_class>\n"
                                 "\t</xml_probe>\n";
    EXPECT_EQ(Chunk(*p, "", false, nullptr), node + "</xml_probe>\n");
    EXPECT_EQ(Chunk(*p, "", true, nullptr), node + children + "</xml_probe>\n");

    // A given element name replaces the class name; the file forms write what the string form does.
    std::string const project = Chunk(root, "", true, "vellmark");
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(project.rfind("<vellmark\n\tname = \"Root\"\n", 0), 0u);
    EXPECT_NE(project.find("\n\t<xml_probe\n\t\tname = \"P\"\n"), std::string::npos);
    // The closing tag has 11 characters and the newline makes 12, so the comparison covers exactly
    // the end of the text.
    EXPECT_EQ(project.substr(project.size() - 12), "</vellmark>\n");

    vxCapturedStdout quiet;
    ASSERT_EQ(root.WriteXMLFile((dir / "p.xml").c_str(), "vellmark"), 1);
    EXPECT_EQ(ReadAll(dir / "p.xml"), project);
    // The clip form puts the node's own chunk, one tab deeper, inside a bare wrapper element
    // without attributes.
    ASSERT_EQ(p->WriteXMLClipFile((dir / "c.xml").c_str(), "vellmark_clip"), 1);
    EXPECT_EQ(ReadAll(dir / "c.xml"),
              "<vellmark_clip>\n" + Chunk(*p, "\t", true, nullptr) + "</vellmark_clip>\n");
    // A null root name counts as success here and leaves an empty file, so the result alone does
    // not show that anything was written.
    ASSERT_EQ(root.WriteXMLFile((dir / "empty.xml").c_str(), nullptr), 1);
    EXPECT_EQ(ReadAll(dir / "empty.xml"), "");
}

TEST_F(vxXMLTest, AChunkGoesToAnOpenFileAndAnswersZero)
{
    vxBase project;
    project.SetName("Project");
    Make<vxTestNode>(*Make<vxTestNode>(project, "test_node", "Alpha"), "test_node", "Beta");
    fs::path const path = dir / "chunk.xml";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The answer is 0 even though the chunk is written, and a null file below gives 0 as well. The
    // result cannot tell the two apart, so the stream's error flag and the file's contents are
    // checked.
    EXPECT_EQ(project.WriteXMLChunk(file, "\t", "vellmark"), 0);
    EXPECT_EQ(std::ferror(file), 0);
    // Closing flushes the stream's buffer; without it the comparison could read an incomplete
    // file.
    std::fclose(file);
    EXPECT_EQ(ReadAll(path), Chunk(project, "\t", true, "vellmark"));
    EXPECT_EQ(project.WriteXMLChunk(nullptr, "", "vellmark"), 0);
}

TEST_F(vxXMLTest, ProjectWrittenReadAndWrittenAgainIsByteIdentical)
{
    vxBase project;
    project.SetName("Project");
    auto* a = Make<vxTestNode>(project, "test_node", "Alpha");
    auto* b = Make<vxTestNode>(*a, "test_node", "Beta");
    auto* c = Make<vxTestNode>(*b, "test_node", "Gamma");
    auto* p = Make<vxXMLProbe>(project, "xml_probe", "Probe");
    Make<vxXMLProbe>(*p, "xml_probe", "Inner Probe");
    Make<vxTestNode>(project, "heightfield_shader", "Last");

    a->SetParam(vxTestNode::kCount, -42L, vxWhoSystem);
    // One third has no finite decimal form, so the digits written must be enough to give the same
    // text after reading and writing again. The vector below does the same with very small and
    // very large magnitudes.
    a->SetParam(vxTestNode::kScale, 1.0 / 3.0, vxWhoSystem);
    b->SetParam(vxTestNode::kOffset, vxVector(1e-7, -123456.789, 6.02214076e23), vxWhoSystem);
    b->SetParam(vxTestNode::kColour, vxFCol(0.1f, 2.5f, -1.0f), vxWhoSystem);
    // Mixes markup characters with a tab, a newline and a carriage return. An XML parser turns raw
    // ones in an attribute into spaces, so they survive only if written as character references.
    c->SetParam(vxTestNode::kLabel, vxString("<&\"\ttab\nline\r"), vxWhoSystem);
    c->SetParam(vxTestNode::kFlag, static_cast<unsigned char>(1), vxWhoSystem);
    c->SetParam(vxTestNode::kInput, vxString("/Alpha"), vxWhoSystem);
    c->SetParam(vxTestNode::kUv, vx2Vector(0.25, -2.0), vxWhoSystem);
    p->SetParam("size", 3.5, vxWhoSystem);
    // A fixed seed makes the payload the same on each run. The remainder limits the bytes to 0 to
    // 6, so zero bytes occur and the blob's length cannot depend on a terminator.
    std::mt19937 random(11);
    p->payload.resize(3000);
    for (unsigned char& byte : p->payload)
        byte = static_cast<unsigned char>(random() % 7);

    fs::path const first = dir / "first.xml";
    fs::path const second = dir / "second.xml";
    vxBase fresh;
    {
        vxCapturedStdout quiet;
        ASSERT_EQ(project.WriteXMLFile(first.c_str(), "vellmark"), 1);
        ASSERT_EQ(fresh.ReadXMLFile(first.c_str(), "vellmark"), 1);
        ASSERT_EQ(fresh.WriteXMLFile(second.c_str(), "vellmark"), 1);
    }
    std::string const text = ReadAll(first);
    EXPECT_EQ(ReadAll(second), text);
    // The string form is compared too, so the tree in memory, and not just the second file, has to
    // match the first text.
    EXPECT_EQ(Chunk(fresh, "", true, "vellmark"), text);

    EXPECT_EQ(fresh.Name(), "Project");
    ASSERT_EQ(fresh.NumChildren(), 3);
    auto* gamma = dynamic_cast<vxTestNode*>(fresh.NodeByPath("/Alpha/Beta/Gamma"));
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(gamma->label, "<&\"\ttab\nline\r");
    EXPECT_EQ(gamma->input.FileStringR(), "/Alpha");
    auto* probe = dynamic_cast<vxXMLProbe*>(fresh.Child(vxString("Probe")));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->payload, p->payload);
    EXPECT_EQ(probe->NumChildren(), 1);
    // The node has the same C++ type as those registered as test_node, so its registered name is
    // what shows that the right class entry was used.
    EXPECT_EQ(fresh.Child(2)->RegisteredClassName(), "heightfield_shader");
}

TEST_F(vxXMLTest, AttributeValuesComeBackExactly)
{
    struct Case
    {
        std::string value;
        std::string written;
    };
    // Bytes that cannot stand in XML become the code point 0xF700 plus the byte: 0x01 gives U+F701
    // and 0xFF gives U+F7FF. This covers control characters, broken or overlong UTF-8, surrogates,
    // U+FFFE, U+FFFF and values above U+10FFFF. The bytes EF 9C 80 are valid UTF-8 for U+F700,
    // inside the escape range, so they are escaped one by one; otherwise real text could be
    // mistaken for an escape.
    Case const cases[] = {
        {"<&\"\t\n", "&lt;&amp;&quot;&#9;&#10;"},
        {"cr\r\nlf > gt", "cr&#13;&#10;lf &gt; gt"},
        {"  spaces  kept  ", "  spaces  kept  "},
        {"&amp; is text", "&amp;amp; is text"},
        {"caf\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe6\xbc\xa2 \xf0\x9f\x98\x80"},
        {"\x01\x1f", "&#xF701;&#xF71F;"},
        {"\x7f", "\x7f"},
        {"\xff\xfe latin \xe9", "&#xF7FF;&#xF7FE; latin &#xF7E9;"},
        {"cut \xc3", "cut &#xF7C3;"},
        {"\xef\x9c\x80", "&#xF7EF;&#xF79C;&#xF780;"},
        {"\xef\xbf\xbe\xef\xbf\xbf", "&#xF7EF;&#xF7BF;&#xF7BE;&#xF7EF;&#xF7BF;&#xF7BF;"},
        {"\xed\xa0\x80", "&#xF7ED;&#xF7A0;&#xF780;"},
        {"\xc0\xaf", "&#xF7C0;&#xF7AF;"},
        {"\xf4\x90\x80\x80", "&#xF7F4;&#xF790;&#xF780;&#xF780;"},
    };
    for (Case const& c : cases)
    {
        // The escaping is checked on its own first, then inside a written node, then through a
        // complete read, so a failure shows which stage changed the value.
        EXPECT_EQ(vxXMLAttributeText(c.value.c_str()), c.written.c_str()) << c.written;

        vxBase source;
        auto* node = Make<vxXMLProbe>(source, "xml_probe", "P");
        node->SetParam("label", vxString(c.value.c_str()), vxWhoSystem);
        std::string const text = Chunk(source, "", true, "vellmark");
        EXPECT_NE(text.find("\t\tlabel = \"" + c.written + "\"\n"), std::string::npos) << c.written;

        vxBase fresh;
        std::string printed;
        ASSERT_EQ(Read(fresh, text, "vellmark", &printed), 1) << c.written << "\n" << printed;
        auto* back = dynamic_cast<vxXMLProbe*>(fresh.Child(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(back->label.chars), c.value) << c.written;
    }
}

TEST(vxXMLAttributeValue, TurnsOnlyWholeEscapesBackIntoBytes)
{
    // EF 9C 81 is U+F701 and becomes byte 0x01; EF 9F BF is U+F7FF and becomes 0xFF. The others
    // stay as they are: U+F700 would produce a zero byte and end the string, a cut sequence is not
    // a whole escape, and U+F6FF and U+F800 lie just outside the range on either side.
    char const* const cases[][2] = {
        {"\xef\x9c\x81\xef\x9f\xbf", "\x01\xff"},
        {"\xef\x9c\x80", "\xef\x9c\x80"},
        {"cut \xef\x9c", "cut \xef\x9c"},
        {"\xef\x9b\xbf \xef\xa0\x80", "\xef\x9b\xbf \xef\xa0\x80"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(vxXMLAttributeValue(c[0]), c[1]) << c[1];
    EXPECT_EQ(vxXMLAttributeValue(nullptr), "");
}

TEST_F(vxXMLTest, UnregisteredClassWarnsAndItsChildrenJoinTheEnclosingNode)
{
    vxBase source;
    source.SetName("Source");
    vxBase loose;
    // The unregistered node sits between source and inner, so reading has to skip one level and
    // still keep what is below it.
    loose.Init(&source, 1);
    loose.SetName("Loose");
    auto* inner = Make<vxTestNode>(loose, "test_node", "Inner");
    inner->SetParam(vxTestNode::kCount, 9L, vxWhoSystem);

    vxBase fresh;
    std::string printed;
    ASSERT_EQ(Read(fresh, Chunk(source, "", true, "vellmark"), "vellmark", &printed), 1);
    EXPECT_NE(printed.find("Warning: CreateObject: Unrecognised class: unregistered_class\n"),
              std::string::npos);
    // Attributes of the element that could not be created must not be tried on the enclosing node,
    // which would print this warning.
    EXPECT_EQ(printed.find("Warning: SetParamFromString"), std::string::npos) << "attributes were dropped";
    ASSERT_EQ(fresh.NumChildren(), 1);
    auto* back = dynamic_cast<vxTestNode*>(fresh.Child(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), "Inner");
    EXPECT_EQ(back->count, 9);

    // A clip read with the project's root name: the wrapper is taken for a class.
    {
        vxCapturedStdout quiet;
        ASSERT_EQ(inner->WriteXMLClipFile((dir / "clip.xml").c_str(), "vellmark_clip"), 1);
    }
    vxBase target;
    vxCapturedStdout capture;
    ASSERT_EQ(target.ReadXMLFile((dir / "clip.xml").c_str(), "vellmark"), 1);
    EXPECT_NE(capture.Text().find("Warning: CreateObject: Unrecognised class: vellmark_clip\n"),
              std::string::npos);
    ASSERT_EQ(target.NumChildren(), 1);
    EXPECT_EQ(target.Child(0)->Name(), "Inner");
}

// An element with the root's name makes no child but sets its attributes on the current node,
// inside the custom section too, so size ends as 4. Within custom, the opening of a nested custom,
// param or root-named element is not passed to the probe, yet its closing is. Text directly under
// custom is not logged, and the param outside it changes nothing and causes no event.
TEST_F(vxXMLTest, RootNamedAndCustomElementsGoWhereTheyBelong)
{
    std::string const text = "<vellmark name = \"Top\">\n"
                             " <xml_probe name = \"P\">\n"
                             "  <vellmark label = \"set on P\"/>\n"
                             "  <custom>\n"
                             "   loose text\n"
                             "   <item a = \"1\" b = \"x&#9;y\">inner &amp; text<sub/></item>\n"
                             "   <custom/>\n"
                             "   <param name = \"size\"/>\n"
                             "   <vellmark size = \"4\"/>\n"
                             "  </custom>\n"
                             "  <param name = \"label\" vf0 = \"ignored\"/>\n"
                             " </xml_probe>\n"
                             "</vellmark>\n";
    vxBase fresh;
    ASSERT_EQ(Read(fresh, text, "vellmark"), 1);
    EXPECT_EQ(fresh.Name(), "Top");
    ASSERT_EQ(fresh.NumChildren(), 1);
    auto* p = dynamic_cast<vxXMLProbe*>(fresh.Child(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->NumChildren(), 0);
    EXPECT_EQ(p->label, "set on P");
    EXPECT_EQ(p->size, 4.0);
    std::vector<std::string> const expected = {
        "open item a=1 b=x\ty", "text inner & text", "open sub",    "close sub",
        "close item",           "close custom",      "close param", "close vellmark",
    };
    EXPECT_EQ(p->events, expected);
}

TEST_F(vxXMLTest, ReadingMarksEveryLinkOfTheTreeChanged)
{
    vxBase root;
    auto* old = Make<vxTestNode>(root, "test_node", "Old");
    // Clears the marks left by building the tree, so that whatever is found afterwards comes from
    // the read.
    old->input.AcceptChange();
    old->changes.clear();

    ASSERT_EQ(
        Read(root, "<vellmark><test_node name = \"New\" input_node = \"/Old\"/></vellmark>", "vellmark"), 1);
    // Old is not mentioned in the text as an element, yet its link is marked as well: the marking
    // covers nodes that were there before the read.
    EXPECT_TRUE(old->input.HasChanged());
    ASSERT_FALSE(old->changes.empty());
    EXPECT_EQ(old->changes.back(),
              std::make_pair(static_cast<long>(vxTestNode::kInput), static_cast<vxBase*>(old)));
    // Reading adds to the existing children, so the new node comes second, after Old.
    auto* added = dynamic_cast<vxTestNode*>(root.Child(1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->input.FileStringR(), "/Old");
    EXPECT_EQ(added->changes.back(),
              std::make_pair(static_cast<long>(vxTestNode::kInput), static_cast<vxBase*>(added)));
}

std::string Nested(int levels)
{
    std::string text = "<vellmark>\n";
    for (int i = 0; i < levels; ++i)
        text += "<test_node>\n";
    for (int i = 0; i < levels; ++i)
        text += "</test_node>\n";
    return text + "</vellmark>\n";
}

TEST_F(vxXMLTest, NestingBeyondTheReaderStateIsRefused)
{
    vxBase deepest;
    // The document element counts as a level. With a limit of 255, 254 nested nodes are the most
    // that fit, and the loop below counts those 254 without the root.
    ASSERT_EQ(Read(deepest, Nested(vxXMLMaxDepth - 1), "vellmark"), 1);
    long levels = 0;
    for (vxBase* node = &deepest; node->NumChildren() > 0; node = node->Child(0))
        ++levels;
    EXPECT_EQ(levels, vxXMLMaxDepth - 1);

    vxBase refused;
    Make<vxTestNode>(refused, "test_node", "Kept");
    std::string printed;
    EXPECT_EQ(Read(refused, Nested(vxXMLMaxDepth), "vellmark", &printed), 0);
    // The document element is line 1, so the first element too deep starts line 1 + 255.
    EXPECT_NE(printed.find(
                  "ERROR: Parse error in byte stream at line: 256:\nelements nested deeper than 255 levels"),
              std::string::npos)
        << printed;
    // Nodes made before the limit was reached are gone again, while the child that was there
    // before the read stays.
    ASSERT_EQ(refused.NumChildren(), 1);
    EXPECT_EQ(refused.Child(0)->Name(), "Kept");
    EXPECT_EQ(refused.Child(0)->NumChildren(), 0);
}

TEST_F(vxXMLTest, MalformedInputIsRefusedWithItsLineAndLeavesNoNodes)
{
    vxBase project;
    for (char const* name : {"One", "Two", "Three"})
        Make<vxTestNode>(*Make<vxTestNode>(project, "test_node", name), "test_node", "Child");
    std::string const whole = Chunk(project, "", true, "vellmark");

    // Cut inside the start tag of Two's child: One, its child and Two have been made by then. The
    // unclosed tag is reported at the line it begins on, the last one.
    std::size_t const cut = whole.find("\n", whole.find("<test_node", whole.find("name = \"Two\"")));
    std::string const truncated = whole.substr(0, cut + 1);
    long const lines = static_cast<long>(std::count(truncated.begin(), truncated.end(), '\n'));
    fs::path const path = dir / "cut.xml";
    WriteAll(path, truncated);

    vxBase target;
    Make<vxTestNode>(target, "test_node", "Existing");
    vxCapturedStdout capture;
    EXPECT_EQ(target.ReadXMLFile(path.c_str(), "vellmark"), 0);
    std::string const printed = capture.Text();
    std::string const line = std::to_string(lines);
    EXPECT_NE(
        printed.find("ERROR: " + path.string() + ":\nParse error at line " + line + ":\nunclosed token\n"),
        std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("ReadXML: done"), std::string::npos);
    ASSERT_EQ(target.NumChildren(), 1);
    EXPECT_EQ(target.Child(0)->Name(), "Existing");

    struct Case
    {
        std::string text;
        char const* message;
    };
    Case const cases[] = {
        {"<vellmark><test_node name = \"A\"></vellmark>",
         "Parse error in byte stream at line: 1:\nmismatched tag\n"},
        {"<vellmark>\n<test_node/>\n<test_node a = \"1\" a = \"2\"/>\n</vellmark>",
         "Parse error in byte stream at line: 3:\nduplicate attribute\n"},
        {"<vellmark>\n<test_node name = \"&#1;\"/>\n</vellmark>",
         "Parse error in byte stream at line: 2:\nreference to invalid character number\n"},
        {"", "Parse error in byte stream at line: 1:\nno element found\n"},
    };
    for (Case const& c : cases)
    {
        vxBase fresh;
        std::string out;
        EXPECT_EQ(Read(fresh, c.text, "vellmark", &out), 0) << c.text;
        EXPECT_NE(out.find(std::string("ERROR: ") + c.message), std::string::npos) << out;
        EXPECT_EQ(fresh.NumChildren(), 0) << c.text;
    }
}

TEST_F(vxXMLTest, ReadRefusesMissingInput)
{
    vxBase node;
    std::string const missing = (dir / "missing.xml").string();
    vxCapturedStdout capture;
    EXPECT_EQ(node.ReadXMLBuffer(nullptr, "vellmark"), 0);
    EXPECT_EQ(node.ReadXMLFile(nullptr, "vellmark"), 0);
    EXPECT_EQ(node.ReadXMLFile(missing.c_str(), "vellmark"), 0);
    // Comparing the whole output also fixes the order: the missing file is announced before the
    // error, while null arguments give the error alone.
    EXPECT_EQ(capture.Text(), "ERROR: vxBase::ReadXML: Passed neither file nor byte stream\n"
                              "ERROR: vxBase::ReadXML: Passed neither file nor byte stream\n"
                              "ReadXML: Attempting to read file: \"" +
                                  missing +
                                  "\"\n"
                                  "ERROR: ReadXMLFile: Cannot open file: \"" +
                                  missing + "\"\n");
}

TEST_F(vxXMLTest, FailedWritesReportFailureAndKeepTheOldFile)
{
    vxBase project;
    project.SetName("Project");
    // Fifty nodes make the text much longer than the 1000 bytes allowed further down, so the
    // limited write cannot finish.
    for (int i = 0; i < 50; ++i)
        Make<vxTestNode>(project, "test_node", ("Node " + std::to_string(i)).c_str());

    std::string const nowhere = (dir / "no" / "such" / "dir.xml").string();
    {
        vxCapturedStdout capture;
        EXPECT_EQ(project.WriteXMLFile(nowhere.c_str(), "vellmark"), 0);
        EXPECT_EQ(project.WriteXMLClipFile(nowhere.c_str(), "vellmark_clip"), 0);
        std::string const printed = capture.Text();
        EXPECT_NE(printed.find("ERROR: WriteXMLFile: Cannot open file: \"" + nowhere + "\"\n"),
                  std::string::npos);
        EXPECT_NE(printed.find("ERROR: WriteClipFile: Cannot open file: \"" + nowhere + "\"\n"),
                  std::string::npos);
        EXPECT_EQ(printed.find("done"), std::string::npos);
    }

    // A full device: the write itself fails, so only the flush can tell.
    if (fs::exists("/dev/full"))
    {
        vxCapturedStdout capture;
        EXPECT_EQ(project.WriteXMLFile("/dev/full", "vellmark"), 0);
        EXPECT_NE(capture.Text().find("ERROR: WriteXMLFile: Cannot write file: \"/dev/full\"\n"),
                  std::string::npos);
    }

    // A file size limit makes the write fail half way; the old file must survive it.
    fs::path const path = dir / "project.xml";
    WriteAll(path, "old contents\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the saved value can be restored
    // without special rights.
    small.rlim_cur = 1000;
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write fails with an error that the writer can report.
    auto const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    long written = 0;
    long clipWritten = 0;
    std::string printed;
    {
        vxCapturedStdout capture;
        // Results are stored and checked after the limit has been lifted. An assertion that
        // returned early here would leave the limit in force for later tests, and its own output
        // could run into it.
        written = project.WriteXMLFile(path.c_str(), "vellmark");
        clipWritten = project.WriteXMLClipFile(path.c_str(), "vellmark_clip");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        printed = capture.Text();
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(clipWritten, 0);
    EXPECT_NE(printed.find("ERROR: WriteXMLFile: Cannot write file: \"" + path.string() + "\"\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("ERROR: WriteClipFile: Cannot write file: \"" + path.string() + "\"\n"),
              std::string::npos);
    EXPECT_EQ(ReadAll(path), "old contents\n");
    // The target should be the one regular file in the directory; a second would be a leftover
    // from either failed write.
    long entries = 0;
    for (auto const& entry : fs::directory_iterator(dir))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1) << "a partial file was left beside the target";

    // A successful write through a symbolic link replaces the linked file and keeps the link.
    fs::path const link = dir / "link.xml";
    fs::create_symlink(path, link);
    {
        vxCapturedStdout quiet;
        ASSERT_EQ(project.WriteXMLFile(link.c_str(), "vellmark"), 1);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    // Reads the linked file by its own path, so the new contents are shown to be there and not in
    // a file that took the link's place.
    EXPECT_EQ(ReadAll(path), Chunk(project, "", true, "vellmark"));
}
} // namespace
