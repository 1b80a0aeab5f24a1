#include "Brummock/platform/windows/BRWinMain.h"
#include "kxlib/shell/KXDApplication.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    KXDCoreFactory factory;
    factory.CreateCoreObjects();
    return BRMain(instance, commandLine, showCommand);
}

#if !defined(_WIN32)
// The emulated system has no run-time start-up that calls WinMain; this does its part: the module
// handle, the command line after the program's name, and the default way of showing the window.
int main(int, char**)
{
    char* line = GetCommandLineA();
    bool quoted = false;
    while (*line && (quoted || (*line != ' ' && *line != '\t')))
    {
        if (*line == '"')
            quoted = !quoted;
        ++line;
    }
    while (*line == ' ' || *line == '\t')
        ++line;
    return WinMain(GetModuleHandleA(nullptr), nullptr, line, SW_SHOWDEFAULT);
}
#endif
