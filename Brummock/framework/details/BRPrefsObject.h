#pragma once

#include "Brummock/framework/BRFrameworkTypes.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Brumm::details
{

enum : std::uint32_t
{
    kPrefsNone = 0,
    kPrefsInteger = 1,
    kPrefsFloat = 2,
    kPrefsBoolean = 3,
    kPrefsString = 4,
    kPrefsBlob = 5
};

// Text values and keys are escaped so that "<", ">" and "&" cannot break the file; the reader turns
// the entities back.
std::string BRPrefsEscapedText(std::string const& text);

// One typed preference value. Zero-length values cannot be held.
class BRPrefsObject
{
public:
    BRPrefsObject() = default;
    BRPrefsObject(BRPrefsObject const& other);
    BRPrefsObject& operator=(BRPrefsObject const& other);
    ~BRPrefsObject();

    // Leaves the kind alone.
    bool SetData(void const* data, unsigned long size);
    bool Set(long long value);
    bool Set(double value);
    // Any byte reads back as given; only 1 is written as true.
    bool Set(unsigned char value);
    bool Set(std::string const& value);
    bool Set(void const* data, unsigned long size);
    bool Get(long long& value) const;
    bool Get(double& value) const;
    bool Get(unsigned char& value) const;
    // Up to the first zero byte.
    bool Get(std::string& value) const;
    // All held bytes, whatever the kind.
    bool Get(void* destination) const;
    // Appends the value's element of the preferences file.
    bool Write(std::FILE* stream) const;
    bool WriteBlob(std::FILE* stream) const;
    // The element Write appends, as text.
    std::string Element() const;

    bool HoldsValue() const { return m_type >= kPrefsInteger && m_type <= kPrefsBlob && !m_data.empty(); }
    std::uint32_t GetType() const { return m_type; }
    std::uint32_t GetDataSize() const { return static_cast<std::uint32_t>(m_data.size()); }

private:
    template <class T> bool SetValue(std::uint32_t kind, T const& value);
    template <class T> bool GetValue(std::uint32_t kind, T& value) const;

    std::uint32_t m_type = kPrefsNone;
    std::vector<unsigned char> m_data;
};

// One selected set of preferences. Copies take the name, id and domain, never the values.
class BRPrefsSetObject
{
public:
    BRPrefsSetObject() = default;
    BRPrefsSetObject(std::string const& name, unsigned long id, BRPreferencesDomain domain);
    BRPrefsSetObject(BRPrefsSetObject const& other);
    BRPrefsSetObject& operator=(BRPrefsSetObject const& other);
    ~BRPrefsSetObject();

    std::string m_name;
    unsigned long m_id = 0;
    BRPreferencesDomain m_domain = 0;
    // In byte order of the keys, the order the file is written in.
    std::map<std::string, BRPrefsObject> m_prefs;
};

} // namespace Brumm::details
