#include "emulation/win32_test.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

HDROP AsDrop(HGLOBAL block)
{
    return reinterpret_cast<HDROP>(block);
}

TEST(Win32DropFiles, NamesComeInOrderWithTheirLengthsAndCutToTheBuffer)
{
    HGLOBAL const block = emuMakeDropFiles({"/work/a.tif", "C:\\data\\scene.xml"});
    ASSERT_NE(block, nullptr);
    HDROP const drop = AsDrop(block);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 17u);
    char name[64];
    EXPECT_EQ(DragQueryFileA(drop, 0, name, sizeof(name)), 11u);
    EXPECT_STREQ(name, "/work/a.tif");
    char tiny[5];
    EXPECT_EQ(DragQueryFileA(drop, 1, tiny, sizeof(tiny)), 4u);
    EXPECT_STREQ(tiny, "C:\\d");
    EXPECT_EQ(DragQueryFileA(drop, 2, name, sizeof(name)), 0u);
    DragFinish(drop);
}

// A block from another program is read only as far as it goes.
TEST(Win32DropFiles, BrokenBlocksGiveNoNamesBeyondTheirEnd)
{
    struct Case
    {
        DWORD offset;
        std::string names;
        BOOL wide;
        UINT count;
    };
    Case const cases[] = {
        {sizeof(DROPFILES), std::string("a\0b", 3), FALSE, 1}, // the last name has no end
        {4000, std::string("a\0\0", 3), FALSE, 0},             // names past the block
        {2, std::string("a\0\0", 3), FALSE, 0},                // names inside the head
        {sizeof(DROPFILES), std::string("a\0\0\0\0\0", 6), TRUE, 1},
    };
    for (Case const& c : cases)
    {
        HGLOBAL const block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + c.names.size());
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        DROPFILES head{};
        head.pFiles = c.offset;
        head.fWide = c.wide;
        std::memcpy(bytes, &head, sizeof(head));
        std::memcpy(bytes + sizeof(head), c.names.data(), c.names.size());
        GlobalUnlock(block);
        EXPECT_EQ(DragQueryFileA(AsDrop(block), 0xFFFFFFFF, nullptr, 0), c.count) << c.offset;
        GlobalFree(block);
    }
    HGLOBAL const small = GlobalAlloc(GMEM_MOVEABLE, 3);
    EXPECT_EQ(DragQueryFileA(AsDrop(small), 0xFFFFFFFF, nullptr, 0), 0u);
    GlobalFree(small);
}

} // namespace
