/*
 * Reads and writes typed preferences through one shared manager, whose platform store comes from a
 * registered maker. Writes and removals are forwarded and return false when there is no store. The
 * single-value getters instead fall back to the caller's default, whether the store is absent or
 * the read fails. Colours are built on top of the integer calls as four keys that are written,
 * removed and read together.
 */
#include "Brummock/framework/BRPreferencesManager.h"

#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm
{

std::string const BRPreferencesManager::m_colourPrefix = "colour_";
BRPreferencesManager* BRPreferencesManager::m_instance = nullptr;
BRPreferencesManager::ImpMaker BRPreferencesManager::maker = nullptr;

namespace
{
// The order must match the values array in SetColourValue and the BRColour built in
// GetColourValue, since one index serves both. The names are part of the stored keys, so changing
// one makes colours already saved unreadable.
char const* const channels[] = {"Red", "Green", "Blue", "Alpha"};
}

BRPreferencesManager* BRPreferencesManager::Instance()
{
    if (!m_instance)
        m_instance = new BRPreferencesManager;
    return m_instance;
}

void BRPreferencesManager::RegisterImplementationMaker(ImpMaker m)
{
    // The constructor calls the maker once, so a later registration could not take effect and is
    // ignored.
    if (!m_instance)
        maker = m;
}

// A null imp is a valid state that each forwarding method tests for. A manager made without a
// maker stays without a store, as none can be registered afterwards.
BRPreferencesManager::BRPreferencesManager() : imp(maker ? maker() : nullptr) {}

BRPreferencesManager::~BRPreferencesManager()
{
    delete imp;
    imp = nullptr;
}

unsigned long BRPreferencesManager::SelectPreferencesSet(std::string const& domain, std::string const& name,
                                                         BRPreferencesDomain preferencesDomain)
{
    return imp ? imp->SelectPreferencesSet(domain, name, preferencesDomain) : 0;
}

bool BRPreferencesManager::Synchronise(unsigned long set)
{
    return imp && imp->Synchronise(set);
}

bool BRPreferencesManager::SetIntegerValue(unsigned long set, std::string const& key, long long value)
{
    return imp && imp->SetIntegerValue(set, key, value);
}

bool BRPreferencesManager::SetFloatValue(unsigned long set, std::string const& key, double value)
{
    return imp && imp->SetFloatValue(set, key, value);
}

bool BRPreferencesManager::SetBooleanValue(unsigned long set, std::string const& key, unsigned char value)
{
    return imp && imp->SetBoolValue(set, key, value);
}

bool BRPreferencesManager::SetString(unsigned long set, std::string const& key, std::string const& value)
{
    return imp && imp->SetString(set, key, value);
}

bool BRPreferencesManager::SetBlob(unsigned long set, std::string const& key, void const* data,
                                   unsigned long length)
{
    return imp && imp->SetBlob(set, key, data, length);
}

void BRPreferencesManager::GetIntegerValue(unsigned long set, std::string const& key, long long& out,
                                           long long defaultValue)
{
    // The default is assigned after the failed read, so anything the store may have left in out is
    // replaced.
    if (!imp || !imp->GetIntegerValue(set, key, out))
        out = defaultValue;
}

void BRPreferencesManager::GetFloatValue(unsigned long set, std::string const& key, double& out,
                                         double defaultValue)
{
    if (!imp || !imp->GetFloatValue(set, key, out))
        out = defaultValue;
}

void BRPreferencesManager::GetBooleanValue(unsigned long set, std::string const& key, unsigned char& out,
                                           unsigned char defaultValue)
{
    if (!imp || !imp->GetBoolValue(set, key, out))
        out = defaultValue;
}

void BRPreferencesManager::GetString(unsigned long set, std::string const& key, std::string& out,
                                     std::string const& defaultValue)
{
    if (!imp || !imp->GetString(set, key, out))
        out = defaultValue;
}

bool BRPreferencesManager::GetBlobDataSize(unsigned long set, std::string const& key, unsigned long& size)
{
    // There is no default here: without a store size is left untouched, so the caller must check
    // the result before using it.
    return imp && imp->GetBlobDataSize(set, key, size);
}

// No length is passed, so the buffer must already hold at least the number of bytes
// GetBlobDataSize reports for the same set and key.
bool BRPreferencesManager::GetBlob(unsigned long set, std::string const& key, void* buffer)
{
    return imp && imp->GetBlob(set, key, buffer);
}

bool BRPreferencesManager::RemovePreference(unsigned long set, std::string const& key)
{
    return imp && imp->RemovePreference(set, key);
}

bool BRPreferencesManager::RemoveAllPreferencesWithPrefix(unsigned long set, std::string const& prefix)
{
    return imp && imp->RemoveAllPreferencesWithPrefix(set, prefix);
}

bool BRPreferencesManager::SetColourValue(unsigned long set, std::string const& key, BRColour const& colour)
{
    long long const values[] = {colour.red, colour.green, colour.blue, colour.alpha};
    // Stops at the first failed write. The clean-up covers all four keys, including those not yet
    // written, so a failed overwrite drops the former colour too instead of leaving a mix of old
    // and new channels. For key "back" the first entry is "colour_backRed".
    for (int i = 0; i < 4; ++i)
        if (!SetIntegerValue(set, m_colourPrefix + key + channels[i], values[i]))
        {
            // Only this colour's own keys: a prefix would also take "colour_" + key + "box..." away.
            for (char const* channel : channels)
                RemovePreference(set, m_colourPrefix + key + channel);
            return false;
        }
    return true;
}

bool BRPreferencesManager::GetColourValue(unsigned long set, std::string const& key, BRColour& out,
                                          BRColour defaultValue)
{
    long long values[4];
    for (int i = 0; i < 4; ++i)
    {
        // -1 can mark a missing channel because real ones are 8-bit values from 0 to 255; a stored
        // 0 therefore counts as present.
        GetIntegerValue(set, m_colourPrefix + key + channels[i], values[i], -1);
        if (values[i] == -1)
        {
            // The whole default is used even if earlier channels were found, so out does not end
            // up with some channels stored and others default.
            out = defaultValue;
            return false;
        }
    }
    // The casts keep the low 8 bits, so an out-of-range 300 written under one of these keys by
    // other means would read as 44.
    out = BRColour{std::uint8_t(values[0]), std::uint8_t(values[1]), std::uint8_t(values[2]),
                   std::uint8_t(values[3])};
    return true;
}

} // namespace Brumm
