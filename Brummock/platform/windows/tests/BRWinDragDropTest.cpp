#include "Brummock/platform/windows/BRWinDragDrop.h"
#include "Brummock/framework/BRDragDropClient.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "emulation/win32_test.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>
#include <vector>

using namespace Brumm;
using namespace Brumm::details;

namespace
{

constexpr unsigned long kSceneType = 0x53434E45;

struct RecordingClient : BRDragDropClient
{
    void DragEntered(BRDragDropEvent& event) override
    {
        seen.push_back("entered");
        event.accepted = accept;
    }
    void DragWithin(BRDragDropEvent& event) override
    {
        seen.push_back("within");
        local = event.localPoint;
    }
    void DragExited(BRDragDropEvent&) override { seen.push_back("exited"); }
    void DragDropped(BRDragDropEvent& event) override
    {
        seen.push_back("dropped");
        dropped = event.dragObject;
    }

    std::uint8_t accept = 1;
    std::vector<std::string> seen;
    BRPoint local;
    BRDragObject dropped;
};

class WinDragDrop : public testing::Test
{
protected:
    void SetUp() override
    {
        emuResetHooks();
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        for (HWND* window : {&source, &target})
        {
            *window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                      nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(*window, nullptr);
        }
        dropTarget = new BRWinCOMDropTarget(&client, target);
        ASSERT_EQ(RegisterDragDrop(target, dropTarget), S_OK);
        dropTarget->Release();
        manager = BRSingleton<BRDragManager>::GetInstance();
        ASSERT_NE(dynamic_cast<BRWinDragManagerImp*>(manager->GetImplementation()), nullptr);
    }
    void TearDown() override
    {
        RevokeDragDrop(target);
        emuResetHooks();
    }
    long Drag(BRDragObject& object)
    {
        BRDragStartInfo start;
        testing::internal::CaptureStdout();
        long const status = manager->StartDrag(start, object);
        testing::internal::GetCapturedStdout();
        return status;
    }

    HWND source = nullptr;
    HWND target = nullptr;
    RecordingClient client;
    BRWinCOMDropTarget* dropTarget = nullptr;
    BRDragManager* manager = nullptr;
};

TEST_F(WinDragDrop, FrameworkDataArrivesInAnotherWindowByteForByte)
{
    std::vector<unsigned char> payload(1000);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<unsigned char>(i * 7 + 3);
    BRDragObject object;
    ASSERT_TRUE(object.AddData(kSceneType, payload.data(), static_cast<unsigned long>(payload.size())));
    ASSERT_TRUE(object.AddStandardText("scene"));
    object.allowedActions = 2;
    emuQueueDragStep(source, 10, 10, MK_LBUTTON);
    emuQueueDragStep(target, 20, 30, MK_LBUTTON);
    emuQueueDragStep(target, 25, 35, MK_LBUTTON);
    emuQueueDragStep(target, 25, 35, 0);
    EXPECT_EQ(Drag(object), kBRStatusSuccess);
    EXPECT_EQ(client.seen, (std::vector<std::string>{"entered", "within", "dropped"}));
    EXPECT_EQ(client.local.x, 25);
    EXPECT_EQ(client.local.y, 35);
    EXPECT_EQ(object.GetDragActionsPerformed(), 2u);
    ASSERT_EQ(client.dropped.GetDataSize(kSceneType), payload.size());
    std::vector<unsigned char> arrived(payload.size());
    EXPECT_TRUE(client.dropped.CopyData(kSceneType, arrived.data()));
    EXPECT_EQ(arrived, payload);
    std::string text;
    EXPECT_TRUE(client.dropped.CopyStandardText(text));
    EXPECT_EQ(text, "scene");
}

TEST_F(WinDragDrop, EscapeCancelsAndLeavesThePerformedActions)
{
    BRDragObject object;
    object.AddData(kSceneType, "x", 1);
    object.allowedActions = 1;
    object.SetDragActionsPerformed(8);
    emuQueueDragStep(target, 20, 30, MK_LBUTTON);
    emuQueueDragStep(target, 20, 30, MK_LBUTTON, true);
    EXPECT_EQ(Drag(object), kBRStatusUserCancelled);
    EXPECT_EQ(object.GetDragActionsPerformed(), 8u);
    EXPECT_EQ(client.seen, (std::vector<std::string>{"entered", "exited"}));
    // Nothing scripted: nobody is dragging.
    EXPECT_EQ(Drag(object), kBRStatusUserCancelled);
}

TEST_F(WinDragDrop, AClientThatRefusesHearsNothingMore)
{
    client.accept = 0;
    BRDragObject object;
    object.AddData(kSceneType, "x", 1);
    object.allowedActions = 2;
    emuQueueDragStep(target, 20, 30, MK_LBUTTON);
    emuQueueDragStep(target, 21, 30, MK_LBUTTON);
    emuQueueDragStep(target, 21, 30, 0);
    EXPECT_EQ(Drag(object), kBRStatusUserCancelled);
    EXPECT_EQ(client.seen, (std::vector<std::string>{"entered"}));
}

TEST_F(WinDragDrop, DataObjectAnswersAsOleExpects)
{
    BRDragObject object;
    object.AddData(kSceneType, "abc", 3);
    auto* imp = dynamic_cast<BRWinDragObjectImp*>(object.GetImplementation());
    ASSERT_NE(imp, nullptr);
    ASSERT_TRUE(imp->SetupCoreData());
    IDataObject* data = imp->GetDataObject();
    FORMATETC missing{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    EXPECT_EQ(data->GetData(&missing, &medium), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(&missing), DV_E_FORMATETC);
    EXPECT_EQ(data->SetData(&missing, &medium, FALSE), E_NOTIMPL);
    EXPECT_EQ(data->DAdvise(nullptr, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
    FORMATETC core{CLIPFORMAT(RegisterClipboardFormatA("brdragdropclipfmt")), nullptr, DVASPECT_CONTENT, -1,
                   TYMED_HGLOBAL};
    ASSERT_EQ(data->GetData(&core, &medium), S_OK);
    EXPECT_EQ(medium.pUnkForRelease, data);
    HGLOBAL const block = medium.hGlobal;
    ReleaseStgMedium(&medium);
    // The block stays the data object's.
    EXPECT_GT(GlobalSize(block), 0u);
    void* unknown = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IDropTarget, &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
}

} // namespace
