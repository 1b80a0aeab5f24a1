#pragma once

#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

namespace details
{
class BRPrefsManagerImp;
}

// Typed per-user preferences under string keys, in numbered sets. Reads never fail to the caller:
// a missing key gives the default. Made on first use, never deleted. Main thread only.
class BRPreferencesManager
{
public:
    using ImpMaker = details::BRPrefsManagerImp* (*)();

    // Colours lie under "colour_" + key + "Red", "Green", "Blue" and "Alpha".
    static std::string const m_colourPrefix;

    static BRPreferencesManager* Instance();
    // The platform layer registers how its store is made; effective only before the manager exists.
    static void RegisterImplementationMaker(ImpMaker maker);

    BRPreferencesManager(BRPreferencesManager const&) = delete;
    BRPreferencesManager& operator=(BRPreferencesManager const&) = delete;
    ~BRPreferencesManager();

    // The same two names give the same number; 0 without a platform store.
    unsigned long SelectPreferencesSet(std::string const& domain, std::string const& name,
                                       BRPreferencesDomain preferencesDomain);
    bool Synchronise(unsigned long set);
    bool SetIntegerValue(unsigned long set, std::string const& key, long long value);
    bool SetFloatValue(unsigned long set, std::string const& key, double value);
    bool SetBooleanValue(unsigned long set, std::string const& key, unsigned char value);
    bool SetString(unsigned long set, std::string const& key, std::string const& value);
    bool SetBlob(unsigned long set, std::string const& key, void const* data, unsigned long length);
    void GetIntegerValue(unsigned long set, std::string const& key, long long& out, long long defaultValue);
    void GetFloatValue(unsigned long set, std::string const& key, double& out, double defaultValue);
    void GetBooleanValue(unsigned long set, std::string const& key, unsigned char& out,
                         unsigned char defaultValue);
    void GetString(unsigned long set, std::string const& key, std::string& out,
                   std::string const& defaultValue);
    bool GetBlobDataSize(unsigned long set, std::string const& key, unsigned long& size);
    bool GetBlob(unsigned long set, std::string const& key, void* buffer);
    bool RemovePreference(unsigned long set, std::string const& key);
    bool RemoveAllPreferencesWithPrefix(unsigned long set, std::string const& prefix);
    // All four channels or none: a failed write removes this colour's keys and no other's.
    bool SetColourValue(unsigned long set, std::string const& key, BRColour const& colour);
    // The default, and false, when any channel is missing.
    bool GetColourValue(unsigned long set, std::string const& key, BRColour& out, BRColour defaultValue);

private:
    BRPreferencesManager();

    details::BRPrefsManagerImp* imp;

    static BRPreferencesManager* m_instance;
    static ImpMaker maker;
};

} // namespace Brumm
