#include "Brummock/platform/windows/BRWinApplicationImp.h"

#include "Brummock/framework/BRFile.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include <commctrl.h>
#include <ole2.h>

namespace Brumm::details
{

namespace
{
// Written by the entry point on the main thread before the application starts.
HINSTANCE processInstance = nullptr;
} // namespace

HINSTANCE BRWGetInstanceHandle()
{
    return processInstance;
}

void BRWSetInstanceHandle(HINSTANCE instance)
{
    processInstance = instance;
}

BRWinApplicationImp::BRWinApplicationImp()
{
    Initialise();
}

BRWinApplicationImp::BRWinApplicationImp(BRApplication* application) : BRApplicationImp(application)
{
    Initialise();
}

void BRWinApplicationImp::Initialise()
{
    instance = processInstance;
    InitCommonControls();
    OleInitialize(nullptr);
}

BRWinApplicationImp::~BRWinApplicationImp()
{
    OleUninitialize();
}

void BRWinApplicationImp::SetColourPickerFile(BRFile const* file)
{
    colourPickerFile.reset();
    if (!file)
        return;
    auto copy = std::make_unique<BRFile>();
    *copy = *file;
    colourPickerFile = std::move(copy);
}

void BRWinApplicationImp::InitImplementation()
{
    BRSingleton<BRWinControlSubclassManager>::GetInstance()->RegisterSubclasses();
}

void BRWinApplicationImp::CreateWorkspace() {}

LRESULT BRWinApplicationImp::HandleFrameMessage(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

void BRWinWorkspaceApplicationImp::CreateWorkspace()
{
    frameWindow = CreateWindowExA(0, kBRWinFrameWindowClass, "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                  nullptr, GetInstanceHandle(), nullptr);
    CLIENTCREATESTRUCT client{nullptr, 50000};
    mdiClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                frameWindow, nullptr, GetInstanceHandle(), &client);
    ShowWindow(frameWindow, SW_SHOWNORMAL);
    UpdateWindow(frameWindow);
}

LRESULT BRWinWorkspaceApplicationImp::HandleFrameMessage(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

} // namespace Brumm::details
