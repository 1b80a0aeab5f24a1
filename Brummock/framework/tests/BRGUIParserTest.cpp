/*
 * Checks how .gui text becomes trees of windows, controls and menus, working through the shared
 * BRGUIParserManager. Apart from the case that reads real files, the tests pass a literal string
 * to the fixture, get back a tree or nullptr, and walk it with FindWindow, FindMenu and
 * GetNextChild. Two kinds of bad input are kept apart: a wrong value is reported on stdout while
 * the debug flag is set and the object keeps its default, but a structural or attribute error
 * yields no tree. The manager and the flag outlive a test, so the fixture cleans up after each
 * one.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRGUIParserManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

// Parses text as a file of a name unique to the test, and destroys the tree afterwards.
class BRGUIParserTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so the trees and the debug flag do not leak
        // into the next test.
        for (unsigned long id : made)
            BRGUIParserManager::Instance()->DestroyTree(id);
        BRSetDebugFlag(0);
    }

    BRGUITree* Parse(std::string const& text)
    {
        // The counter is static because the manager is shared by all tests in the process, while
        // gtest builds a new fixture for each of them.
        std::string const name = "test" + std::to_string(++counter);
        unsigned long const id =
            BRGUIParserManager::Instance()->CreateTreeFromBuffer(name, text.data(), text.size());
        // An id of 0 means that parsing failed. Nothing is kept for TearDown then, and looking up
        // 0 gives the nullptr that the error tests expect.
        if (id)
            made.push_back(id);
        return BRGUIParserManager::Instance()->FindTree(id);
    }

    // Needs a tree that is not null and a window named "w" whose first child is a control, since
    // the casts are not checked. Bounds, strings and bools set fields of the window and do not
    // count as children.
    BRGUIControlObject* FirstControl(BRGUITree* tree)
    {
        auto* window = static_cast<BRGUIBaseObject*>(tree->FindWindow("w"));
        return window ? static_cast<BRGUIControlObject*>(window->GetNextChild(nullptr)) : nullptr;
    }

    std::vector<unsigned long> made;
    inline static int counter = 0;
};

TEST_F(BRGUIParserTest, AWindowWithItsControlAndMenu)
{
    BRGUITree* tree = Parse(R"(<gui>
      <window name="w" type="1">
        <bounds top="10" left="20" width="100" height="30"/>
        <string name="title">Render &amp; Save</string>
        <bool name="isResizeable">true</bool>
        <control type="slider">
          <signature key="abcd" id="5"/>
          <bounds height="30" width="70000" left="0" top="-2"/>
          <int name="numSliderTicks">4</int>
          <string name="sliderOrientation">down</string>
          <font type="small" align="center"/>
          <string name="url">http://a.b/?x=1&amp;y=2</string>
          <bool name="isVisible"> true</bool>
          <int name="listType">0</int>
        </control>
      </window>
      <menu key="mnu" id="3">
        <menuItem text="Open" commandID="7" commandSig="abcd" equivalent="O"/>
        <menuItem text="No command" commandSig="abcd"/>
      </menu>
    </gui>)");
    ASSERT_NE(tree, nullptr);
    BRGUIWindowObject* window = tree->FindWindow("w");
    ASSERT_NE(window, nullptr);
    // BRRect runs top, left, bottom, right, so the far edges are sums: 10 + 30 = 40 and 20 + 100 =
    // 120.
    EXPECT_EQ(window->bounds, (BRRect{10, 20, 40, 120}));
    EXPECT_EQ(window->title, "Render & Save");
    EXPECT_EQ(window->type, 1);
    EXPECT_EQ(window->resizeable, 1);

    BRGUIControlObject* slider = FirstControl(tree);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->typeCode, 10);
    // The first letter of the key lands in the highest byte: 'a' is 0x61, which gives 0x61626364.
    EXPECT_EQ(slider->signature, (BRSignature{0x61626364, 5}));
    // Coordinates wrap to 16 bits: a width of 70000 becomes 70000 - 65536 = 4464. The bottom is -2
    // + 30 = 28.
    EXPECT_EQ(slider->bounds, (BRRect{-2, 0, 28, 4464}));
    EXPECT_EQ(slider->sliderTickCount, 4);
    EXPECT_EQ(slider->sliderHasTicks, 1);
    EXPECT_EQ(slider->sliderOrientation, 1);
    EXPECT_EQ(slider->fontAlignment, 2);
    EXPECT_EQ(slider->fontType, 3);
    // Only the text after the entity is expected here, whereas the window title keeps the text on
    // both sides of its own.
    EXPECT_EQ(slider->url, "y=2");
    // The value " true" with its leading space is not recognised, so this 1 is the default and not
    // the parsed value.
    EXPECT_EQ(slider->visible, 1);
    EXPECT_EQ(slider->listType, 1);

    // A key of three letters is filled with a zero in the lowest byte.
    BRGUIMenuObject* menu = tree->FindMenu(BRSignature{0x6D6E7500, 3});
    ASSERT_NE(menu, nullptr);
    auto* open = static_cast<BRGUIMenuItemObject*>(menu->GetNextChild(nullptr));
    EXPECT_EQ(open->text, "Open");
    // Command codes take the letters in the opposite order to signatures: the same "abcd" has 'a'
    // in the lowest byte.
    EXPECT_EQ(open->commandCode, 0x64636261u);
    EXPECT_TRUE(open->HasCommand());
    EXPECT_EQ(open->equivalent, 'O');
    auto* plain = static_cast<BRGUIMenuItemObject*>(menu->GetNextChild(open));
    // A commandSig alone does not make a command; this item has no commandID.
    EXPECT_FALSE(plain->HasCommand());
    EXPECT_EQ(menu->GetNextChild(plain), nullptr);
}

TEST_F(BRGUIParserTest, BadValuesArePrintedAndLeaveTheDefault)
{
    // Must be set before parsing, as the messages are printed while the text is read.
    BRSetDebugFlag(1);
    testing::internal::CaptureStdout();
    BRGUITree* tree = Parse(R"(<gui><window name="w" type="2">
        <control type="pushButton">
          <bool name="isVisible"> true</bool>
          <string name="panelButtonBehaviour">bouncy</string>
          <string name="tooltip">)" +
                            std::string(300, 'x') + R"(</string>
        </control></window></gui>)");
    std::string const out = testing::internal::GetCapturedStdout();
    ASSERT_NE(tree, nullptr);
    BRGUIControlObject* button = FirstControl(tree);
    EXPECT_EQ(button->visible, 1);
    EXPECT_EQ(button->panelButtonBehaviour, 0);
    // A string that is too long is dropped whole and not cut to fit.
    EXPECT_EQ(button->tooltip, "");
    EXPECT_NE(out.find("DEBUG MSG : Error parsing Bool element\n\tDetails : Unrecognised BRBool parameter."),
              std::string::npos);
    EXPECT_NE(out.find("Unrecognised behaviour value."), std::string::npos);
    EXPECT_NE(out.find("The control tooltip string is too long. Must be less than 255 chars."),
              std::string::npos);
}

TEST_F(BRGUIParserTest, TitlePiecesUpTo254CharactersAreTaken)
{
    // 254 is the longest piece taken. The second window gets 255 characters and keeps its empty
    // title.
    std::string const fits(254, 't');
    BRGUITree* tree = Parse("<gui><window name=\"w\" type=\"1\"><string name=\"title\">" + fits +
                            "</string></window><window name=\"v\" type=\"1\"><string name=\"title\">" + fits +
                            "t" + "</string></window></gui>");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->FindWindow("w")->title, fits);
    EXPECT_EQ(tree->FindWindow("v")->title, "");
}

TEST_F(BRGUIParserTest, StructuralAndAttributeErrorsFailTheWholeFile)
{
    // Each text must fail as a whole, even where a valid window comes before the error. They cover
    // misplaced elements, missing or unknown attributes, unknown control types and string names,
    // and text that ends too early.
    char const* const bad[] = {
        "<gui><control type=\"pushButton\"/></gui>",
        "<gui><window name=\"a\" type=\"1\"><window name=\"b\" type=\"1\"/></window></gui>",
        "<gui><window name=\"a\"/></gui>",
        "<gui><window name=\"a\" kind=\"1\"/></gui>",
        "<gui><window name=\"a\" type=\"1\"><control type=\"spinner\"/></window></gui>",
        "<gui><window name=\"a\" type=\"1\"><bounds top=\"1\" left=\"2\" width=\"3\"/></window></gui>",
        "<gui><window name=\"a\" type=\"1\"><signature key=\"abcd\" id=\"1\"/></window></gui>",
        "<gui><window name=\"a\" type=\"1\"><string name=\"colour\">x</string></window></gui>",
        "<gui><menu key=\"m\" id=\"1\"><menuItem text=\"x\" shortcut=\"y\"/></menu></gui>",
        "<gui><window name=\"a\" type=\"1\">",
        "<gui><bounds top=\"1\" left=\"2\" width=\"3\" height=\"4\"/></gui>",
    };
    for (char const* text : bad)
        EXPECT_EQ(Parse(text), nullptr) << text;
}

TEST_F(BRGUIParserTest, TabPanelsRecordTheirNamesInTheirTabsControl)
{
    BRGUITree* tree = Parse(R"(<gui><window name="w" type="1">
        <control type="tabs">
          <tabPanel index="1" name="Terrain"><control type="checkBox"/></tabPanel>
          <tabPanel name="Sky" index="2"/>
          <tabPanel index="3"/>
        </control>
        <unknown ignored="yes"><string name="title">kept</string></unknown>
      </window></gui>)");
    ASSERT_NE(tree, nullptr);
    BRGUIControlObject* tabs = FirstControl(tree);
    // The third panel has no name and adds no entry, so the list holds two names for three panels.
    ASSERT_EQ(tabs->tabPanelNames, (std::vector<std::string>{"Terrain", "Sky"}));
    // Panels are control objects themselves and children of the tabs control; the inner call finds
    // "Terrain", the outer one "Sky".
    auto* second = static_cast<BRGUIControlObject*>(tabs->GetNextChild(tabs->GetNextChild(nullptr)));
    EXPECT_EQ(second->typeCode, 8);
    EXPECT_EQ(second->tabPanelIndex, 2);
    std::string name = "stale";
    // Panel numbers start at 1. A failed lookup clears the string instead of leaving the old text
    // in it.
    EXPECT_FALSE(tabs->GetTabPanelName(0, name));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(tabs->GetTabPanelName(2, name));
    EXPECT_EQ(name, "Sky");
    // An unknown element is skipped without an error, but its children still apply to the
    // enclosing window.
    EXPECT_EQ(tree->FindWindow("w")->title, "kept");
}

TEST_F(BRGUIParserTest, FilesAreReadOnceByNameUntilTheirTreeIsDestroyed)
{
    std::string const folder = BrummTest::RecordingPlatform::ResourceBase() + "Brummock.brr/Generic/";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the parser opens it.
    std::ofstream(folder + "Prefs.gui") << "<gui><window name=\"prefs\" type=\"3\"/></gui>";

    BRGUIParserManager* parser = BRGUIParserManager::Instance();
    unsigned long const first = parser->CreateTreeFromFile("Brummock", "Prefs");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(parser->CreateTreeFromFile("Brummock", "Prefs"), first);
    BRGUIWindowObject* window = nullptr;
    EXPECT_TRUE(parser->GetWindow(first, "prefs", window));
    EXPECT_EQ(window->type, 3);
    EXPECT_FALSE(window->CreateControls());
    EXPECT_FALSE(parser->GetWindow(first, "missing", window));
    EXPECT_EQ(window, nullptr);

    parser->DestroyTree("Prefs");
    // Destroying id 0 or an id that was never given out must do no harm.
    parser->DestroyTree(0);
    parser->DestroyTree(999999);
    unsigned long const again = parser->CreateTreeFromFile("Brummock", "Prefs");
    // The name was forgotten along with its tree, so the file is read again and gets a new id.
    EXPECT_NE(again, first);
    parser->DestroyTree(again);

    BRSetDebugFlag(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(parser->CreateTreeFromFile("Brummock", "Absent"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DEBUG MSG : BRGuiRef error\n\tDetails : Unable to find specified .gui file\n");
}

TEST_F(BRGUIParserTest, DeeplyNestedPanelsAreReleasedWithoutRecursion)
{
    // The real check comes in TearDown, which destroys this tree: a release that called itself for
    // each of the 20000 levels could exhaust the stack.
    std::string text = "<gui><window name=\"w\" type=\"1\"><control type=\"tabs\">";
    for (int i = 0; i < 20000; ++i)
        text += "<tabPanel index=\"1\" name=\"p\">";
    for (int i = 0; i < 20000; ++i)
        text += "</tabPanel>";
    text += "</control></window></gui>";
    EXPECT_NE(Parse(text), nullptr);
}

} // namespace
