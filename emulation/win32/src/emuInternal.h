#pragma once

#include <windows.h>

#include <string>

namespace emu
{

// True when a test made this API function fail; the injected code is then the
// thread's last error and the caller returns its failure value.
bool InjectedFailure(char const* function);
bool ExportHidden(char const* function);
std::string CpuSysfsRoot();
void ResetMessageBoxes();
void ResetShell();
void ResetFileDialogs();
void ResetColourDialogs();
void ResetClipboard();
void ResetDragSteps();
void ResetIconResources();
void ResetProcess();
// Empties the user state (windows, classes, queues, timers, input, clock).
void ResetUserState();
void ResetMenus();

// The nearest Win32 code for a host errno; ENOENT becomes `notFound`, since
// Win32 tells a missing file from a missing folder.
DWORD ErrorFromErrno(int err, DWORD notFound);

// Win32 paths take both separators; the host knows only "/".
std::string PosixPath(char const* path);

} // namespace emu
