/*
 * Holds the command-line settings and brings the application up. nuMain installs the message
 * hooks, has nuParseArgs fill the global settings, applies the preferences, registers the node
 * classes and plugins, and builds the main window, from which it gets the project. It then renders
 * and ends, reports a failure, or returns 0 so that the event loop can run. The order matters
 * because the later steps read the globals without checking whether parsing has happened.
 */
#include "kxlib/shell/nuStartup.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRMain.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindowManager.h"
#include "kxlib/nodes/nuBuiltinClasses.h"
#include "kxlib/shell/KX2ContentPathManager.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/KXDApplication.h"
#include "kxlib/shell/nuAppFolders.h"
#include "kxlib/shell/nuApplicationWindow.h"
#include "kxlib/shell/nuMessageHooks.h"
#include "kxlib/shell/nuProject.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxSystem.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

long gRenderFromCommandLine = 0;
long gHideMainWindow = 0;
long gExitWhenDone = 0;
long gDialogsAllowed = 1;
long gNetworkViewEnabled = 1;
long g3DPreviewEnabled = 1;
long gFrameGiven = 0;
long gFirstFrame = 0;
long gLastFrame = 0;
long gFrameStep = 1;
long gOutputFileGiven = 0;
vxString gOutputFileName;
long gExtraOutputFileGiven = 0;
vxString gExtraOutputFileName;
long gProjectFileGiven = 0;
long gCommandLineRunDone = 0;
vxString gProjectFileName;
vxString gStartTimeText("1");
vxString gOutputExtension(".bmp");
vxString gTempOutputExtension(".bmp");

char const* const gProgramName = "Vellmark 2";
char const* const gVersionText = "v2.0 (build 2.0.3.1)";
char const* const gBuildNumber = "2.0.3.1";

namespace
{

// As a "%d" conversion reads it: blanks, a sign, digits up to the first non-digit. A value beyond an
// int is refused rather than left to the conversion's undefined overflow.
bool ReadFrameNumber(char const* text, long& frame)
{
    // The cast is needed because isspace and isdigit are undefined for negative char values other
    // than EOF.
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // The bool adds 0 or 1 to step over one sign. strtoll answers 0 for text without digits, which
    // would pass for frame 0, so a digit is demanded first: "-" and "abc" are refused, while
    // "12abc" gives 12.
    char const* digits = text + (*text == '+' || *text == '-');
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would make a good
    // number look out of range.
    errno = 0;
    long long const value = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    frame = static_cast<long>(value);
    return true;
}

void NoDialogs()
{
    gDialogsAllowed = 0;
    vxDoDlgBoxes = 0;
}

void ProcessEventsOnce()
{
    Brumm::BRSingleton<Brumm::BREventManager>::GetInstance()->ProcessEvents();
}

long LoadPluginsFromFolders()
{
    long loaded = 0;
#if defined(VX_BUILD_MAC)
    loaded = vxClasses.LoadPlugins("", "*.kxp");
#else
    // The list ends at its first null entry or at kPluginFolderCount, whichever comes first.
    // Events are processed after each folder, so a long load does not hold them back until the
    // end.
    for (int i = 0; i < kPluginFolderCount && gPluginFolders[i]; ++i)
    {
        loaded += vxClasses.LoadPlugins(gPluginFolders[i], "*.kxp");
        loaded += vxClasses.LoadPlugins(gPluginFolders[i], "*.cpp");
        ProcessEventsOnce();
    }
#endif
    return loaded;
}

} // namespace

int nuParseArgs(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        char const* arg = argv[i];
        if (!arg)
            continue;
        // Compares the whole argument, case included, so "-o" does not also catch "-ox".
        auto is = [arg](char const* option) { return std::strcmp(arg, option) == 0; };
        // The options taking a file name; the name is taken as it stands.
        vxString* name = nullptr;
        // Options that take a file name set both pointers and leave the reading to the shared code
        // after the chain. For the others, and for arguments that match nothing, name stays null
        // and the loop moves on.
        long* given = nullptr;
        if (is("-r"))
        {
            // A command-line render implies a hidden window and an exit, so -r needs neither -hide
            // nor -exit beside it.
            gRenderFromCommandLine = gHideMainWindow = gExitWhenDone = 1;
            NoDialogs();
        }
        else if (is("-no3dpreview"))
            g3DPreviewEnabled = 0;
        else if (is("-nonetworkview"))
            gNetworkViewEnabled = 0;
        else if (is("-hide") || is("/hide"))
        {
            gHideMainWindow = 1;
            NoDialogs();
        }
        else if (is("-exit") || is("/exit"))
        {
            gHideMainWindow = gExitWhenDone = 1;
            NoDialogs();
        }
        else if (is("-f"))
        {
            long frame = 0;
            if (i + 1 >= argc || !argv[i + 1] || !ReadFrameNumber(argv[i + 1], frame))
            {
                vxOutError("Command line parse error. Expected frame number after -f.");
                return 0;
            }
            // The number is consumed only once it has been accepted. With "-f 12 -hide", first and
            // last frame both become 12 and the loop goes on at "-hide".
            ++i;
            gFrameGiven = 1;
            gFirstFrame = gLastFrame = frame;
        }
        else if (is("-o"))
            name = &gOutputFileName, given = &gOutputFileGiven;
        else if (is("-ox"))
            name = &gExtraOutputFileName, given = &gExtraOutputFileGiven;
        else if (is("-w") || is("/w") || is("-p"))
            name = &gProjectFileName, given = &gProjectFileGiven;
        if (!name)
            continue;
        // The next argument is the name even if it looks like an option: "-o -r" names the output
        // "-r" and starts no render.
        if (i + 1 >= argc || !argv[i + 1])
        {
            vxOutError(vxString("Command line parse error. Expected file name after ") + arg + ".");
            return 0;
        }
        *given = 1;
        *name = argv[++i];
    }
    return 1;
}

int nuMain(int argc, char** argv)
{
    vxOutMsg(vxString(gProgramName) + " " + gVersionText);
    gStartTimeText.SetInt(static_cast<long>(std::time(nullptr)), "%ld");

    KX2ErrorsWarningsManager::GetInstance()->Init();
    vxCallBackError = nuErrorHook;
    vxCallBackWarning = nuWarningHook;
    vxCallBackInfoMsg = nuInfoMsgHook;
    vxCallBackBeep = nuBeepHook;
    vxCallBackLoadUserResource = nuLoadUserResource;
    // The undo manager's node-core hooks join here with their work.

    Brumm::BRUndoManager* undo = Brumm::BRSingleton<Brumm::BRUndoManager>::GetInstance();
    // The undo manager stays busy while start-up builds the window and changes the project, and is
    // released just before each successful return.
    undo->SetBusy(1);
    nuReadAppFolders();
    if (!nuParseArgs(argc, argv))
        return 1;

    KX2PreferencesManager* preferences = KX2PreferencesManager::GetInstance();
    preferences->LoadPreferences();
    KX2Preferences const& prefs = preferences->GetPreferences();
    // Must come before the core count is asked for below, since an override from the preferences
    // replaces the detected number.
    vxSetOverrideNumCores(prefs.overrideNumCoresDetection, static_cast<int>(prefs.preferredNumCores));
    bool ok = false;
    int const cores = vxNumCoresToUse(ok);
    if (ok)
        vxOutMsg(vxString("Found ") + vxString().SetInt(cores, "%d") + " processor cores.");
    else
        vxOutWarning("Unable to determine number of processors.");

    Brumm::BRSingleton<Brumm::BRWindowManager>::GetInstance()->SetDefaultWindowTitlebarIcon("kx3icon_v06");
    // The built-in classes are registered before any plugin is loaded. The callback lets events be
    // processed during the registration.
    nuRegisterBuiltinClasses(ProcessEventsOnce);
    long const loaded = LoadPluginsFromFolders();
    vxOutMsg(vxString("Loaded a total of ") + vxString(double(loaded)) + " plugin modules");
    ProcessEventsOnce();

    Brumm::BRRect bounds;
    Brumm::BRRectSetXYWidthHeight(bounds, 0, 10, 900, 545);
    auto* window = new nuApplicationWindow(Brumm::BRSingleton<Brumm::BRApplication>::GetInstance(),
                                           Brumm::kBRThemedDocumentWindow, 15, bounds, "Vellmark Deux");
    window->Create();
    // Hidden runs create the window too, because the project is reached through it; only showing
    // it is skipped.
    if (!gHideMainWindow)
        window->Show();

    nuProject* project = window->Project();
    if (KXDApplication* application = KXDApplication::GetInstance())
        application->ProcessStartupExternallyProvidedFiles();
    // An empty file name on the project is the sign that the requested file did not open. A hidden
    // run ends here with 1, while a visible one reports the error and carries on.
    if (gProjectFileGiven && project && project->FileName().Length() == 0)
    {
        // Never a silent stand-in: a render or scripted run of the wrong project is worse than none.
        nuReportError(vxString("Unable to open the project file \"") + gProjectFileName + "\".");
        if (gHideMainWindow)
            return 1;
    }
    // Comes after the step that opens the project, so the frame from -f is the last one set before
    // a render starts.
    if (gFrameGiven && project)
        project->SetParam("current_frame", static_cast<double>(gFirstFrame), vxWhoSystem);

    if (gRenderFromCommandLine)
    {
        vxOutMsg("Starting render...");
        // Keeps two failures apart: no project or no active render node to start with, and a
        // render that was started but did not complete.
        bool const canStart = project && project->PActiveRenderNode();
        if (!canStart || !project->StartRenderFromCommandLine())
        {
            nuReportError(canStart ? "The command line render did not complete."
                                   : "An error occurred while trying to start command line render!");
            return 1;
        }
        undo->SetBusy(0);
        // The render is over and written: the run ends here with success, without the event loop.
        gCommandLineRunDone = 1;
        return 0;
    }
    // Reached only by -exit without -r, since both outcomes of a render have returned above. With
    // no work to do the run counts as failed.
    if (gExitWhenDone)
    {
        nuReportError("-exit specified and nothing to do! Exiting now.");
        return 1;
    }
    undo->SetBusy(0);
    return 0;
}

// C linkage keeps the name unmangled, so the launcher can find it by its plain name.
extern "C" int KickOff(int argc, char const** argv)
{
    return BRMain(argc, argv);
}
