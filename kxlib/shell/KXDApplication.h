#pragma once

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRCoreFactory.h"
#include "Brummock/framework/BRFile.h"

#include <string>
#include <vector>

// The application object: starts the application and opens the project files the system hands over.
class KXDApplication : public Brumm::BRApplication
{
public:
    KXDApplication();
    ~KXDApplication() override;

    // Null when the framework's application is not this class.
    static KXDApplication* GetInstance();

    bool InitApplication(std::vector<std::string>& args) override;
    // Until a main window of the application's own exists, the files wait in the pending list (a
    // second list replaces the first).
    void OpenExternallyProvidedFiles(std::vector<Brumm::BRFile>& files) override;
    void ProcessStartupExternallyProvidedFiles();

    std::vector<Brumm::BRFile> const& GetPendingFiles() const { return pending; }
    // "kxd", "KXD", "xml" and "XML" mark project files.
    static bool IsProjectFileExtension(std::string const& extension);

private:
    std::vector<Brumm::BRFile> pending;
};

// The launchers' core factory: the application's singletons, application object and undo manager.
class KXDCoreFactory : public Brumm::BRCoreFactory
{
public:
    KXDCoreFactory();
    ~KXDCoreFactory() override;

    void CreateApplication() override;
    void CreateUndoManager() override;

    Brumm::BRSingletonInstanceFuncBase* CreatePreferencesManager();
    Brumm::BRSingletonInstanceFuncBase* CreateErrorsWarningManager();
};
