#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <windows.h>

#include <memory>

namespace Brumm
{
class BRFile;
}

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
    // Where the colour picker keeps its custom colours; a copy is kept, null forgets it.
    void SetColourPickerFile(BRFile const* file);
    BRFile const* GetColourPickerFile() const { return colourPickerFile.get(); }

private:
    void Initialise();

    HINSTANCE instance = nullptr;
    std::unique_ptr<BRFile> colourPickerFile;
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
