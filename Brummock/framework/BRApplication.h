#pragma once

#include "Brummock/framework/BRCommander.h"
#include "Brummock/framework/BRSingleton.h"
#include "Brummock/framework/BRThreadCommunicator.h"

#include <string>
#include <vector>

namespace Brumm
{

class BRFile;
class BRMainWindow;

namespace details
{
class BRApplicationImp;
}

// The root of the command chain and the owner of the start-up chain. A program installs its own
// subclass behind the singleton. Main thread only.
class BRApplication : public BRCommander, public BRSingleton<BRApplication>
{
public:
    BRApplication();
    ~BRApplication() override;

    // Undo, redo and the floating-window toggle, tested in that order; anything else goes on up.
    void HandleCommand(BRCommand const& command) override;
    void EnableMenuItems() override;
    virtual void SetApplicationName(std::string const& name);
    virtual std::string GetApplicationName();
    // Each underscore shows as a blank, two in a row as one underscore.
    virtual std::string GetApplicationNameForDisplay();
    virtual bool ShouldStart();
    virtual void OpenExternallyProvidedFiles(std::vector<BRFile>& files);
    // False, and nothing happens, when ShouldQuit says no.
    virtual bool Quit();
    virtual bool ShouldQuit();
    virtual void InitFramework();
    virtual bool InitApplication(std::vector<std::string>& args);
    virtual void CreateImplementation();
    virtual void ImplementationCreated();

    // Returns when the event loop has ended, or at once when ShouldStart or InitApplication says no.
    void StartMeUp(std::vector<std::string>& args);
    BRMainWindow* GetMainWindow();
    bool DoYouHaveAMainWindow();
    void InitThreadCommunicator();

    BRThreadCommunicator& GetThreadCommunicator() { return threadCommunicator; }
    details::BRApplicationImp* GetImplementation() const { return imp; }
    // Set by nothing in this system: the application runs as single windows.
    bool IsWorkspace() const { return workspace; }

private:
    details::BRApplicationImp* imp;
    std::string name;
    BRThreadCommunicator threadCommunicator;
    bool workspace;
};

} // namespace Brumm
