/*
 * Checks a clickable link without opening a real browser. The fixture installs a RecordingBrowser
 * as the platform services, and the link under test then sends its address there, either through
 * Action or through a mouse release given to its tracker. The tests read back the recorded
 * addresses and the colour the link shows.
 */
#include "BRMessageLog.h"

#include "Brummock/framework/BRCursor.h"
#include "Brummock/framework/BRURLStaticText.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRPlatformServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Brumm;
using BrummTest::MessageLog;

struct RecordingBrowser : details::BRPlatformServices
{
    void OpenURLInBrowser(std::string const& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

// A link 100 by 20 in a headless window; what it opens is recorded instead.
class BRURLStaticTextTest : public ::testing::Test
{
protected:
    void SetUp() override { details::BRPlatformServices::Install(&browser); }
    // The services were installed as a plain pointer to a member of the fixture, so it has to be
    // withdrawn before the fixture is destroyed.
    void TearDown() override { details::BRPlatformServices::Install(nullptr); }
    BRMouseEvent At(std::int32_t x, std::int32_t y)
    {
        BRMouseEvent event;
        event.localPoint = BRPoint(x, y);
        return event;
    }

    RecordingBrowser browser;
    BRWindow window{nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 200, 300}, "w", nullptr};
};

TEST_F(BRURLStaticTextTest, ALinkIsBlueUnderAPointingHand)
{
    BRURLStaticText link(BRRect{10, 10, 30, 110}, "Vellmark", "vellmark.example", window, 0);
    EXPECT_EQ(link.GetTypeName(), "urlstatictxt");
    EXPECT_EQ(link.GetShownColour(), BRURLStaticText::kNormalColour);
    ASSERT_NE(link.GetAutoCursor(), nullptr);
    EXPECT_EQ(link.GetAutoCursor()->GetCursorType(), kBRPointingHandCursor);
    MessageLog log;
    // The log must listen before Action runs, since it has to hear the message that goes out along
    // with the opening of the address.
    log.ListenTo(&link);
    link.Action();
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"vellmark.example"}));
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{BRStaticText::kActionMessage}));
}

TEST_F(BRURLStaticTextTest, TheTrackerTurnsItRedOverItAndAReleaseThereOpensIt)
{
    BRURLStaticText link(BRRect{10, 10, 30, 110}, "Vellmark", "vellmark.example", window, 0);
    // The link is 100 wide, so x 50 lies over it and x 150 beyond its right edge.
    BRMouseEvent inside = At(50, 10), outside = At(150, 10);
    link.GetTracker().MouseMoved(inside);
    EXPECT_EQ(link.GetShownColour(), BRURLStaticText::kHoverColour);
    link.GetTracker().MouseMoved(outside);
    EXPECT_EQ(link.GetShownColour(), BRURLStaticText::kNormalColour);
    link.GetTracker().MouseMoved(inside);
    // The place of the release decides, not the last move: the pointer was over the link, but a
    // release outside opens nothing and ends the hover colour.
    link.GetTracker().MouseUp(outside);
    EXPECT_EQ(link.GetShownColour(), BRURLStaticText::kNormalColour);
    EXPECT_TRUE(browser.opened.empty());
    link.GetTracker().MouseUp(inside);
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"vellmark.example"}));

    BRURLStaticText empty(BRRect{40, 10, 60, 110}, "Nowhere", "", window, 0);
    // A link with an empty address ignores the release, so the count stays at the one address
    // opened above.
    empty.GetTracker().MouseUp(inside);
    EXPECT_EQ(browser.opened.size(), 1u);
}

} // namespace
