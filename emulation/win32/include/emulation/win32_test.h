#pragma once

// Test interface of the emulated Win32 layer: scripted dialog answers, injected
// failures and a replaceable processor topology. Not part of the platform.

#include <windows.h>

#include <string>
#include <vector>

struct EmuMessageBox
{
    std::string caption;
    std::string text;
    UINT type;
    int answer;
};

// Queues the answer of the next message box. A box without a matching button,
// or with no answer queued, returns its default button (what Enter would give).
void emuSetMessageBoxAnswer(int answer);
// The boxes shown since the last call, oldest first; empties the record.
std::vector<EmuMessageBox> emuTakeMessageBoxes();

// Makes every call of the named API function fail with the given error code
// until it is cleared with the code 0.
void emuSetFailure(char const* function, DWORD error);

// Hides a kernel32 or user32 export from GetProcAddress, as on a system that
// lacks it.
void emuSetExportHidden(char const* function, bool hidden);

// Reads processor topology from another folder laid out like
// /sys/devices/system/cpu (its NUMA nodes in the sibling folder "node");
// nullptr restores the real one.
void emuSetCpuSysfsRoot(char const* path);

// The loader's own text for the last failed LoadLibraryA on this thread.
std::string emuLastLoaderMessage();

// Clears every hook above: answers, records, failures, hidden exports, topology.
void emuResetHooks();
