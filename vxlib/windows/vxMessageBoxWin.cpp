#include "vxlib/core/vxMessageFallback.h"

#include <windows.h>

void vxShowUnhookedMessage(vxMessageKind kind, char const* text)
{
    UINT icon = MB_ICONERROR;
    if (kind == vxMessageKind::Info)
        icon = MB_ICONINFORMATION;
    else if (kind == vxMessageKind::Warning)
        icon = MB_ICONWARNING;
    // A box that cannot be shown changes nothing for the caller.
    MessageBoxA(nullptr, text, "VXLib", MB_OK | icon);
}
