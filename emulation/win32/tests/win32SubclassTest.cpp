/*
 * Tests how a program's own window procedures sit on top of the emulated ones, along with button
 * clicks, drop targets, beeps and control fonts. A message enters the replacing procedure, is
 * logged in a global vector and goes on through CallWindowProcA to the procedure saved earlier.
 * What reaches the test's own windows is read from the shared Recorder, where Take also empties
 * the log. Tests therefore call Take before the step they want to measure.
 */
#include "emulation/win32/tests/win32TestSupport.h"

#include <ole2.h>

namespace
{

using win32test::MessagesOf;
using win32test::Recorder;

class SubclassTest : public win32test::UserTest
{
};

// A window procedure gets no pointer to test data, so the saved procedure and the message log are
// globals. The test clears the log before use.
WNDPROC previous = nullptr;
std::vector<UINT> framework;

// Logs each message first, then answers WM_USER itself with 77 and chains the rest, so the test
// can tell answered messages from passed ones.
LRESULT CALLBACK Subclass(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    framework.push_back(msg);
    if (msg == WM_USER)
    {
        return 77;
    }
    return CallWindowProcA(previous, hWnd, msg, wParam, lParam);
}

TEST_F(SubclassTest, TheProcedureSlotChainsToThePrevious)
{
    framework.clear();
    HWND const window = TopLevel();
    // The old procedure comes back from the call that replaces it, and it must be stored before a
    // message arrives that Subclass chains.
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    EXPECT_EQ(previous, &win32test::RecordingProc);
    // Drops what creating the window recorded, so only the two sends below are compared.
    Recorder::Get().Take();
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 77);
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(framework, (std::vector<UINT>{WM_USER, WM_USER + 1}));
    // WM_USER stopped in Subclass, so the earlier procedure saw only the message after it.
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window), std::vector<UINT>{WM_USER + 1});
    // A null procedure is answered with 0 and not called.
    EXPECT_EQ(CallWindowProcA(nullptr, window, WM_USER, 0, 0), 0);
}

// Has to be set before a window of the new class is created, since creation already sends messages
// through FrameworkButton.
WNDPROC standardButton = nullptr;
std::vector<UINT> buttonSeen;

LRESULT CALLBACK FrameworkButton(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // As the framework's button class does: a double click is another press.
    if (msg == WM_LBUTTONDBLCLK)
    {
        msg = WM_LBUTTONDOWN;
    }
    // Logged after the rewrite, so a double click counts as a press both here and in the standard
    // procedure.
    buttonSeen.push_back(msg);
    return CallWindowProcA(standardButton, hWnd, msg, wParam, lParam);
}

TEST_F(SubclassTest, AStandardClassCanBeSuperclassed)
{
    buttonSeen.clear();
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "BUTTON", &wc));
    ASSERT_NE(wc.lpfnWndProc, nullptr);
    // This style is carried into the new class and makes a quick second press arrive as
    // WM_LBUTTONDBLCLK. Without the rewrite in FrameworkButton the count of presses below would be
    // 1 and not 2.
    EXPECT_TRUE(wc.style & CS_DBLCLKS);
    standardButton = wc.lpfnWndProc;
    // Only the procedure, instance and name change; the rest of the record stays as the standard
    // class has it, which is what makes the new class a button.
    wc.lpfnWndProc = FrameworkButton;
    wc.hInstance = nullptr;
    wc.lpszClassName = "BR_button";
    ASSERT_NE(RegisterClassA(&wc), 0);
    for (char const* name : {"EDIT", "msctls_trackbar32", "SysTabControl32", "listbox", "SysTreeView32",
                             "STATIC", "COMBOBOX", "tooltips_class32", "MDICLIENT"})
    {
        WNDCLASSA info{};
        EXPECT_TRUE(GetClassInfoA(nullptr, name, &info)) << name;
    }

    HWND const parent = TopLevel("parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // For a child window the menu argument holds the control id, here 42, which comes back in
    // WM_COMMAND.
    HWND const button =
        CreateWindowExA(0, "BR_button", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 50, 20, parent,
                        reinterpret_cast<HMENU>(intptr_t(42)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    Pump();
    Recorder::Get().Take();
    emuInjectMouse(button, 5, 5, EmuMouse::LeftDown);
    emuInjectMouse(button, 5, 5, EmuMouse::LeftUp);
    emuInjectMouse(button, 5, 5, EmuMouse::LeftDown);
    emuInjectMouse(button, 5, 5, EmuMouse::LeftUp);
    Pump();
    // Two presses, each a click the parent hears of.
    EXPECT_EQ(std::count(buttonSeen.begin(), buttonSeen.end(), UINT(WM_LBUTTONDOWN)), 2);
    std::vector<win32test::Seen> const seen = Recorder::Get().Take();
    std::vector<WPARAM> commands;
    for (auto const& s : seen)
    {
        if (s.window == parent && s.message == WM_COMMAND)
        {
            commands.push_back(s.wParam);
            EXPECT_EQ(s.lParam, reinterpret_cast<LPARAM>(button));
        }
    }
    // The low word is the control id and the high word the notification code, so each of the two
    // clicks gives one entry of id 42 with BN_CLICKED.
    EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(42, BN_CLICKED), MAKEWPARAM(42, BN_CLICKED)}));
    // A press captures the mouse, and the release has to give it back.
    EXPECT_EQ(GetCapture(), nullptr);

    // BM_CLICK clicks; a press released outside the button does not.
    SendMessageA(button, BM_CLICK, 0, 0);
    emuInjectMouse(button, 5, 5, EmuMouse::LeftDown);
    // The button spans 10 to 60 by 10 to 30 in the parent, so (150, 150) is well outside it. Only
    // the BM_CLICK before it gives a command, hence the count of 1.
    emuInjectMouse(parent, 150, 150, EmuMouse::LeftUp);
    Pump();
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), parent, {WM_COMMAND}).size(), 1u);
}

TEST_F(SubclassTest, AutomaticCheckBoxesToggle)
{
    HWND const parent = TopLevel("parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND const box = CreateWindowExA(0, "BUTTON", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 50,
                                     20, parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The box changes its own state on each click; the parent does nothing to set it.
    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// A drop target that counts its references, so a test can see when the layer holds it. The count
// starts at 1 for the test itself, and Release never deletes, as the object lives on the stack.
struct CountedTarget : IDropTarget
{
    ULONG references = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
};

TEST_F(SubclassTest, DropTargetsAreHeldWhileRegistered)
{
    HWND const window = TopLevel();
    CountedTarget target;
    // Registering needs OLE to be started first; until then even a good window and target are
    // refused with this code.
    EXPECT_EQ(RegisterDragDrop(window, &target), E_OUTOFMEMORY);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    // The second start answers S_FALSE but still counts, which is why the test ends with two
    // OleUninitialize calls.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    EXPECT_EQ(RegisterDragDrop(window, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(uintptr_t(0x999)), &target), DRAGDROP_E_INVALIDHWND);
    ASSERT_EQ(RegisterDragDrop(window, &target), S_OK);
    EXPECT_EQ(target.references, 2u);
    EXPECT_EQ(emuDropTargetOf(window), &target);
    EXPECT_EQ(RegisterDragDrop(window, &target), DRAGDROP_E_ALREADYREGISTERED);
    // The refused second registration must not take a reference, or one would remain after the
    // single revoke.
    EXPECT_EQ(target.references, 2u);
    EXPECT_EQ(RevokeDragDrop(window), S_OK);
    EXPECT_EQ(target.references, 1u);
    EXPECT_EQ(RevokeDragDrop(window), DRAGDROP_E_NOTREGISTERED);

    // A window that goes while registered lets go of its target.
    ASSERT_EQ(RegisterDragDrop(window, &target), S_OK);
    DestroyWindow(window);
    EXPECT_EQ(target.references, 1u);
    // The window is checked before the registration: with the window gone the answer is an invalid
    // handle and not "not registered".
    EXPECT_EQ(RevokeDragDrop(window), DRAGDROP_E_INVALIDHWND);
    OleUninitialize();
    OleUninitialize();
}

TEST_F(SubclassTest, BeepsAreRecorded)
{
    MessageBeep(0xFFFFFFFF);
    MessageBeep(MB_ICONERROR);
    EXPECT_EQ(emuTakeBeeps(), (std::vector<UINT>{0xFFFFFFFF, UINT(MB_ICONERROR)}));
    EXPECT_TRUE(emuTakeBeeps().empty());
}

TEST_F(SubclassTest, StandardControlsKeepTheFontTheyAreGiven)
{
    HWND const parent = TopLevel();
    HFONT const font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    for (char const* cls : {"BUTTON", "STATIC", "EDIT"})
    {
        HWND const control = CreateWindowExA(0, cls, "x", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, parent,
                                             nullptr, nullptr, nullptr);
        EXPECT_EQ(SendMessageA(control, WM_GETFONT, 0, 0), 0) << cls;
        // The TRUE in the last argument asks for a redraw, which the update rectangle below is
        // there to show.
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), font) << cls;
        RECT update{};
        EXPECT_TRUE(GetUpdateRect(control, &update, FALSE)) << "asked to redraw: " << cls;
    }
    // A window of a program's own class keeps nothing.
    SendMessageA(parent, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageA(parent, WM_GETFONT, 0, 0), 0);
}

} // namespace
