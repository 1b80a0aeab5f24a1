#include "Brummock/framework/details/BRPrefsObject.h"

#include "Brummock/framework/details/BRBase64.h"

#include <cinttypes>
#include <cstring>

namespace Brumm::details
{

std::string BRPrefsEscapedText(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

BRPrefsObject::BRPrefsObject(BRPrefsObject const& other)
{
    if (other.HoldsValue())
    {
        m_type = other.m_type;
        m_data = other.m_data;
    }
}

BRPrefsObject& BRPrefsObject::operator=(BRPrefsObject const& other)
{
    if (this == &other)
        return *this;
    m_type = kPrefsNone;
    m_data.clear();
    if (other.HoldsValue())
    {
        m_type = other.m_type;
        m_data = other.m_data;
    }
    return *this;
}

BRPrefsObject::~BRPrefsObject() = default;

bool BRPrefsObject::SetData(void const* data, unsigned long size)
{
    if (!data || size == 0)
        return false;
    auto const* p = static_cast<unsigned char const*>(data);
    m_data.assign(p, p + size);
    return true;
}

template <class T> bool BRPrefsObject::SetValue(std::uint32_t kind, T const& value)
{
    m_type = kPrefsNone;
    if (!SetData(&value, sizeof value))
        return false;
    m_type = kind;
    return true;
}

template <class T> bool BRPrefsObject::GetValue(std::uint32_t kind, T& value) const
{
    if (m_type != kind || m_data.size() != sizeof value)
        return false;
    std::memcpy(&value, m_data.data(), sizeof value);
    return true;
}

bool BRPrefsObject::Set(long long value)
{
    return SetValue(kPrefsInteger, value);
}
bool BRPrefsObject::Set(double value)
{
    return SetValue(kPrefsFloat, value);
}
bool BRPrefsObject::Set(unsigned char value)
{
    return SetValue(kPrefsBoolean, value);
}

bool BRPrefsObject::Set(std::string const& value)
{
    m_type = kPrefsNone;
    if (!SetData(value.data(), value.size()))
        return false;
    m_type = kPrefsString;
    return true;
}

bool BRPrefsObject::Set(void const* data, unsigned long size)
{
    m_type = kPrefsNone;
    if (!SetData(data, size))
        return false;
    m_type = kPrefsBlob;
    return true;
}

bool BRPrefsObject::Get(long long& value) const
{
    return GetValue(kPrefsInteger, value);
}
bool BRPrefsObject::Get(double& value) const
{
    return GetValue(kPrefsFloat, value);
}
bool BRPrefsObject::Get(unsigned char& value) const
{
    return GetValue(kPrefsBoolean, value);
}

bool BRPrefsObject::Get(std::string& value) const
{
    if (m_type != kPrefsString || m_data.empty())
        return false;
    auto const* p = reinterpret_cast<char const*>(m_data.data());
    value.assign(p, strnlen(p, m_data.size()));
    return true;
}

bool BRPrefsObject::Get(void* destination) const
{
    if (!destination || m_data.empty())
        return false;
    std::memcpy(destination, m_data.data(), m_data.size());
    return true;
}

std::string BRPrefsObject::Element() const
{
    if (!HoldsValue())
        return std::string();
    char number[64];
    switch (m_type)
    {
    case kPrefsInteger:
    {
        long long v = 0;
        Get(v);
        std::snprintf(number, sizeof number, "%lld", v);
        return "<integer>" + std::string(number) + "</integer>\r\n";
    }
    case kPrefsFloat:
    {
        double v = 0;
        Get(v);
        // Fixed notation with six decimals, whatever the magnitude.
        return "<float>" + std::to_string(v) + "</float>\r\n";
    }
    case kPrefsBoolean:
        return m_data[0] == 1 ? "<true/>\r\n" : "<false/>\r\n";
    case kPrefsString:
    {
        std::string text;
        Get(text);
        return "<string>" + BRPrefsEscapedText(text) + "</string>\r\n";
    }
    default:
        return "<blob>" + BRBase64Encode(m_data.data(), m_data.size()) + "</blob>\r\n";
    }
}

bool BRPrefsObject::Write(std::FILE* stream) const
{
    if (!stream || !HoldsValue())
        return false;
    if (m_type == kPrefsBlob)
        return WriteBlob(stream);
    std::string const element = Element();
    return std::fwrite(element.data(), 1, element.size(), stream) == element.size();
}

bool BRPrefsObject::WriteBlob(std::FILE* stream) const
{
    if (!stream || m_type != kPrefsBlob || m_data.empty())
        return false;
    std::string const element = Element();
    return std::fwrite(element.data(), 1, element.size(), stream) == element.size();
}

BRPrefsSetObject::BRPrefsSetObject(std::string const& name, unsigned long id, BRPreferencesDomain domain)
    : m_name(name), m_id(id), m_domain(domain)
{
}

BRPrefsSetObject::BRPrefsSetObject(BRPrefsSetObject const& other)
    : m_name(other.m_name), m_id(other.m_id), m_domain(other.m_domain)
{
}

BRPrefsSetObject& BRPrefsSetObject::operator=(BRPrefsSetObject const& other)
{
    if (this != &other)
    {
        m_name = other.m_name;
        m_id = other.m_id;
        m_domain = other.m_domain;
    }
    return *this;
}

BRPrefsSetObject::~BRPrefsSetObject() = default;

} // namespace Brumm::details
