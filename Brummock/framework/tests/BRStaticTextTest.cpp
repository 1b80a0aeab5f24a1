/*
 * Checks that static texts, separator lines and primary groups each ask the platform for their own
 * native control, and that a static text reports its action to listeners. The recording platform
 * is shared by all tests, so the fixture empties its call list before each one.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRStaticText.h"
#include "Brummock/framework/BRWindow.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;

struct ActionLog : BRMessenger
{
    // Ids and data are added together, so equal positions belong to the same message. The data
    // pointers are kept for comparison and are not followed.
    std::vector<unsigned long> ids;
    std::vector<void*> data;
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        ids.push_back(message.GetID());
        data.push_back(message.GetData());
    }
};

class BRStaticTextTest : public ::testing::Test
{
protected:
    // The window is a member and therefore built before SetUp() runs. Clearing here also removes
    // any calls its creation made, which lets a test compare the complete list.
    void SetUp() override { RecordingPlatform::Get().ClearCalls(); }
    BRWindow window{nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 100, 200}, "w", nullptr};
};

TEST_F(BRStaticTextTest, EachDecorationMakesItsOwnKindOfNativeControl)
{
    BRStaticText text(BRRect{0, 0, 20, 80}, "Label", window, 0);
    BRSeparatorLine line(BRRect{0, 0, 2, 80}, window, 1);
    BRPrimaryGroup group(BRRect{0, 0, 60, 80}, "Group", window, 0);
    EXPECT_EQ(text.GetTypeName(), "statictxt");
    EXPECT_EQ(line.GetTypeName(), "separator");
    EXPECT_EQ(group.GetTypeName(), "primgrp");
    EXPECT_TRUE(line.IsSmall());
    // The whole list is compared, so the order of construction matters and an additional native
    // call fails the test.
    EXPECT_EQ(RecordingPlatform::Get().Calls(),
              (std::vector<std::string>{"CreateStaticTextControlImp", "CreateSeparatorLineControlImp",
                                        "CreatePrimaryGroupControlImp"}));
}

TEST_F(BRStaticTextTest, ClickingAStaticTextSendsTheActionWithoutData)
{
    BRStaticText text(BRRect{0, 0, 20, 80}, "Label", window, 0);
    ActionLog log;
    log.ListenTo(&text);
    text.Action();
    EXPECT_EQ(log.ids, std::vector<unsigned long>{2});
    // Null data is part of the expected message, so a listener to a static text must not follow
    // the pointer.
    EXPECT_EQ(log.data, std::vector<void*>{nullptr});
    // Without a platform the colour goes nowhere, and nothing breaks.
    text.SetTextColour(BRColour{255, 0, 0, 255});
}

} // namespace
