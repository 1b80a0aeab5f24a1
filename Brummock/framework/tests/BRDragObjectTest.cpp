/*
 * Checks what a drag object carries, how it is copied and how the drag manager hands it over. The
 * drag object passes requests to an implementation that points back to it, and the recording
 * implementations let the tests see what arrived there. Failed calls return 0 and successful ones
 * 1, except StartDrag, which returns a status.
 */
#include "BRRecordingImps.h"
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRFileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using namespace Brumm;
using BrummTest::RecordingDragManagerImp;
using BrummTest::RecordingDragObjectImp;

TEST(BRDragObjectTest, TextIsKeptOnlyWhenThePlatformTookIt)
{
    BRDragObject drag;
    std::string text = "left over";
    // Nothing has been added yet, but the string passed in is cleared all the same.
    EXPECT_EQ(drag.CopyStandardText(text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(drag.AddStandardText("first"), 1);
    EXPECT_EQ(drag.AddStandardText("second"), 1);
    EXPECT_EQ(drag.CopyStandardText(text), 1);
    EXPECT_EQ(text, "second");
    // A second text replaces the first, and a refused one drops what was there: after the empty
    // text nothing is left to copy.
    EXPECT_EQ(drag.AddStandardText(""), 0);
    EXPECT_EQ(drag.CopyStandardText(text), 0);
    EXPECT_EQ(drag.AddStandardBitmap(BRBitmap(2, 2, 0)), 0);
}

TEST(BRDragObjectTest, OnlyExistingFilesAreCarried)
{
    std::string const path = BrummTest::RecordingPlatform::ResourceBase() + "dragged.txt";
    std::ofstream(path) << "x";
    BRFileManager& files = *BRSingleton<BRFileManager>::GetInstance();
    BRFile present, missing;
    files.CreateFileFromPath(path, present, 0);
    files.CreateFileFromPath(path + ".gone", missing, 0);
    BRDragObject drag;
    EXPECT_EQ(drag.AddStandardFile(missing), 0);
    EXPECT_EQ(drag.GetNumStandardFiles(), 0u);
    EXPECT_EQ(drag.AddStandardFile(present), 1);
    // Set to a known file first, to show that an index past the end leaves the argument alone.
    BRFile out = missing;
    EXPECT_EQ(drag.CopyStandardFileAtIndex(1, out), 0);
    EXPECT_TRUE(out.DoYouMatch(missing));
    EXPECT_EQ(drag.CopyStandardFileAtIndex(0, out), 1);
    EXPECT_TRUE(out.DoYouMatch(present));
    std::filesystem::remove(path);
}

TEST(BRDragObjectTest, ACopyCarriesTheSameDataAndAnswersForItself)
{
    BRDragObject drag;
    unsigned char const bytes[3] = {1, 2, 3};
    EXPECT_EQ(drag.AddData(7, bytes, 3), 1);
    EXPECT_EQ(drag.AddData(9, bytes, 2), 1);
    drag.allowedActions = kBRDragActionCopy | kBRDragActionMove;
    auto copy = std::make_unique<BRDragObject>(drag);
    EXPECT_EQ(copy->GetNumTypes(), 2u);
    EXPECT_EQ(copy->GetDataSize(7), 3u);
    EXPECT_EQ(copy->GetDataSize(9), 2u);
    EXPECT_EQ(copy->allowedActions, drag.allowedActions);
    // Each copy needs an implementation that points back to the copy itself and not to its source.
    EXPECT_EQ(copy->GetImplementation()->GetAbstraction(), copy.get());

    BRDragDropEvent event;
    event.dragObject = *copy;
    // The source goes away before the check, so a pointer still shared with it would be left
    // dangling.
    copy.reset();
    EXPECT_EQ(event.dragObject.GetImplementation()->GetAbstraction(), &event.dragObject);
    EXPECT_EQ(event.accepted, 0);
}

TEST(BRDragManagerTest, StartDragHandsTheSerialisedDataOverAndRecordsTheAction)
{
    BRDragManager& manager = *BRSingleton<BRDragManager>::GetInstance();
    BRDragObject drag;
    unsigned char const bytes[3] = {1, 2, 3};
    drag.AddData(7, bytes, 3);
    drag.allowedActions = kBRDragActionCopy | kBRDragActionMove;
    EXPECT_EQ(drag.SetDragImage(BRBitmap(8, 8, 0), BRPoint(4, 4)), 1);
    BRDragStartInfo start;
    EXPECT_EQ(manager.StartDrag(start, drag), kBRStatusSuccess);
    // Copy and move were both allowed; what is recorded is the one action carried out.
    EXPECT_EQ(drag.GetDragActionsPerformed(), static_cast<unsigned long>(kBRDragActionCopy));
    auto* imp = dynamic_cast<RecordingDragObjectImp*>(drag.GetImplementation());
    ASSERT_NE(imp, nullptr);
    // The block is 23 bytes long: 8 of header, 4 of type table and an item of 8 + 3 = 11.
    std::vector<unsigned char> const expected{23, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0,
                                              11, 0, 0, 0, 7, 0, 0, 0, 1, 2, 3};
    EXPECT_EQ(imp->dragged, expected);

    RecordingDragManagerImp::cancel = true;
    EXPECT_EQ(manager.StartDrag(start, drag), kBRStatusUserCancelled);
    // The flag is static, so it has to be reset or later drags would be cancelled too.
    RecordingDragManagerImp::cancel = false;
}

} // namespace
