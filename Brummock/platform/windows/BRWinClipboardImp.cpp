#include "Brummock/platform/windows/BRWinClipboardImp.h"

#include <windows.h>

#include <cstring>
#include <functional>

namespace Brumm::details
{

namespace
{

unsigned int customFormat = 0;

// Hands the block to the clipboard, which owns it once accepted.
bool Put(UINT format, HGLOBAL block)
{
    if (!block)
        return false;
    if (SetClipboardData(format, block))
        return true;
    GlobalFree(block);
    return false;
}

// Hands the locked bytes of the format's block to the reader; false when there is no block.
bool Read(UINT format, std::function<void(void const*, SIZE_T)> const& reader)
{
    OpenClipboard(nullptr);
    HANDLE const block = GetClipboardData(format);
    bool found = false;
    if (block)
    {
        SIZE_T const size = GlobalSize(block);
        if (void const* bytes = GlobalLock(block))
        {
            reader(bytes, size);
            GlobalUnlock(block);
            found = true;
        }
    }
    CloseClipboard();
    return found;
}

} // namespace

// A new movable block holding exactly these bytes; null when it cannot be had.
HGLOBAL BRWNewGlobalBlock(void const* bytes, std::size_t size, std::size_t allocated)
{
    HGLOBAL const block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, allocated);
    if (!block)
        return nullptr;
    void* target = GlobalLock(block);
    if (!target)
    {
        GlobalFree(block);
        return nullptr;
    }
    if (size)
        std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}

unsigned int BRWinClipboardImp::CustomFormat()
{
    if (!customFormat)
        customFormat = RegisterClipboardFormatA("BRClipboard Custom Data");
    return customFormat;
}

bool BRWinClipboardImp::Synchronise()
{
    unsigned int const format = CustomFormat();
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    if (hasText &&
        !Put(CF_TEXT, BRWNewGlobalBlock(pendingText.data(), pendingText.size(), pendingText.size() + 1)))
    {
        CloseClipboard();
        return false;
    }
    bool ok = true;
    if (hasCustomData)
    {
        unsigned long size = 0;
        unsigned char* bytes = format ? pendingData.Serialise(size) : nullptr;
        ok = bytes && size > 0 && Put(format, BRWNewGlobalBlock(bytes, size, size));
    }
    CloseClipboard();
    return ok;
}

bool BRWinClipboardImp::DoYouHaveText()
{
    return IsClipboardFormatAvailable(CF_TEXT) != 0;
}

bool BRWinClipboardImp::GetText(std::string& text)
{
    text.clear();
    if (!IsClipboardFormatAvailable(CF_TEXT))
        return false;
    // Up to the first zero byte, and never past the block's end.
    return Read(
        CF_TEXT, [&](void const* bytes, SIZE_T size)
        { text.assign(static_cast<char const*>(bytes), strnlen(static_cast<char const*>(bytes), size)); });
}

bool BRWinClipboardImp::GetCustomData(BRDragData& data)
{
    unsigned int const format = CustomFormat();
    if (!format || !IsClipboardFormatAvailable(format))
        return false;
    return Read(format,
                [&](void const* bytes, SIZE_T size) {
                    data.SetSerialisedData(static_cast<unsigned char const*>(bytes),
                                           static_cast<unsigned long>(size));
                });
}

} // namespace Brumm::details
