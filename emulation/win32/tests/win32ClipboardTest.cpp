/*
 * Tests movable global memory blocks, the clipboard that takes them over, and registered format
 * names. Hooks are reset around each test so that no state set through them carries over. A block
 * belongs to the test until SetClipboardData accepts it; from then on emptying the clipboard frees
 * it.
 */
#include "emulation/win32_test.h"

#include <windows.h>

#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace
{

class Win32Clipboard : public testing::Test
{
protected:
    void SetUp() override { emuResetHooks(); }
    void TearDown() override { emuResetHooks(); }
};

TEST_F(Win32Clipboard, GlobalBlocksAreZeroedSizedAndCheckedHandles)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0);
    // GlobalUnlock returns FALSE when the last lock goes, so only the last error tells this from a
    // failure.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalLock(block), nullptr);
    // Getting the handle back means failure: the block is already gone.
    EXPECT_EQ(GlobalFree(block), block);
}

TEST_F(Win32Clipboard, DataNeedsTheClipboardOpenAndOneThreadHoldsIt)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 2);
    std::memcpy(GlobalLock(block), "x", 2);
    GlobalUnlock(block);
    // A refused block stays with the caller, which is why it can be offered again below.
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    bool otherOpened = true;
    // Joining first makes `otherOpened` ready to read.
    std::thread([&] { otherOpened = OpenClipboard(nullptr) != 0; }).join();
    EXPECT_FALSE(otherOpened);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    EXPECT_EQ(GetClipboardData(CF_TEXT), block);
    EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    // Emptying frees what the clipboard held.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST_F(Win32Clipboard, FormatNamesIgnoreCase)
{
    UINT const format = RegisterClipboardFormatA("My Format");
    // Registered formats start at 0xC000, above the predefined ones.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("my format"), format);
    EXPECT_NE(RegisterClipboardFormatA("Other"), format);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
}

} // namespace
