#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <windows.h>

namespace Brumm::details
{

// Holds one OLE initialisation of the thread that made it (the main thread) and the common controls.
class BRWinApplicationImp : public BRApplicationImp
{
public:
    BRWinApplicationImp();
    explicit BRWinApplicationImp(BRApplication* application);
    ~BRWinApplicationImp() override;

    // Registers the framework's superclassed control classes.
    void InitImplementation() override;
    void CreateWorkspace() override;
    // Every message of the workspace frame window passes here first; the answer is ignored.
    virtual LRESULT HandleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE GetInstanceHandle() const { return instance; }

private:
    void Initialise();

    HINSTANCE instance = nullptr;
};

// The application as one frame window holding the document windows.
class BRWinWorkspaceApplicationImp : public BRWinApplicationImp
{
public:
    BRWinWorkspaceApplicationImp() = default;
    explicit BRWinWorkspaceApplicationImp(BRApplication* application) : BRWinApplicationImp(application) {}

    void CreateWorkspace() override;
    LRESULT HandleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND GetFrameWindow() const { return frameWindow; }
    HWND GetMDIClient() const { return mdiClient; }

private:
    HWND frameWindow = nullptr;
    HWND mdiClient = nullptr;
};

// The module instance the entry point was given; the application implementations copy it.
HINSTANCE BRWGetInstanceHandle();
void BRWSetInstanceHandle(HINSTANCE instance);

} // namespace Brumm::details
