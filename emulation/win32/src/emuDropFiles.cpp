/*
 * Reads and builds CF_HDROP blocks, which hold a DROPFILES header followed by file names. Queries
 * parse the block anew on each call, so no state is kept between them.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32_test.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace
{

// The names of a CF_HDROP block, read within the block only: a block from another program may
// end anywhere.
std::vector<std::string> NamesOf(HDROP drop)
{
    std::vector<std::string> names;
    HGLOBAL const block = reinterpret_cast<HGLOBAL>(drop);
    SIZE_T const size = GlobalSize(block);
    auto const* bytes = static_cast<unsigned char const*>(GlobalLock(block));
    if (!bytes)
        return names;
    DROPFILES head{};
    if (size >= sizeof(head))
    {
        std::memcpy(&head, bytes, sizeof(head));
        std::size_t const unit = head.fWide ? 2 : 1;
        std::size_t at = head.pFiles;
        std::string name;
        // An offset that points into the header yields no names, and a last name cut off before
        // its zero is dropped.
        while (at >= sizeof(head) && at + unit <= size)
        {
            // Wide characters are stored low byte first: 0x41 0x00 is "A". Those beyond ASCII
            // become a question mark.
            unsigned const c = unit == 1 ? bytes[at] : unsigned(bytes[at] | bytes[at + 1] << 8);
            at += unit;
            if (c != 0)
            {
                name += c < 0x80 ? char(c) : '?';
                continue;
            }
            // An empty name marks the end of the list.
            if (name.empty())
                break;
            names.push_back(name);
            name.clear();
        }
    }
    GlobalUnlock(block);
    return names;
}

} // namespace

UINT WINAPI DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    std::vector<std::string> const names = NamesOf(hDrop);
    // This index asks for the number of files instead of a name.
    if (iFile == 0xFFFFFFFF)
        return UINT(names.size());
    if (iFile >= names.size())
        return 0;
    std::string const& name = names[iFile];
    if (!lpszFile)
        return UINT(name.size());
    if (cch == 0)
        return 0;
    // Room is kept for the terminator: "a.txt" with cch 4 gives "a.t" and returns 3.
    std::size_t const copied = std::min<std::size_t>(name.size(), cch - 1);
    std::memcpy(lpszFile, name.data(), copied);
    lpszFile[copied] = '\0';
    return UINT(copied);
}

void WINAPI DragFinish(HDROP hDrop)
{
    GlobalFree(reinterpret_cast<HGLOBAL>(hDrop));
}

// The caller gets the block and has to free it, for example through DragFinish. Null means that no
// memory could be had.
HGLOBAL emuMakeDropFiles(std::vector<std::string> const& paths)
{
    std::string names;
    for (std::string const& path : paths)
        names.append(path).push_back('\0');
    // The extra zero ends the list: "a" and "bc" take six bytes, two of them zeros at the end.
    names.push_back('\0');
    HGLOBAL const block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    if (!bytes)
        return nullptr;
    DROPFILES head{};
    head.pFiles = sizeof(DROPFILES);
    std::memcpy(bytes, &head, sizeof(head));
    std::memcpy(bytes + sizeof(head), names.data(), names.size());
    GlobalUnlock(block);
    return block;
}
