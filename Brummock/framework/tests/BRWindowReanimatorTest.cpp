/*
 * Builds windows and controls from an XML description and checks what comes out. The fixture
 * parses the text into a tree under a fresh name, and the tests then pass that name to the
 * builder, to a BRWindow or to a BRPane, which look up a window element by its own name. Parsing
 * must come first, and TearDown releases the tree again.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRBitmapCanvas.h"
#include "Brummock/framework/BRPopupList.h"
#include "Brummock/framework/BRURLStaticText.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/framework/details/BRGUIParserManager.h"
#include "Brummock/framework/details/BRWindowReanimator.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

// The tests count on details of this text. The window holds seven controls, of which the tabs one
// is not built. The popup list "mnu " 3 has a menu with the same key and id, while "none" 4 has no
// such menu.
constexpr char kDescription[] = R"(<gui>
  <window name="tools" type="3">
    <bounds top="10" left="20" width="300" height="200"/>
    <string name="title">Tools</string>
    <bool name="isResizeable">true</bool>
    <control type="userRect">
      <signature key="pane" id="1"/>
      <bounds top="5" left="6" width="100" height="50"/>
      <string name="tooltip">the pane</string>
    </control>
    <control type="tabs"><signature key="tabs" id="1"/></control>
    <control type="userRect">
      <signature key="pane" id="2"/>
      <bool name="isVisible">false</bool>
    </control>
    <control type="popupList"><signature key="mnu " id="3"/></control>
    <control type="popupList"><signature key="none" id="4"/></control>
    <control type="picture">
      <signature key="pict" id="1"/>
      <string name="imageName">nothing_here</string>
    </control>
    <control type="URLStaticText">
      <signature key="link" id="1"/>
      <string name="title">vellmark.example</string>
    </control>
  </window>
  <window name="empty" type="2"/>
  <menu key="mnu " id="3">
    <menuItem text="Low"/>
    <menuItem text="High"/>
  </menu>
</gui>)";

// The description is parsed under a file name of its own before each test, so the builder finds it
// without looking in the resources.
class BRWindowReanimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter is shared by the whole class, so a test never meets a tree parsed for
        // another one.
        name = "reanimator" + std::to_string(++counter);
        ASSERT_NE(
            BRGUIParserManager::Instance()->CreateTreeFromBuffer(name, kDescription, sizeof kDescription - 1),
            0u);
    }
    void TearDown() override
    {
        BRWindowReanimator::Instance()->ReleaseFile(name);
        BRSetDebugFlag(0);
    }
    // The array of five takes exactly four characters and the null, so a shorter key must be
    // padded, as in "mnu ", or it does not compile.
    static BRSignature Sig(char const (&code)[5], std::uint32_t id)
    {
        return BRSignature{BRFourCharCode(code), id};
    }

    std::string name;
    inline static int counter = 0;
};

TEST_F(BRWindowReanimatorTest, AResizeableFloatingWindowGetsAttributes25)
{
    BRWindowType type = kBRWindowTypeNone;
    unsigned long attributes = 0;
    BRRect bounds;
    std::string title;
    auto* builder = BRWindowReanimator::Instance();
    ASSERT_TRUE(builder->GetWindowInfoFromFile(name, "tools", type, attributes, bounds, title));
    EXPECT_EQ(type, kBRFloatingWindow);
    EXPECT_EQ(attributes, 25u);
    // The description gives width and height, which become edges: bottom is 10 + 200 and right is
    // 20 + 300.
    EXPECT_EQ(bounds, (BRRect{10, 20, 210, 320}));
    EXPECT_EQ(title, "Tools");
    ASSERT_TRUE(builder->GetWindowInfoFromFile(name, "empty", type, attributes, bounds, title));
    EXPECT_EQ(type, kBRMovableModalWindow);
    EXPECT_EQ(attributes, 0u);
    title = "kept";
    // A lookup that fails returns false and leaves the title as the caller set it.
    EXPECT_FALSE(builder->GetWindowInfoFromFile(name, "missing", type, attributes, bounds, title));
    EXPECT_EQ(title, "kept");
}

TEST_F(BRWindowReanimatorTest, ADescribedWindowBuildsItsControlsAndSkipsTabs)
{
    auto* window = new BRWindow(nullptr, name, "tools", nullptr);
    window->Create();
    EXPECT_EQ(window->GetTitle(), "Tools");
    EXPECT_EQ(window->GetWindowType(), kBRFloatingWindow);
    BRControl* outer = window->GetControlByID(Sig("pane", 1));
    BRControl* inner = window->GetControlByID(Sig("pane", 2));
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->GetBounds(), (BRRect{5, 6, 55, 106}));
    // Controls placed directly in the window have no container, unlike those loaded into a pane in
    // the last test.
    EXPECT_EQ(inner->GetContainer(), nullptr);
    EXPECT_TRUE(inner->AreYouHidden());
    EXPECT_FALSE(outer->AreYouHidden());
    EXPECT_EQ(window->GetControlByID(Sig("tabs", 1)), nullptr);
    auto* filled = dynamic_cast<BRPopupList*>(window->GetControlByID(Sig("mnu ", 3)));
    auto* empty = dynamic_cast<BRPopupList*>(window->GetControlByID(Sig("none", 4)));
    ASSERT_NE(filled, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(filled->GetNumItems(), 2u);
    std::string text;
    // Items are numbered from 1, so 2 is the second entry, "High".
    filled->GetItemText(2, text);
    EXPECT_EQ(text, "High");
    EXPECT_EQ(empty->GetNumItems(), 0u);
    auto* link = dynamic_cast<BRURLStaticText*>(window->GetControlByID(Sig("link", 1)));
    ASSERT_NE(link, nullptr);
    // The description has no separate address for the link: its title is used as the address.
    EXPECT_EQ(link->GetAddress(), "vellmark.example");
    // The picture control is made even though its image name matches nothing in the description.
    EXPECT_NE(dynamic_cast<BRPicture*>(window->GetControlByID(Sig("pict", 1))), nullptr);
    EXPECT_EQ(window->GetControls().Controls().size(), 6u);
    window->HandleClose();
}

TEST_F(BRWindowReanimatorTest, AMissingWindowLeavesTheWindowUnmadeAndUnregistered)
{
    unsigned long const before = BRSingleton<BRWindowManager>::GetInstance()->GetNumWindows();
    BRWindow window(nullptr, name, "missing", nullptr);
    // Create finds no such window element, so it neither adds controls nor registers the window.
    // The count is compared with the earlier one because the registry is shared by the process.
    window.Create();
    EXPECT_EQ(BRSingleton<BRWindowManager>::GetInstance()->GetNumWindows(), before);
    EXPECT_TRUE(window.GetControls().Controls().empty());
}

TEST_F(BRWindowReanimatorTest, ControlsEmbedIntoAControlOfAWindowOnly)
{
    BRPane orphan;
    // A pane outside a window cannot load controls: the call fails before adding a child, even
    // though the description itself is found by the same names below.
    EXPECT_FALSE(orphan.LoadAndEmbedControlsFromFile(name, "tools"));
    EXPECT_TRUE(orphan.Children().Controls().empty());

    BRWindow window(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 400, 400}, "host", nullptr);
    auto* host = new BRPane(BRRect{0, 0, 400, 400}, window, 0);
    EXPECT_TRUE(host->LoadAndEmbedControlsFromFile(name, "tools"));
    EXPECT_EQ(host->Children().Controls().size(), 6u);
    // The window lists only the host, since the six loaded controls are the host's children.
    // GetControlByID still finds them, because it also searches inside containers.
    EXPECT_EQ(window.GetControls().Controls().size(), 1u);
    EXPECT_EQ(window.GetControlByID(Sig("pane", 2))->GetContainer(), host);
    // Loading must not leave a current window set, or controls made later could end up attached to
    // it.
    EXPECT_EQ(gCurrentWindow, nullptr);
}

} // namespace
