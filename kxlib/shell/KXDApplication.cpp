/*
 * Starts the application, holds project files handed over by the system, and tells the framework's
 * singletons which classes to create. KXDCoreFactory installs the instance functions; once
 * CreateApplication has run, the framework can create its application as a KXDApplication.
 * InitApplication then copies the arguments, prepares thread communication and runs nuMain.
 */
#include "kxlib/shell/KXDApplication.h"

#include "Brummock/framework/BRMain.h"
#include "Brummock/framework/BRUtilities.h"
#include "kxlib/shell/KX2Core.h"
#include "kxlib/shell/KX2RecentlyOpenedFilesManager.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/nuStartup.h"

#include <cstring>
#include <memory>

KXDApplication::KXDApplication()
{
    // PreferencesSet uses the application's name to select the stored preferences, so a changed
    // name would no longer find the existing ones.
    SetApplicationName("Vellmark_2");
}

KXDApplication::~KXDApplication() = default;

KXDApplication* KXDApplication::GetInstance()
{
    return dynamic_cast<KXDApplication*>(Brumm::BRSingleton<Brumm::BRApplication>::GetInstance());
}

bool KXDApplication::InitApplication(std::vector<std::string>& args)
{
    Brumm::BRPrintMessage("<<<### APP RUN STARTED ###>>>");
    // nuMain may keep pointers into the arguments, so the copies live until the process ends.
    static std::vector<std::unique_ptr<char[]>> copies;
    static std::vector<char*> argv;
    copies.clear();
    argv.clear();
    for (auto const& arg : args)
    {
        // The extra byte holds the terminating zero. Growth of the outer vector moves only the
        // owning pointers, so the addresses put in argv stay valid.
        copies.push_back(std::make_unique<char[]>(arg.size() + 1));
        std::memcpy(copies.back().get(), arg.c_str(), arg.size() + 1);
        argv.push_back(copies.back().get());
    }
    // The closing null is not counted: two arguments give a count of 2 with argv[2] null, as for a
    // C main function.
    argv.push_back(nullptr);
    // Must precede nuMain, so that start-up code can already get the communicator from the
    // application.
    InitThreadCommunicator();
    int const result = nuMain(static_cast<int>(args.size()), argv.data());
    Brumm::BRMainSetExitCondition(result);
    // A result of 0 still returns false when gCommandLineRunDone is set; the exit condition has
    // nuMain's result either way.
    return result == 0 && !gCommandLineRunDone;
}

// Expects the extension without its dot, in all lower or all upper case; "Kxd" does not match.
bool KXDApplication::IsProjectFileExtension(std::string const& extension)
{
    return extension == "kxd" || extension == "KXD" || extension == "xml" || extension == "XML";
}

void KXDApplication::OpenExternallyProvidedFiles(std::vector<Brumm::BRFile>& files)
{
    if (files.empty())
        return;
    // Opening needs the application's own main window, which comes with its work; until then every
    // list waits.
    pending = files;
}

void KXDApplication::ProcessStartupExternallyProvidedFiles()
{
    if (pending.empty())
        return;
    // Taken out first, so that a list the call keeps waiting is not emptied behind it.
    std::vector<Brumm::BRFile> files;
    files.swap(pending);
    OpenExternallyProvidedFiles(files);
}

namespace
{

// These objects last as long as the program, so the factory can install the same addresses
// repeatedly and nothing has to free them.
Brumm::BRSingletonInstanceFunc<KX2PreferencesManager> preferencesFunc;
Brumm::BRSingletonInstanceFunc<KX2ErrorsWarningsManager> errorsWarningsFunc;
Brumm::BRSingletonInstanceFunc<KX2Core> coreFunc;
Brumm::BRSingletonInstanceFunc<KX2RecentlyOpenedFilesManager> recentFilesFunc;

// Only a function installed here is deleted when replaced: the framework's are static objects.
template <class Base, class Made> void InstallOwnHeapFunc(Brumm::BRSingletonInstanceFuncBase*& ownLast)
{
    auto* made = new Brumm::BRSingletonInstanceFunc<Made>();
    Brumm::BRSingletonInstanceFuncBase* replaced = Brumm::BRSingleton<Base>::GetInstanceFunc();
    // The new function is installed before the old one is deleted, so the singleton never points
    // at freed memory. On the first call ownLast is null, and the framework's function is left
    // alone.
    Brumm::BRSingleton<Base>::SetInstanceFunc(made);
    if (replaced && replaced == ownLast)
        delete replaced;
    ownLast = made;
}

Brumm::BRSingletonInstanceFuncBase* ownApplicationFunc = nullptr;
Brumm::BRSingletonInstanceFuncBase* ownUndoFunc = nullptr;

} // namespace

KXDCoreFactory::KXDCoreFactory()
{
    Brumm::BRSingleton<KX2PreferencesManager>::SetInstanceFunc(&preferencesFunc);
    Brumm::BRSingleton<KX2ErrorsWarningsManager>::SetInstanceFunc(&errorsWarningsFunc);
    Brumm::BRSingleton<KX2Core>::SetInstanceFunc(&coreFunc);
    Brumm::BRSingleton<KX2RecentlyOpenedFilesManager>::SetInstanceFunc(&recentFilesFunc);
    // Virtual calls made in a constructor do not reach a derived class, which the qualified name
    // makes plain. The application's function is left to CreateApplication.
    KXDCoreFactory::CreateUndoManager();
}

KXDCoreFactory::~KXDCoreFactory() = default;

void KXDCoreFactory::CreateApplication()
{
    InstallOwnHeapFunc<Brumm::BRApplication, KXDApplication>(ownApplicationFunc);
}

void KXDCoreFactory::CreateUndoManager()
{
    InstallOwnHeapFunc<Brumm::BRUndoManager, KX2UndoManager>(ownUndoFunc);
}

Brumm::BRSingletonInstanceFuncBase* KXDCoreFactory::CreatePreferencesManager()
{
    Brumm::BRSingleton<KX2PreferencesManager>::SetInstanceFunc(&preferencesFunc);
    return &preferencesFunc;
}

Brumm::BRSingletonInstanceFuncBase* KXDCoreFactory::CreateErrorsWarningManager()
{
    Brumm::BRSingleton<KX2ErrorsWarningsManager>::SetInstanceFunc(&errorsWarningsFunc);
    return &errorsWarningsFunc;
}
