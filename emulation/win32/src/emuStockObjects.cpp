#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <array>

namespace
{

struct StockObject
{
    int index;
};

// Guarded by the user lock; made on first use and never freed.
std::array<HGDIOBJ, DC_PEN + 1> stock{};

} // namespace

HGDIOBJ WINAPI GetStockObject(int i)
{
    if (i < 0 || i > DC_PEN || i == 9)
    {
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    if (!stock[size_t(i)])
    {
        stock[size_t(i)] = reinterpret_cast<HGDIOBJ>(
            emu::AddHandle(emu::HandleKind::GdiObject, std::make_shared<StockObject>(StockObject{i})));
    }
    return stock[size_t(i)];
}

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    emu::Guard guard(emu::UserLock());
    for (HGDIOBJ object : stock)
    {
        // Deleting a stock object does nothing and succeeds.
        if (object && object == ho)
        {
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
