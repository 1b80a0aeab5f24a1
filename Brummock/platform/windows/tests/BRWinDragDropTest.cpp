/*
 * Runs whole OLE drags against scripted mouse steps and checks what reaches the drop side. A test
 * fills a BRDragObject, queues steps that each name a window, a point and the button state, and
 * starts the drag, which plays the steps before it returns. RecordingClient sits behind a COM drop
 * target and logs the calls it gets; the last test uses real framework windows and a list control
 * instead. Steps have to be queued before the drag starts, since a drag without any counts as
 * cancelled.
 */
#include "Brummock/platform/windows/BRWinDragDrop.h"
#include "Brummock/framework/BRDragDropClient.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRHierarchicList.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <memory>
#include <ole2.h>
#include <vector>

using namespace Brumm;
using namespace Brumm::details;

namespace
{

constexpr unsigned long kSceneType = 0x53434E45;

// Writes down each callback in order, so that a test can compare the whole sequence. Only
// DragEntered gives an answer, taken from accept; a test that wants a refusal sets that to 0
// before the drag.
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
        // Taken from DragWithin alone, so after a drag this holds the last point moved over, not
        // the point of entry.
        local = event.localPoint;
    }
    void DragExited(BRDragDropEvent&) override { seen.push_back("exited"); }
    void DragDropped(BRDragDropEvent& event) override
    {
        seen.push_back("dropped");
        // Kept past the callback, so that the test can read the dropped data after the drag has
        // returned.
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
        // RegisterDragDrop works only on a thread where OLE has been initialized, so this comes
        // first.
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        for (HWND* window : {&source, &target})
        {
            *window = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                      nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(*window, nullptr);
        }
        dropTarget = new BRWinCOMDropTarget(&client, target);
        ASSERT_EQ(RegisterDragDrop(target, dropTarget), S_OK);
        // Registration took a reference of its own. Dropping the creator's one leaves the
        // registration as the owner, and the pointer stays good until RevokeDragDrop.
        dropTarget->Release();
        manager = BRSingleton<BRDragManager>::GetInstance();
        ASSERT_NE(dynamic_cast<BRWinDragManagerImp*>(manager->GetImplementation()), nullptr);
    }
    void TearDown() override
    {
        // The drop target points at the client member, so it is unregistered while the fixture
        // still exists.
        RevokeDragDrop(target);
        emuResetHooks();
    }
    // Starts the drag and returns its status; what the drag prints meanwhile is caught and thrown
    // away, to keep it out of the test log.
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
    // The pattern runs through every byte value, zero included: payload[0] is 3 and payload[219]
    // is 1536 modulo 256, which is 0. Data cut at a zero byte or changed as text would not compare
    // equal.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<unsigned char>(i * 7 + 3);
    BRDragObject object;
    ASSERT_TRUE(object.AddData(kSceneType, payload.data(), static_cast<unsigned long>(payload.size())));
    ASSERT_TRUE(object.AddStandardText("scene"));
    object.allowedActions = 2;
    // Only target is registered for drops, so this step over source reaches no client. The next
    // one enters target, the third moves within it, and the last has no button down, which makes
    // it the drop.
    emuQueueDragStep(source, 10, 10, MK_LBUTTON);
    emuQueueDragStep(target, 20, 30, MK_LBUTTON);
    emuQueueDragStep(target, 25, 35, MK_LBUTTON);
    emuQueueDragStep(target, 25, 35, 0);
    EXPECT_EQ(Drag(object), kBRStatusSuccess);
    EXPECT_EQ(client.seen, (std::vector<std::string>{"entered", "within", "dropped"}));
    // The points are relative to the target window: it stands at (100, 100) on the screen, yet the
    // step's own (25, 35) arrives.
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
    // A value that the drag itself would not give, since only 1 is allowed; finding 8 afterwards
    // shows that a cancelled drag leaves the field alone.
    object.SetDragActionsPerformed(8);
    emuQueueDragStep(target, 20, 30, MK_LBUTTON);
    // The final true stands for the Escape key. The client has already been entered, so it hears
    // an exit in place of a drop.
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
    // The three steps enter, move and release over the target. After the refusal neither the move
    // nor the release is passed on, and not even an exit is reported.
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
    // An empty medium offered with the release flag FALSE is turned down; the next test hands over
    // a filled one with TRUE, and that is taken.
    EXPECT_EQ(data->SetData(&missing, &medium, FALSE), E_NOTIMPL);
    EXPECT_EQ(data->DAdvise(nullptr, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
    FORMATETC core{CLIPFORMAT(RegisterClipboardFormatA("brdragdropclipfmt")), nullptr, DVASPECT_CONTENT, -1,
                   TYMED_HGLOBAL};
    ASSERT_EQ(data->GetData(&core, &medium), S_OK);
    // With pUnkForRelease set, ReleaseStgMedium releases that interface and does not free the
    // block, so the receiver cannot destroy memory that the data object still serves to others.
    EXPECT_EQ(medium.pUnkForRelease, data);
    HGLOBAL const block = medium.hGlobal;
    ReleaseStgMedium(&medium);
    // The block stays the data object's.
    EXPECT_GT(GlobalSize(block), 0u);
    void* unknown = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IDropTarget, &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
}

// Files dragged in from the shell arrive in the shell's order; names the file manager refuses stay out.
TEST_F(WinDragDrop, DroppedFilesReachTheClientAsStandardFiles)
{
    BRDragObject object;
    object.AddData(kSceneType, "x", 1);
    auto* imp = dynamic_cast<BRWinDragObjectImp*>(object.GetImplementation());
    ASSERT_TRUE(imp && imp->SetupCoreData());
    IDataObject* data = imp->GetDataObject();
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    // The second and fourth names end in a separator, one of each kind, and cannot name files, so
    // two of the four are left.
    medium.hGlobal =
        emuMakeDropFiles({"/work/renders/a.tif", "/work/renders/", "C:\\data\\b.xml", "/work/c\\"});
    ASSERT_NE(medium.hGlobal, nullptr);
    // TRUE hands the block over to the data object, so the test must not free it after this.
    ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);

    auto* dropSource = new BRWinCOMDropSource;
    emuQueueDragStep(target, 20, 30, MK_LBUTTON);
    emuQueueDragStep(target, 20, 30, 0);
    DWORD effect = 0;
    testing::internal::CaptureStdout();
    // The files were put straight into the data object, so the drag is started on that object
    // directly and not through the manager.
    EXPECT_EQ(DoDragDrop(data, dropSource, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    testing::internal::GetCapturedStdout();
    dropSource->Release();
    ASSERT_EQ(client.dropped.GetNumStandardFiles(), 2u);
    std::vector<std::string> paths;
    for (unsigned long i = 0; i < 2; ++i)
    {
        BRFile file;
        ASSERT_TRUE(client.dropped.CopyStandardFileAtIndex(i, file));
        // emplace_back returns the new empty string, and GetFullPath fills it in place.
        file.GetFullPath(paths.emplace_back());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/work/renders/a.tif", "C:\\data\\b.xml"}));
}

// A framework window that takes text drops.
class DropWindow : public BRWindow
{
public:
    DropWindow() : BRWindow(nullptr, kBRDocumentWindow, 1, BRRect{100, 100, 300, 400}, "drops", nullptr) {}
    void DragEntered(BRDragDropEvent& event) override { event.accepted = 1; }
    void DragDropped(BRDragDropEvent& event) override { event.dragObject.CopyStandardText(dropped); }
    std::string dropped;
};

TEST(WinDropTargets, WindowsTakeDropsAndControlsWithDragEnabledTakeThemFirst)
{
    BrummWinTest::ResetWindowing();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    auto window = std::make_unique<DropWindow>();
    window->Create();
    auto const native = static_cast<HWND>(window->GetNativeWindow());
    ShowWindow(native, SW_SHOW);
    // Create alone has registered the window for drops; the test did not ask for it.
    ASSERT_NE(emuDropTargetOf(native), nullptr);
    BRDragManager* manager = BRSingleton<BRDragManager>::GetInstance();
    // Each call drags a new object with the given text: the first step enters the window under the
    // pointer and the second, with no button down, drops.
    auto drag = [&](HWND over, char const* text)
    {
        BRDragObject object;
        object.AddStandardText(text);
        object.allowedActions = 2;
        emuQueueDragStep(over, 5, 5, MK_LBUTTON);
        emuQueueDragStep(over, 6, 6, 0);
        BRDragStartInfo start;
        testing::internal::CaptureStdout();
        long const status = manager->StartDrag(start, object);
        testing::internal::GetCapturedStdout();
        return status;
    };
    EXPECT_EQ(drag(native, "to the window"), kBRStatusSuccess);
    EXPECT_EQ(window->dropped, "to the window");

    BRRect bounds{10, 10, 60, 110};
    // The window owns its controls.
    auto& list = *new BR1DList(bounds, kBRTextListColumn, *window, 0);
    auto const listWindow = static_cast<HWND>(list.GetNativeControl());
    // A list has no drop target of its own until drag and drop is enabled for it.
    EXPECT_EQ(emuDropTargetOf(listWindow), nullptr);
    list.EnableDragAndDrop(1);
    ASSERT_NE(emuDropTargetOf(listWindow), nullptr);
    // The list takes only its own rows: text dropped on it goes nowhere, not to the window.
    EXPECT_EQ(drag(listWindow, "to the list"), kBRStatusUserCancelled);
    EXPECT_EQ(window->dropped, "to the window");
    list.EnableDragAndDrop(0);
    EXPECT_EQ(emuDropTargetOf(listWindow), nullptr);
    // With the list's target gone, the same drag over the list is served by the window that holds
    // it.
    EXPECT_EQ(drag(listWindow, "through the list"), kBRStatusSuccess);
    EXPECT_EQ(window->dropped, "through the list");

    // The window takes its list and its drop registration with it, while the emulation's hooks are
    // still in place.
    window.reset();
    emuResetHooks();
}

} // namespace
