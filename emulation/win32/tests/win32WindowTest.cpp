/*
 * Checks window classes, creation and destruction, per-window data, text, styles and the debugging
 * dump. The tests pin down return values and last-error codes as well as message order, since
 * callers depend on all three. Many calls return 0 both for a failure and for a legitimate value,
 * so the last error is set beforehand and compared afterwards. Order checks drain the recorder
 * just before the action and filter the log down to the messages of interest.
 */
#include "emulation/win32/tests/win32TestSupport.h"

#include <cstring>

namespace
{

using win32test::MessagesOf;
using win32test::Recorder;
using win32test::recordingClass;

class WindowTest : public win32test::UserTest
{
};

// The platform's widths on 64 bits: callers store these in files and records.
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WORD) == 2);
static_assert(sizeof(LONG_PTR) == sizeof(void*) && sizeof(WPARAM) == sizeof(void*) &&
              sizeof(LPARAM) == sizeof(void*));
static_assert(sizeof(LRESULT) == sizeof(void*) && sizeof(RECT) == 16 && sizeof(POINT) == 8);
// Five DWORDs and 128 characters make 20 + 128 = 148; the extended form adds three WORDs and two
// BYTEs for 156.
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);
// TRACKMOUSEEVENT is 4 + 4 + 8 + 4 = 20 bytes, padded to 24 because the handle inside needs 8-byte
// alignment. LOGFONTA is five LONGs, eight single bytes and a 32-character name.
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(TRACKMOUSEEVENT) == 24 && sizeof(LOGFONTA) == 60);

TEST_F(WindowTest, ClassesAreRegisteredOnceAndFoundByNameOrAtom)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Twice";
    ATOM const atom = RegisterClassA(&wc);
    ASSERT_NE(atom, 0);
    SetLastError(0);
    // Registering the same name again returns no atom and leaves the first registration in place.
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));

    // Class names are not case-sensitive; an atom names the class too.
    WNDCLASSA info{};
    EXPECT_TRUE(GetClassInfoA(nullptr, "twice", &info));
    EXPECT_EQ(info.lpfnWndProc, &DefWindowProcA);
    HWND const byAtom =
        CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(byAtom, nullptr);
    char name[32];
    // The length leaves out the terminator. The name comes back as it was registered, although the
    // lookup above used lower case.
    EXPECT_EQ(GetClassNameA(byAtom, name, sizeof(name)), 5);
    EXPECT_STREQ(name, "Twice");

    // A class with windows stays; without them it goes.
    SetLastError(0);
    // The window made through the atom still uses the class, which blocks removal until it is
    // destroyed.
    EXPECT_FALSE(UnregisterClassA("Twice", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassA("Twice", nullptr));
    EXPECT_FALSE(GetClassInfoA(nullptr, "Twice", &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_DOES_NOT_EXIST));
}

TEST_F(WindowTest, CreationSendsItsMessagesInThePlatformsOrder)
{
    // Each check starts from an empty log, so nothing recorded earlier can slip into the sequence.
    Recorder::Get().Take();
    HWND const window = TopLevel("first");
    ASSERT_NE(window, nullptr);
    // The size and position are reported before the window is shown, and activation and focus fall
    // between WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
    std::vector<UINT> const expected = {
        WM_GETMINMAXINFO, WM_NCCREATE,   WM_NCCALCSIZE,        WM_CREATE,      WM_SIZE,
        WM_MOVE,          WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE,
        WM_ACTIVATE,      WM_SETFOCUS,   WM_WINDOWPOSCHANGED};
    // The filter names the same messages as the expected list, so others may appear in between
    // without failing the test; a missing, repeated or swapped one does fail it.
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window,
                         {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                          WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                          WM_SETFOCUS, WM_WINDOWPOSCHANGED}),
              expected);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
    char title[16];
    EXPECT_EQ(GetWindowTextA(window, title, sizeof(title)), 5);
    EXPECT_STREQ(title, "first");

    // A child tells its parent it was made.
    HWND const child = Child(window, 7, 1, 1, 10, 10);
    std::vector<win32test::Seen> const seen = Recorder::Get().Take();
    auto const notify =
        std::find_if(seen.begin(), seen.end(),
                     [&](auto const& s) { return s.window == window && s.message == WM_PARENTNOTIFY; });
    ASSERT_NE(notify, seen.end());
    // The low word says what happened and the high word is the child's id, 7; lParam carries the
    // child's handle.
    EXPECT_EQ(notify->wParam, MAKEWPARAM(WM_CREATE, 7));
    EXPECT_EQ(notify->lParam, reinterpret_cast<LPARAM>(child));
}

TEST_F(WindowTest, CreationFailuresSayWhy)
{
    struct Case
    {
        char const* cls;
        DWORD style;
        HWND parent;
        DWORD error;
    };
    // A handle that was valid once, to be told apart from the made-up number in the last case.
    HWND const stale = TopLevel();
    DestroyWindow(stale);
    std::vector<Case> const cases = {
        {"NoSuchClass", WS_POPUP, nullptr, ERROR_CANNOT_FIND_WND_CLASS},
        {recordingClass, WS_CHILD, nullptr, ERROR_TLW_WITH_WSCHILD},
        {recordingClass, WS_CHILD, stale, ERROR_INVALID_WINDOW_HANDLE},
        {recordingClass, WS_CHILD, reinterpret_cast<HWND>(uintptr_t(0x1234)), ERROR_INVALID_WINDOW_HANDLE},
    };
    for (Case const& c : cases)
    {
        // Clears the previous case's code, so each comparison sees only what its own call
        // reported.
        SetLastError(0);
        EXPECT_EQ(CreateWindowExA(0, c.cls, "", c.style, 0, 0, 5, 5, c.parent, nullptr, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), c.error) << c.cls;
    }

    // A window that refuses WM_CREATE is gone again, and told so.
    Recorder::Get().handlers[WM_CREATE] = [](HWND, WPARAM, LPARAM, LRESULT& result)
    {
        // -1 from WM_CREATE vetoes the creation, and CreateWindowExA then returns null.
        result = -1;
        return true;
    };
    Recorder::Get().Take();
    EXPECT_EQ(TopLevel("refused"), nullptr);
    // The caller never gets the refused window's handle, so messages are collected for any window.
    std::vector<UINT> const seen =
        MessagesOf(Recorder::Get().Take(), nullptr, {WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(FindWindowA(recordingClass, "refused"), nullptr);
}

TEST_F(WindowTest, UserDataCarriesAPointer)
{
    HWND const window = TopLevel();
    // Only its address is used, as a realistic pointer value; bit 40 is set on top so that the
    // value cannot fit in 32 bits.
    int anchor = 0;
    // An address above 4 GiB loses nothing in the pointer-sized slot.
    LONG_PTR const value = reinterpret_cast<LONG_PTR>(&anchor) | (LONG_PTR(1) << 40);
    SetLastError(ERROR_FILE_NOT_FOUND);
    // 0 is the previous value here, not a failure. The stale error set beforehand must be gone
    // afterwards, because that is how callers tell the two apart.
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, value), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), value);
    // The 32-bit call reads the lower half of the slot.
    EXPECT_EQ(GetWindowLongA(window, GWLP_USERDATA), LONG(value));
    // Setting returns the value being replaced.
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 0), value);

    // The pointer-sized slots have no 32-bit form.
    SetLastError(0);
    // A procedure address would be cut in half by a 32-bit read, so the index is refused.
    EXPECT_EQ(GetWindowLongA(window, GWLP_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&win32test::RecordingProc));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE, LONG(WS_VISIBLE));
    // The recording class reserves no extra bytes, so even offset 0 is out of range.
    EXPECT_EQ(GetWindowLongA(window, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
}

TEST_F(WindowTest, ExtraBytesAreBoundedByTheClass)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    // Enough for one pointer-sized value at offset 4, with nothing to spare.
    wc.cbWndExtra = 12;
    wc.lpszClassName = "Extra";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND const window =
        CreateWindowExA(0, "Extra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Offset 4 plus 8 bytes ends exactly at 12, the last position that fits. The offset need not
    // be a multiple of 8.
    EXPECT_EQ(SetWindowLongPtrA(window, 4, LONG_PTR(0x1122334455667788)), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, 4), LONG_PTR(0x1122334455667788));
    // Bytes 8 to 11 are the second half of the value stored at offset 4, which on a little-endian
    // machine is its upper half.
    EXPECT_EQ(GetWindowLongA(window, 8), LONG(0x11223344));
    SetLastError(0);
    // One byte too far: 5 + 8 = 13 exceeds 12, and so does 9 + 4 for the 32-bit write below.
    EXPECT_EQ(GetWindowLongPtrA(window, 5), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    EXPECT_EQ(SetWindowLongA(window, 9, 1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
}

TEST_F(WindowTest, StaleAndForeignHandlesFailWithoutHarm)
{
    HWND const gone = TopLevel();
    DestroyWindow(gone);
    // A live handle, but of a cursor: being a known handle is not enough, the kind must match too.
    HWND const cursor = reinterpret_cast<HWND>(LoadCursorA(nullptr, IDC_ARROW));
    // A pointer into memory is no handle either.
    int r0 = 0;
    // In turn: a destroyed window, another kind of object, an arbitrary number, and the address of
    // a local variable.
    for (HWND bad : {gone, cursor, reinterpret_cast<HWND>(uintptr_t(0x4321)), reinterpret_cast<HWND>(&r0)})
    {
        RECT r{};
        // Starts non-empty, so the later comparison proves that a failed GetWindowTextA still
        // empties the buffer.
        char text[8] = "x";
        // Resets the code after checking it, so an error left by one call cannot satisfy the check
        // for the next.
        auto expectError = [](char const* what)
        {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE)) << what;
            SetLastError(0);
        };
        SetLastError(0);
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(GetWindowLongPtrA(bad, GWLP_USERDATA), 0);
        expectError("GetWindowLongPtrA");
        EXPECT_EQ(SetWindowLongPtrA(bad, GWLP_USERDATA, 1), 0);
        expectError("SetWindowLongPtrA");
        EXPECT_FALSE(GetClientRect(bad, &r));
        expectError("GetClientRect");
        EXPECT_FALSE(SetWindowTextA(bad, "t"));
        expectError("SetWindowTextA");
        EXPECT_EQ(GetWindowTextA(bad, text, sizeof(text)), 0);
        EXPECT_STREQ(text, "");
        expectError("GetWindowTextA");
        EXPECT_EQ(SendMessageA(bad, WM_USER, 0, 0), 0);
        expectError("SendMessageA");
        EXPECT_FALSE(PostMessageA(bad, WM_USER, 0, 0));
        expectError("PostMessageA");
        EXPECT_FALSE(DestroyWindow(bad));
        expectError("DestroyWindow");
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        expectError("ShowWindow");
        EXPECT_FALSE(SetWindowPos(bad, nullptr, 0, 0, 1, 1, 0));
        expectError("SetWindowPos");
        // Dispatch gets the handle from inside the message, so it must be checked there as well.
        MSG msg{bad, WM_USER, 0, 0, 0, {}};
        EXPECT_EQ(DispatchMessageA(&msg), 0);
        expectError("DispatchMessageA");
        EXPECT_EQ(SetTimer(bad, 1, 10, nullptr), 0u);
        expectError("SetTimer");
    }
}

TEST_F(WindowTest, ChildrenKeepCreationOrderAndDieWithTheirParent)
{
    HWND const parent = TopLevel();
    HWND const a = Child(parent, 1, 0, 0, 10, 10);
    HWND const b = Child(parent, 2, 10, 0, 10, 10);
    // A grandchild, so that the tree has two levels: the parent holds two children, and the first
    // of them holds this one.
    HWND const inner = Child(a, 3, 0, 0, 5, 5);
    // The first child created comes first among its siblings, and later ones follow it.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(inner), a);
    // IsChild looks through all levels, so a grandchild counts, but a sibling's child does not.
    EXPECT_TRUE(IsChild(parent, inner));
    EXPECT_FALSE(IsChild(b, inner));
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), parent);
    EXPECT_EQ(GetDlgItem(parent, 2), b);
    EXPECT_EQ(GetDlgCtrlID(b), 2);

    // An owned window goes before its owner; WM_DESTROY runs down the tree,
    // WM_NCDESTROY up it.
    HWND const owned = CreateWindowExA(0, recordingClass, "owned", WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                                       nullptr, nullptr);
    // For a popup the parent argument names an owner. It is not a child, although GetParent
    // reports the owner for it.
    EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
    EXPECT_EQ(GetParent(owned), parent);
    Recorder::Get().Take();
    EXPECT_TRUE(DestroyWindow(parent));
    // Keeps window and message together, because the order across different windows is what
    // matters here.
    std::vector<std::pair<HWND, UINT>> order;
    for (auto const& s : Recorder::Get().Take())
    {
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY)
        {
            order.emplace_back(s.window, s.message);
        }
    }
    // The owned window is finished completely before its owner starts. WM_DESTROY then visits each
    // parent before its children, and WM_NCDESTROY reaches a window only after all its children
    // have had theirs.
    std::vector<std::pair<HWND, UINT>> const expected = {
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {parent, WM_DESTROY},  {a, WM_DESTROY},
        {inner, WM_DESTROY}, {b, WM_DESTROY},       {inner, WM_NCDESTROY}, {a, WM_NCDESTROY},
        {b, WM_NCDESTROY},   {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {parent, a, b, inner, owned})
    {
        EXPECT_FALSE(IsWindow(h));
    }
}

TEST_F(WindowTest, TextIsCutToTheBuffer)
{
    HWND const window = TopLevel("a title");
    char buffer[4];
    // Four bytes hold three characters and the terminator, which is not counted in the result.
    EXPECT_EQ(GetWindowTextA(window, buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "a t");
    // The length is that of the whole title, whatever size of buffer was used to read it.
    EXPECT_EQ(GetWindowTextLengthA(window), 7);
    // Null text is accepted and empties the title, after which the window can be found by an empty
    // name.
    EXPECT_TRUE(SetWindowTextA(window, nullptr));
    EXPECT_EQ(GetWindowTextLengthA(window), 0);
    EXPECT_EQ(FindWindowA(nullptr, ""), window);
}

TEST_F(WindowTest, StyleChangesAreAnnounced)
{
    HWND const window = TopLevel();
    Recorder::Get().handlers[WM_STYLECHANGING] = [](HWND, WPARAM, LPARAM lParam, LRESULT&)
    {
        // The window may amend the change before it happens.
        reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_TOOLWINDOW;
        return true;
    };
    Recorder::Get().Take();
    LONG const before = GetWindowLongA(window, GWL_EXSTYLE);
    // The previous style is returned, not the amended one. The handler's extra bit is added to the
    // caller's value before it is stored.
    EXPECT_EQ(SetWindowLongA(window, GWL_EXSTYLE, WS_EX_CLIENTEDGE), before);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), LONG(WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW));
    // Both messages are sent from within the call, so nothing needs pumping before the log is
    // taken.
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
}

TEST_F(WindowTest, DumpShowsTheTree)
{
    // The quotes in the title check that the dump escapes them.
    HWND const top = TopLevel("Main \"one\"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 200, 100);
    Child(top, 5, 1, 2, 30, 40, WS_VISIBLE | WS_DISABLED);
    std::string const dump = emuDumpWindows();
    // The search starts after the handle, whose value is not fixed. The client area follows from
    // the frame: 10 + 4 = 14, 20 + 23 = 43, 200 - 8 = 192 and 100 - 27 = 73. The text ends with
    // the start of the next line, whose two spaces of indent mark a child.
    EXPECT_NE(
        dump.find(" EmuRecording \"Main \\\"one\\\"\" style=0x14CF0000 ex=0x00000100 frame=(10,20 200x100) "
                  "client=(14,43 192x73) visible active focus\n  0x"),
        std::string::npos)
        << dump;
    // The child's position is given on the screen: the parent's client origin 14,43 plus 1,2 is
    // 15,45. It has no border, so frame and client area are equal. The style combines WS_CHILD,
    // WS_VISIBLE and WS_DISABLED.
    EXPECT_NE(dump.find(" EmuRecording \"child\" style=0x58000000 ex=0x00000000 frame=(15,45 30x40) "
                        "client=(15,45 30x40) id=5 visible disabled\n"),
              std::string::npos)
        << dump;
}

} // namespace
