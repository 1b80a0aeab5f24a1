#include "emulation/win32/tests/win32TestSupport.h"

#include <cstring>

namespace
{

using win32test::Recorder;
using win32test::Seen;

class EditTest : public win32test::UserTest
{
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        parent = TopLevel("parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
    }

    HWND Edit(char const* text, DWORD style = 0, int width = 200)
    {
        HWND const edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", text,
                                          WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | style, 10, 10, width, 24,
                                          parent, reinterpret_cast<HMENU>(intptr_t(5)), nullptr, nullptr);
        Recorder::Get().Take();
        return edit;
    }

    static std::string Text(HWND edit)
    {
        char buffer[256] = {};
        GetWindowTextA(edit, buffer, sizeof(buffer));
        return buffer;
    }

    static std::pair<DWORD, DWORD> Selection(HWND edit)
    {
        DWORD start = 99;
        DWORD end = 99;
        LRESULT const packed =
            SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(packed, LRESULT(MAKELONG(start, end)));
        return {start, end};
    }

    static void Type(HWND edit, char const* keys)
    {
        for (char const* k = keys; *k; ++k)
            SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(*k)), 1);
    }

    std::vector<WORD> Notifications()
    {
        std::vector<WORD> codes;
        for (Seen const& s : Recorder::Get().Take())
            if (s.window == parent && s.message == WM_COMMAND && HIWORD(s.wParam) != EN_UPDATE)
                codes.push_back(HIWORD(s.wParam));
        return codes;
    }

    static void PutOnClipboard(char const* text)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL const block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    }

    static std::string OnClipboard()
    {
        std::string text;
        if (!OpenClipboard(nullptr))
            return text;
        if (HANDLE block = GetClipboardData(CF_TEXT))
        {
            text = static_cast<char const*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }

    HWND parent = nullptr;
};

TEST_F(EditTest, TypingReplacesTheSelectionAndEveryChangeIsReported)
{
    HWND const edit = Edit("hello");
    EXPECT_EQ(Text(edit), "hello") << "the creation text is the content";
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
    SendMessageA(edit, EM_SETSEL, 1, 3);
    Type(edit, "A");
    EXPECT_EQ(Text(edit), "hAlo");
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{2, 2}));
    Type(edit, "\b\b");
    EXPECT_EQ(Text(edit), "lo");
    Type(edit, "\b\t\r");
    EXPECT_EQ(Text(edit), "lo") << "nothing before the caret; tab and return are not typed";
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_CHANGE, EN_CHANGE, EN_CHANGE}));
    // The program's own text is a change too, and puts the caret at the start.
    SetWindowTextA(edit, "set");
    EXPECT_EQ(Notifications(), std::vector<WORD>{EN_CHANGE});
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    SendMessageA(edit, WM_KEYDOWN, VK_END, 0);
    SendMessageA(edit, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Text(edit), "se");
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    // Undo takes back the last change, and undoing again redoes it.
    SendMessageA(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), "set");
    SendMessageA(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), "se");
}

TEST_F(EditTest, SelectionsAreClampedAndOrdered)
{
    struct Case
    {
        int start;
        int end;
        DWORD wantStart;
        DWORD wantEnd;
    };
    Case const cases[] = {
        {0, -1, 0, 6}, {2, 1, 1, 2}, {4, 40, 4, 6}, {50, 60, 6, 6}, {3, 3, 3, 3},
    };
    HWND const edit = Edit("abcdef");
    for (Case const& c : cases)
    {
        SendMessageA(edit, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
        EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{c.wantStart, c.wantEnd}))
            << c.start << "," << c.end;
    }
    // A start of -1 drops the selection and keeps the caret.
    SendMessageA(edit, EM_SETSEL, 1, 4);
    SendMessageA(edit, EM_SETSEL, WPARAM(-1), 0);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{4, 4}));
    EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditTest, ClipboardCommandsCutCopyPasteAndClear)
{
    HWND const edit = Edit("one two");
    SendMessageA(edit, EM_SETSEL, 0, 3);
    SendMessageA(edit, WM_COPY, 0, 0);
    EXPECT_EQ(OnClipboard(), "one");
    EXPECT_EQ(Text(edit), "one two");
    SendMessageA(edit, WM_CUT, 0, 0);
    EXPECT_EQ(Text(edit), " two");
    SendMessageA(edit, EM_SETSEL, 4, 4);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), " twoone");
    // A single line takes the clipboard's first line only.
    PutOnClipboard("x\r\ny");
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "x twoone");
    SendMessageA(edit, EM_SETSEL, 1, 5);
    SendMessageA(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(edit), "xone");
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_CHANGE}));

    // Read-only text copies but does not change; a password copies nothing.
    HWND const fixed = Edit("fixed", ES_READONLY);
    SendMessageA(fixed, EM_SETSEL, 0, -1);
    SendMessageA(fixed, WM_CUT, 0, 0);
    EXPECT_EQ(OnClipboard(), "x\r\ny") << "nothing is cut";
    SendMessageA(fixed, WM_COPY, 0, 0);
    Type(fixed, "z");
    EXPECT_EQ(Text(fixed), "fixed");
    EXPECT_EQ(OnClipboard(), "fixed");
    HWND const secret = Edit("secret", ES_PASSWORD);
    SendMessageA(secret, EM_SETSEL, 0, -1);
    SendMessageA(secret, WM_COPY, 0, 0);
    EXPECT_EQ(OnClipboard(), "fixed");
    // Control+C, X, V as typed characters.
    SendMessageA(edit, EM_SETSEL, 0, 1);
    Type(edit, "\x18");
    EXPECT_EQ(Text(edit), "one");
    Type(edit, "\x16\x16");
    EXPECT_EQ(Text(edit), "xxone");
}

TEST_F(EditTest, TheLimitCutsTypingAndPastingAndSaysSo)
{
    HWND const edit = Edit("ab");
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 4);
    SendMessageA(edit, EM_SETSEL, 2, 2);
    Type(edit, "cde");
    EXPECT_EQ(Text(edit), "abcd");
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_CHANGE, EN_CHANGE, EN_MAXTEXT}));
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("xyz"));
    EXPECT_EQ(Text(edit), "abcd");
    // Digits only, when the style asks for them.
    HWND const number = Edit("", ES_NUMBER);
    Type(number, "1a2");
    EXPECT_EQ(Text(number), "12");
}

TEST_F(EditTest, TheMouseAndTheShiftedKeysSelect)
{
    HWND const edit = Edit("abcdefgh");
    HDC const dc = GetDC(edit);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE three{};
    GetTextExtentPoint32A(dc, "abc", 3, &three);
    SIZE six{};
    GetTextExtentPoint32A(dc, "abcdef", 6, &six);
    ReleaseDC(edit, dc);
    emuInjectMouse(edit, 1 + three.cx, 5, EmuMouse::LeftDown);
    emuInjectMouse(edit, 1 + six.cx, 5, EmuMouse::Move);
    emuInjectMouse(edit, 1 + six.cx, 5, EmuMouse::LeftUp);
    Pump();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{3, 6}));
    EXPECT_EQ(GetCapture(), nullptr);
    emuInjectKey(VK_SHIFT, true);
    emuInjectKey(VK_HOME, true);
    emuInjectKey(VK_HOME, false);
    emuInjectKey(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 3})) << "from the anchor to the start";
    SendMessageA(edit, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{3, 3})) << "an arrow ends the selection";
    SendMessageA(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 5));
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 8})) << "a double click takes the word";
}

TEST_F(EditTest, ItPaintsWithTheParentsColoursAndShowsTheSelectionWhenFocused)
{
    HBRUSH const yellow = CreateSolidBrush(RGB(255, 255, 0));
    Recorder::Get().handlers[WM_CTLCOLOREDIT] = [&](HWND, WPARAM, LPARAM, LRESULT& result)
    {
        result = reinterpret_cast<LRESULT>(yellow);
        return true;
    };
    HWND const edit = Edit("wide selection");
    Pump();
    RECT client{};
    GetClientRect(edit, &client);
    POINT origin{0, 0};
    MapWindowPoints(edit, parent, &origin, 1);
    auto at = [&](int x, int y) { return emuGrabWindow(parent).At(origin.x + x, origin.y + y) & 0xFFFFFF; };
    EXPECT_EQ(at(client.right - 2, 2), 0xFFFF00u);
    COLORREF const highlight = GetSysColor(COLOR_HIGHLIGHT);
    uint32_t const band =
        uint32_t(GetRValue(highlight)) << 16 | uint32_t(GetGValue(highlight)) << 8 | GetBValue(highlight);
    auto banded = [&]
    {
        int count = 0;
        for (int x = 1; x < 40; ++x)
            count += at(x, client.bottom / 2) == band;
        return count;
    };
    SendMessageA(edit, EM_SETSEL, 0, -1);
    Pump();
    EXPECT_EQ(banded(), 0) << "no selection shown without the focus";
    SetFocus(edit);
    Pump();
    EXPECT_GT(banded(), 10);
    DeleteObject(yellow);
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInView)
{
    HWND const edit = Edit("", 0, 40);
    SetFocus(edit);
    Type(edit, "0123456789012345678901234567890123456789");
    Pump();
    // The caret at the end is drawn inside the field: some pixel of the text colour near the right.
    RECT client{};
    GetClientRect(edit, &client);
    POINT origin{0, 0};
    MapWindowPoints(edit, parent, &origin, 1);
    EmuImage const image = emuGrabWindow(parent);
    int ink = 0;
    for (int x = client.right / 2; x < client.right; ++x)
        for (int y = 0; y < client.bottom; ++y)
            ink += (image.At(origin.x + x, origin.y + y) & 0xFFFFFF) ==
                   (GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF);
    EXPECT_GT(ink, 0);
    SendMessageA(edit, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
}

} // namespace
