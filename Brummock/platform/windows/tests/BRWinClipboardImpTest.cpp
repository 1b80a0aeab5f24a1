/*
 * Puts text and custom data on the clipboard and reads them back. Added data first collects in the
 * object; Synchronise then replaces the clipboard's contents with it, and the reading calls look
 * at the clipboard itself. PutOtherText plays another program, and one switch of the emulation
 * lets the clipboard seem to be held elsewhere. The clipboard is shared by all tests, so the hooks
 * are reset before and after each.
 */
#include "Brummock/platform/windows/BRWinClipboardImp.h"
#include "emulation/win32_test.h"

#include <windows.h>

#include <cstring>
#include <gtest/gtest.h>

using namespace Brumm::details;

namespace
{

// Three different types; the third is never added, so that asking for it must fail.
constexpr unsigned long kTypeA = 0x74797041;
constexpr unsigned long kTypeB = 0x74797042;
constexpr unsigned long kTypeC = 0x74797043;

class WinClipboard : public testing::Test
{
protected:
    void SetUp() override { emuResetHooks(); }
    void TearDown() override { emuResetHooks(); }

    // What another program would put there.
    static void PutOtherText(char const* bytes, std::size_t size)
    {
        // ASSERT only leaves this helper, not the test that called it.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // The clipboard wants a movable block. Once SetClipboardData succeeds the block belongs to
        // the system, so it is not freed here.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
        EXPECT_NE(SetClipboardData(CF_TEXT, block), nullptr);
        CloseClipboard();
    }

    BRWinClipboardImp clipboard{nullptr};
};

TEST_F(WinClipboard, TwoCustomTypesTravelAsOneItemAndReadBack)
{
    char const first[] = "first type's bytes";
    // Starts with a zero byte, so it only survives if the length is stored and no terminator is
    // looked for.
    unsigned char const second[] = {0, 1, 2, 3, 255};
    ASSERT_TRUE(clipboard.AddCustomData(kTypeA, first, sizeof(first)));
    ASSERT_TRUE(clipboard.AddCustomData(kTypeB, second, sizeof(second)));
    ASSERT_TRUE(clipboard.AddText("plain"));
    ASSERT_TRUE(clipboard.Synchronise());
    // Drops the object's own copy, and a second object does the reading, so all that is found
    // below has come through the clipboard.
    clipboard.ResetAddedData();

    BRWinClipboardImp reader(nullptr);
    EXPECT_TRUE(reader.DoYouHaveText());
    std::string text;
    EXPECT_TRUE(reader.GetText(text));
    EXPECT_EQ(text, "plain");
    EXPECT_TRUE(reader.DoYouHaveThisCustomDataType(kTypeA));
    // The sizes have to be exact, 19 with the terminator and 5, although a global block may be
    // larger than was asked for.
    ASSERT_EQ(reader.GetCustomDataSize(kTypeA), sizeof(first));
    ASSERT_EQ(reader.GetCustomDataSize(kTypeB), sizeof(second));
    char backA[sizeof(first)] = {};
    unsigned char backB[sizeof(second)] = {};
    EXPECT_TRUE(reader.CopyCustomData(kTypeA, backA));
    EXPECT_TRUE(reader.CopyCustomData(kTypeB, backB));
    EXPECT_EQ(std::memcmp(backA, first, sizeof(first)), 0);
    EXPECT_EQ(std::memcmp(backB, second, sizeof(second)), 0);
    EXPECT_FALSE(reader.DoYouHaveThisCustomDataType(kTypeC));
}

TEST_F(WinClipboard, OtherProgramsTextIsReadToItsFirstZeroByte)
{
    std::string text = "left over";
    EXPECT_FALSE(clipboard.GetText(text));
    // A failed read clears the string instead of leaving the old text.
    EXPECT_EQ(text, "");
    // 8 bytes: "one", a zero, "two" and the final zero. Reading stops at the first zero.
    PutOtherText("one\0two", 8);
    EXPECT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text, "one");
    // A block without a terminator is read to its end only.
    PutOtherText("abc", 3);
    EXPECT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text, "abc");
    BRDragData data;
    EXPECT_FALSE(clipboard.GetCustomData(data));
}

TEST_F(WinClipboard, SynchronisingNothingEmptiesAndAHeldClipboardFails)
{
    PutOtherText("x", 2);
    // With nothing added this still succeeds, and it removes the other program's text.
    EXPECT_TRUE(clipboard.Synchronise());
    EXPECT_FALSE(clipboard.DoYouHaveText());

    clipboard.AddText("kept");
    emuHoldClipboardElsewhere(true);
    EXPECT_FALSE(clipboard.Synchronise());
    emuHoldClipboardElsewhere(false);
    // Nothing is added again in between: a failed call keeps the added text, so the same call
    // works once the clipboard is free.
    EXPECT_TRUE(clipboard.Synchronise());
    std::string text;
    EXPECT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text, "kept");
}

TEST_F(WinClipboard, CustomFormatIsRegisteredOnce)
{
    unsigned int const format = BRWinClipboardImp::CustomFormat();
    // Windows gives registered formats numbers from 0xC000 upwards.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(BRWinClipboardImp::CustomFormat(), format);
    // Registering the same name again returns the same number, which is how separate programs find
    // each other's data.
    EXPECT_EQ(RegisterClipboardFormatA("brclipboard custom data"), format);
}

} // namespace
