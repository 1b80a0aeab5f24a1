#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <cstdint>
#include <string>

namespace Brumm
{
namespace details
{

// Each set of preferences is the file "preferences.xml" in the folder of its two names inside the
// user's application-data folder. A set is read once, at its first selection; Synchronise rewrites
// the whole file.
class BRWinPrefsManagerImp : public BRPrefsManagerImp
{
public:
    // Longer keys are refused with a message: the file's readers take no more.
    static constexpr std::size_t kMaxKeyLength = 259;

    unsigned long SelectPreferencesSet(std::string const& first, std::string const& second,
                                       BRPreferencesDomain domain) override;
    // The file is written beside the old one and takes its name only once whole, so a crash or a
    // full disk leaves the old file as it was.
    bool Synchronise(unsigned long set) override;
    bool SetIntegerValue(unsigned long set, std::string const& key, long long value) override;
    bool GetIntegerValue(unsigned long set, std::string const& key, long long& value) override;
    bool SetFloatValue(unsigned long set, std::string const& key, double value) override;
    bool GetFloatValue(unsigned long set, std::string const& key, double& value) override;
    bool SetBoolValue(unsigned long set, std::string const& key, unsigned char value) override;
    bool GetBoolValue(unsigned long set, std::string const& key, unsigned char& value) override;
    bool SetString(unsigned long set, std::string const& key, std::string const& value) override;
    bool GetString(unsigned long set, std::string const& key, std::string& value) override;
    bool SetBlob(unsigned long set, std::string const& key, void const* data, unsigned long length) override;
    bool GetBlobDataSize(unsigned long set, std::string const& key, unsigned long& size) override;
    bool GetBlob(unsigned long set, std::string const& key, void* destination) override;
    bool RemovePreference(unsigned long set, std::string const& key) override;
    bool RemoveAllPreferencesWithPrefix(unsigned long set, std::string const& prefix) override;

    // The whole file of a set as it is written; empty for an unknown set.
    std::string FileText(unsigned long set);
    // The file's path; false when the set is unknown or there is no application-data folder.
    bool FilePath(unsigned long set, std::string& path);

    // Used while a file is read.
    void StoreReadValue(char const* text, std::size_t length);

    unsigned long m_readingSet = 0;
    std::string m_readingKey;
    std::uint32_t m_readingType = 0;

private:
    bool ReadPrefsFile(std::string const& path);
    bool SetupPrefsFile(BRPrefsSetObject const& set, std::string& path);
    bool CreateFileWithDirectories(std::string const& first, std::string const& second,
                                   BRPreferencesDomain domain);
    template <class T> bool Store(unsigned long set, std::string const& key, T const& value);
    template <class T> bool Fetch(unsigned long set, std::string const& key, T& value);
    BRPrefsObject* Find(unsigned long set, std::string const& key);
};

} // namespace details
} // namespace Brumm
