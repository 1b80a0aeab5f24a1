#include "Brummock/platform/windows/BRWinMain.h"
#include "kxlib/shell/KXDApplication.h"

#include <windows.h>

// The command-line program: renders and scripted runs, with the application's messages on the console.
int main(int argc, char** argv)
{
    KXDCoreFactory factory;
    factory.CreateCoreObjects();
    return BRConsoleMain(GetModuleHandleA(nullptr), argc, argv);
}
