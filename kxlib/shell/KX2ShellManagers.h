#pragma once

// The least of the application's managers that start-up and the message hooks need. The full
// errors-and-warnings window, preferences dialog and undo hooks come with their own work.

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRSingleton.h"
#include "Brummock/framework/BRThreadCommunicator.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/BRValueTypes.h"
#include "kxlib/shell/KX2ContentPathManager.h"
#include "vxlib/core/vxMessages.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The message id by which reports reach the main thread.
constexpr unsigned long kErrorWarningPostedMessage = 10049;

struct KX2ErrorWarningEntry
{
    // 0 error, 1 warning, 2 information.
    long kind = 0;
    std::string text;
    // A copy: the caller's record may be gone long before the main thread sees the entry.
    vxErrorWarningData data;
    bool hadData = false;
};

class KX2ErrorsWarningsManager : public Brumm::BRMessenger,
                                 public Brumm::BRSingleton<KX2ErrorsWarningsManager>
{
public:
    KX2ErrorsWarningsManager();
    ~KX2ErrorsWarningsManager() override;

    // Main thread, before the first post: posts made before it are dropped.
    void Init();
    // Any thread. The entry is kept only once the main thread's loop delivers it.
    void PostErrorWarning(long kind, char const* text, vxErrorWarningData* data);
    void ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message) override;

    // Main thread.
    std::vector<KX2ErrorWarningEntry> const& GetEntries() const { return entries; }
    long GetNumErrors() const;
    long GetNumWarnings() const;
    void Clear();

private:
    std::shared_ptr<Brumm::BRThreadCommunicatorProxy> proxy;
    Brumm::BRThreadCommunicator* communicator = nullptr;
    std::vector<KX2ErrorWarningEntry> entries;
};

enum class KX2PreferenceType
{
    kBoolean,
    kInteger,
    kFloat,
    kColour,
    kFile,
    kString,
    kPrefix
};

struct KX2PreferenceKey
{
    char const* key;
    KX2PreferenceType type;
    // Integer and boolean defaults; floats use floatDefault.
    long intDefault;
    double floatDefault;
};

// Every preference key, in the order they are defined.
extern KX2PreferenceKey const kPreferenceKeys[29];
extern Brumm::BRColour const kNetworkViewBackgroundDefault;
extern Brumm::BRColour const kNetworkViewConnectionDefault;

struct KX2Preferences
{
    bool showSpecialTooltips = true;
    long mousePreset = 4;
    bool navPanelShowInPreviews = true;
    bool navPanelUseCustomStepSize = false;
    double navPanelCustomMovementStep = 0.01;
    double navPanelCustomAngle = 0.05;
    bool navPanelShowCompassInMainView = true;
    bool navPanelShowCompassInShaderView = false;
    bool networkViewAA = true;
    Brumm::BRColour networkViewBackground = kNetworkViewBackgroundDefault;
    bool networkViewConnectionColourFlag = true;
    Brumm::BRColour networkViewConnection = kNetworkViewConnectionDefault;
    long completionNotification = 0;
    bool preventScreenSaveSleep = false;
    bool useDefaultProject = true;
    // The stored file reference; empty for no file.
    std::vector<unsigned char> customProject;
    bool overrideNumCoresDetection = false;
    long preferredNumCores = 1;
    bool updateDoAutoCheck = true;
    bool updateNewerAvailable = false;
    long updateNewVersionNum = 0;
    long updateLastCheckedDate = 0;
    // No address is built in: the update check has one only once it has been set.
    std::string updateURL;
    bool noShowCorePerformanceWarning = false;
    long splashTicker = 1;
    bool backupProjectFilesOnSave = false;
    bool alwaysIncrementProjectFilesOnSave = false;
    std::vector<KX2ContentFolder> libraryContentFolders;
    std::vector<KX2ContentFolder> userContentFolders;

    // Copy entry index of that list out; false when there is no such entry.
    bool GetLibraryContentFolder(long index, Brumm::BRFile& folder) const;
    bool GetUserContentFolder(long index, Brumm::BRFile& folder) const;
};

class KX2PreferencesManager : public Brumm::BRSingleton<KX2PreferencesManager>, public Brumm::BRObject
{
public:
    KX2PreferencesManager();
    // Every key from the store, the default for each the store does not hold. Main thread.
    void LoadPreferences();
    // Replaces both content-folder lists in the store (count under the prefix and "NumItems") and
    // synchronises it. Main thread.
    bool SaveContentFolders();
    KX2Preferences& GetPreferences() { return preferences; }

private:
    KX2Preferences preferences;
};

// The application's undo manager. Its node-core hooks come with the undo work.
class KX2UndoManager : public Brumm::BRUndoManager
{
public:
    KX2UndoManager();
};
