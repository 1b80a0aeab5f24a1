/*
 * Collects error and warning reports from other threads and loads and saves the application's
 * preferences. PostErrorWarning puts a report on the heap and posts its address through the proxy
 * that Init creates; ReceiveAMessage then moves the content into the list which the counting
 * methods read. LoadPreferences addresses one key table by row number and fills a single
 * KX2Preferences record, using a default where the store has no value. Content folders are kept
 * apart from that table, as numbered entries plus a count, and their loader and writer must agree
 * on that layout.
 */
#include "kxlib/shell/KX2ShellManagers.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRPreferencesManager.h"
#include "vxlib/core/vxSystem.h"

#include <algorithm>
#include <cstring>

using Brumm::BRColour;

KX2ErrorsWarningsManager::KX2ErrorsWarningsManager() = default;

KX2ErrorsWarningsManager::~KX2ErrorsWarningsManager() = default;

// The proxy doubles as the mark that set-up is done, so a second call changes nothing. The
// application object and its thread communicator must exist by now, because both are used here
// without a test.
void KX2ErrorsWarningsManager::Init()
{
    if (proxy)
        return;
    communicator = &Brumm::BRSingleton<Brumm::BRApplication>::GetInstance()->GetThreadCommunicator();
    proxy = communicator->CreateThreadProxy();
    // Subscribes to the same communicator that ReceiveAMessage later compares the sender with.
    ListenTo(communicator);
}

// Null text is stored as empty text. Null data leaves a default record with hadData false, which
// lets a reader tell a missing record from one that happens to hold default values.
void KX2ErrorsWarningsManager::PostErrorWarning(long kind, char const* text, vxErrorWarningData* data)
{
    if (!proxy)
        return;
    auto* entry = new KX2ErrorWarningEntry;
    entry->kind = kind;
    entry->text = text ? text : "";
    if (data)
    {
        entry->data = *data;
        entry->hadData = true;
    }
    // The entry's address travels; the main thread takes ownership when it arrives.
    unsigned long const length = sizeof(entry);
    // The payload is the pointer's own bytes, 8 of them on a 64-bit build, not the entry itself.
    // The entry must not be touched after this call, since the main thread may already have taken
    // it over and freed it.
    proxy->PostAMessage(kErrorWarningPostedMessage, &entry, length);
}

void KX2ErrorsWarningsManager::ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message)
{
    // Sender, id and data must all match before the payload may be read as a pointer; any other
    // message goes on to the base class.
    if (sender != communicator || message.GetID() != kErrorWarningPostedMessage || !message.GetData())
    {
        BRMessenger::ReceiveAMessage(sender, message);
        return;
    }
    KX2ErrorWarningEntry* entry = nullptr;
    std::memcpy(&entry, message.GetData(), sizeof(entry));
    // Owned before the list grows, so the heap entry is freed on every way out, even if push_back
    // throws. The list receives only the moved content.
    std::unique_ptr<KX2ErrorWarningEntry> owned(entry);
    if (owned)
        entries.push_back(std::move(*owned));
}

// Each comparison adds 0 or 1, so kinds 0, 1, 0, 2 give 2.
long KX2ErrorsWarningsManager::GetNumErrors() const
{
    long count = 0;
    for (auto const& entry : entries)
        count += entry.kind == 0;
    return count;
}

// Entries of kind 2 fall in neither count, so errors and warnings together can be fewer than the
// entries listed.
long KX2ErrorsWarningsManager::GetNumWarnings() const
{
    long count = 0;
    for (auto const& entry : entries)
        count += entry.kind == 1;
    return count;
}

void KX2ErrorsWarningsManager::Clear()
{
    entries.clear();
    // Sent after the list is emptied, so a listener that asks for the counts in response already
    // gets zero.
    SendAMessage(10044, nullptr);
}

// The colour defaults stand apart because a table row has only a long and a double to hold a
// default. They also initialise the KX2Preferences members, so a record looks the same before
// loading as after loading from an empty store.
BRColour const kNetworkViewBackgroundDefault{102, 102, 102, 255};
BRColour const kNetworkViewConnectionDefault{204, 204, 204, 255};

using T = KX2PreferenceType;
// Row positions are a contract: LoadPreferences names rows by number, so a row inserted in the
// middle would make every later read use the wrong key. Add new rows at the end and raise the
// array size here and in the header.
KX2PreferenceKey const kPreferenceKeys[29] = {
    {"general_showSpecialTooltips", T::kBoolean, 1, 0},
    {"input_mousePreset", T::kInteger, 4, 0},
    {"navPanel_showInPreviews", T::kBoolean, 1, 0},
    {"navPanel_useCustomStepSize", T::kBoolean, 0, 0},
    {"navPanel_customMovementStep", T::kFloat, 0, 0.01},
    {"navPanel_customAngle", T::kFloat, 0, 0.05},
    {"navPanel_showCompassInMainView", T::kBoolean, 1, 0},
    {"navPanel_showCompassInShaderView", T::kBoolean, 0, 0},
    {"networkViewAAFlag", T::kBoolean, 1, 0},
    {"networkViewBackgroundColour", T::kColour, 0, 0},
    {"networkViewConnectionColourFlag", T::kBoolean, 1, 0},
    {"networkViewConnectionColour", T::kColour, 0, 0},
    {"rendering_completionNotification", T::kInteger, 0, 0},
    {"rendering_preventScreenSaveSleepFlag", T::kBoolean, 0, 0},
    {"startup_useDefaultProject", T::kBoolean, 1, 0},
    {"startup_customProject", T::kFile, 0, 0},
    {"startup_overrideNumCoresDetection", T::kBoolean, 0, 0},
    // Its default is the detected core count, worked out when the preferences load.
    {"startup_preferredNumCores", T::kInteger, 0, 0},
    {"update_doAutoCheck", T::kBoolean, 1, 0},
    {"update_newerAvailable", T::kBoolean, 0, 0},
    {"update_newVersionNum", T::kInteger, 0, 0},
    {"update_lastCheckedDate", T::kInteger, 0, 0},
    {"update_numIgnoredVersions", T::kInteger, 0, 0},
    {"update_ignoredVersion_", T::kPrefix, 0, 0},
    {"update_URL", T::kString, 0, 0},
    {"misc_noShowCorePerformanceWarningDialog", T::kBoolean, 0, 0},
    {"misc_splashTicker", T::kInteger, 1, 0},
    {"fileSaving_backupProjectFilesOnSave", T::kBoolean, 0, 0},
    {"fileSaving_alwaysIncrementProjectFilesOnSave", T::kBoolean, 0, 0},
};

KX2PreferencesManager::KX2PreferencesManager() = default;

namespace
{

// Binds a store and a preferences set, so that a read needs just a row number and a destination.
// The destination's C++ type picks the overload, not the row's type column, so the two have to be
// kept in step by hand.
struct PreferenceReader
{
    Brumm::BRPreferencesManager* store;
    unsigned long set;

    KX2PreferenceKey const& Key(std::size_t index) const { return kPreferenceKeys[index]; }
    void Read(std::size_t index, bool& out) const
    {
        unsigned char value = 0;
        store->GetBooleanValue(set, Key(index).key, value, Key(index).intDefault ? 1 : 0);
        out = value != 0;
    }
    // Takes the default as an argument for values known only at run time, such as the core count;
    // the shorter overload passes the table's own.
    void Read(std::size_t index, long& out, long defaultValue) const
    {
        long long value = 0;
        store->GetIntegerValue(set, Key(index).key, value, defaultValue);
        out = static_cast<long>(value);
    }
    void Read(std::size_t index, long& out) const { Read(index, out, Key(index).intDefault); }
    void Read(std::size_t index, double& out) const
    {
        store->GetFloatValue(set, Key(index).key, out, Key(index).floatDefault);
    }
    void Read(std::size_t index, BRColour& out, BRColour defaultValue) const
    {
        store->GetColourValue(set, Key(index).key, out, defaultValue);
    }
    // The result is empty whenever nothing usable is stored, and clearing first keeps a reload
    // from showing an earlier reference. The size is asked for before the data because the buffer
    // must be large enough when GetBlob fills it. A size of 65536 is still accepted, 65537 is not.
    void ReadBlob(std::size_t index, std::vector<unsigned char>& out) const
    {
        out.clear();
        unsigned long size = 0;
        // A stored file reference is small; anything larger is not one.
        if (!store->GetBlobDataSize(set, Key(index).key, size) || size == 0 || size > 65536)
            return;
        out.resize(size);
        if (!store->GetBlob(set, Key(index).key, out.data()))
            out.clear();
    }
};

} // namespace

namespace
{

// Loading and saving both come through here, so they address the same set. The set is found by the
// application's name, which must therefore be final before the first call.
unsigned long PreferencesSet(Brumm::BRPreferencesManager* store)
{
    std::string const name = Brumm::BRSingleton<Brumm::BRApplication>::GetInstance()->GetApplicationName();
    return store->SelectPreferencesSet(name, "preferences", 1);
}

// With three entries, indexes 0 to 2 succeed, while 3 and -1 return false and leave folder as it
// was.
bool CopyContentFolder(std::vector<KX2ContentFolder> const& list, long index, Brumm::BRFile& folder)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return false;
    folder = list[static_cast<std::size_t>(index)].folder;
    return true;
}

// More entries than anyone keeps means the count itself is damaged.
constexpr long long kMaxContentFolders = 1024;

void LoadContentFolders(Brumm::BRPreferencesManager* store, unsigned long set, bool library,
                        std::vector<KX2ContentFolder>& list)
{
    list.clear();
    std::string const prefix =
        library ? KX2ContentFolder::LibraryKeyPrefix() : KX2ContentFolder::UserKeyPrefix();
    long long count = 0;
    store->GetIntegerValue(set, prefix + "NumItems", count, 0);
    // A stored -5 becomes 0 and a stored 5000 becomes 1024, so the loop below stays bounded
    // whatever the store holds.
    count = std::min(std::max(count, 0LL), kMaxContentFolders);
    for (long i = 0; i < count; ++i)
    {
        KX2ContentFolder entry;
        entry.isLibrary = library;
        // An entry that no longer reads is dropped; the others keep their order.
        if (entry.LoadFromPreferences(set, i))
            list.push_back(entry);
    }
}

// One failed entry does not stop the others, but it makes the result false. If the second of three
// entries fails, the first and third are stored as 0 and 1, the count becomes 2 and the call
// returns false.
bool WriteContentFolders(Brumm::BRPreferencesManager* store, unsigned long set, bool library,
                         std::vector<KX2ContentFolder>& list)
{
    std::string const prefix =
        library ? KX2ContentFolder::LibraryKeyPrefix() : KX2ContentFolder::UserKeyPrefix();
    // The old entries go first; otherwise a list that became shorter would leave its former tail
    // in the store.
    store->RemoveAllPreferencesWithPrefix(set, prefix);
    bool allSaved = true;
    long saved = 0;
    for (KX2ContentFolder& entry : list)
    {
        entry.isLibrary = library;
        // Stored without gaps, so that the count read back covers every entry.
        if (entry.SaveToPreferences(set, saved))
            ++saved;
        else
            allSaved = false;
    }
    // The count is written on the left of &&, so it is stored even when an entry failed.
    return store->SetIntegerValue(set, prefix + "NumItems", saved) && allSaved;
}

} // namespace

bool KX2Preferences::GetLibraryContentFolder(long index, Brumm::BRFile& folder) const
{
    return CopyContentFolder(libraryContentFolders, index, folder);
}

bool KX2Preferences::GetUserContentFolder(long index, Brumm::BRFile& folder) const
{
    return CopyContentFolder(userContentFolders, index, folder);
}

bool KX2PreferencesManager::SaveContentFolders()
{
    Brumm::BRPreferencesManager* store = Brumm::BRPreferencesManager::Instance();
    unsigned long const set = PreferencesSet(store);
    // Both results are kept in variables instead of being chained, so a failure in the library
    // list does not keep the user list from being written.
    bool const library = WriteContentFolders(store, set, true, preferences.libraryContentFolders);
    bool const user = WriteContentFolders(store, set, false, preferences.userContentFolders);
    // Synchronise stands first so that it runs even after a failed write.
    return store->Synchronise(set) && library && user;
}

// Overwrites the one record in place: references from GetPreferences stay valid, but changes made
// there and not stored are lost.
void KX2PreferencesManager::LoadPreferences()
{
    Brumm::BRPreferencesManager* store = Brumm::BRPreferencesManager::Instance();
    PreferenceReader const in{store, PreferencesSet(store)};
    KX2Preferences& p = preferences;
    in.Read(0, p.showSpecialTooltips);
    in.Read(1, p.mousePreset);
    in.Read(2, p.navPanelShowInPreviews);
    in.Read(3, p.navPanelUseCustomStepSize);
    in.Read(4, p.navPanelCustomMovementStep);
    in.Read(5, p.navPanelCustomAngle);
    in.Read(6, p.navPanelShowCompassInMainView);
    in.Read(7, p.navPanelShowCompassInShaderView);
    in.Read(8, p.networkViewAA);
    in.Read(9, p.networkViewBackground, kNetworkViewBackgroundDefault);
    in.Read(10, p.networkViewConnectionColourFlag);
    in.Read(11, p.networkViewConnection, kNetworkViewConnectionDefault);
    in.Read(12, p.completionNotification);
    in.Read(13, p.preventScreenSaveSleep);
    in.Read(14, p.useDefaultProject);
    in.ReadBlob(15, p.customProject);
    in.Read(16, p.overrideNumCoresDetection);
    // The flag and the count are read independently, so a stored count is loaded even while the
    // override is off.
    in.Read(17, p.preferredNumCores, vxDetectedNumCores());
    in.Read(18, p.updateDoAutoCheck);
    in.Read(19, p.updateNewerAvailable);
    in.Read(20, p.updateNewVersionNum);
    in.Read(21, p.updateLastCheckedDate);
    // The ignored versions (22, 23) are read by the update check itself.
    store->GetString(in.set, kPreferenceKeys[24].key, p.updateURL, "");
    in.Read(25, p.noShowCorePerformanceWarning);
    in.Read(26, p.splashTicker);
    in.Read(27, p.backupProjectFilesOnSave);
    in.Read(28, p.alwaysIncrementProjectFilesOnSave);
    LoadContentFolders(store, in.set, true, p.libraryContentFolders);
    LoadContentFolders(store, in.set, false, p.userContentFolders);
}

KX2UndoManager::KX2UndoManager() = default;
