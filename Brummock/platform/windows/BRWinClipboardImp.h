#pragma once

#include "Brummock/framework/details/BRClipboardImps.h"

#include <windows.h>

#include <cstddef>

namespace Brumm
{
namespace details
{

// The Windows clipboard: text as CF_TEXT, custom data as one "BRClipboard Custom Data" item holding
// the serialised drag data. Reading goes to the system clipboard each time.
class BRWinClipboardImp : public BRClipboardImp
{
public:
    explicit BRWinClipboardImp(BRClipboard* clipboard) : BRClipboardImp(clipboard) {}

    bool Synchronise() override;
    bool DoYouHaveText() override;
    bool GetText(std::string& text) override;
    bool GetCustomData(BRDragData& data) override;

    // 0 until registered; the same number for the rest of the run.
    static unsigned int CustomFormat();
};

// A new movable, zeroed block of `allocated` bytes starting with `size` bytes copied; null when it
// cannot be had.
HGLOBAL BRWNewGlobalBlock(void const* bytes, std::size_t size, std::size_t allocated);

} // namespace details
} // namespace Brumm
