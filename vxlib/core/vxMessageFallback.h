#pragma once

enum class vxMessageKind
{
    Info,
    Warning,
    Error,
};

// Shows a message that no hook took while dialogs are allowed, and returns once it has been seen. The
// Windows build shows a message box; the others have no such fallback.
void vxShowUnhookedMessage(vxMessageKind kind, char const* text);
