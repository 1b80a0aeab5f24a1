#include "Brummock/platform/windows/BRWinPrefsManagerImp.h"

#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRBase64.h"
#include "Brummock/framework/details/BRPrefsObject.h"

#include <windows.h>

#include <rpc.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <vector>

namespace Brumm::details
{

namespace
{

// A preferences file is small; anything larger is not one of ours and is not read.
constexpr DWORD kMaxFileSize = 64u << 20;

enum ParseState
{
    kBetween = 1,
    kInKey = 3,
    kInValue = 4
};

// The reader's state reaches the callbacks as expat's user data, so two reads never share one.
struct Reading
{
    BRWinPrefsManagerImp* manager = nullptr;
    int state = kBetween;
    bool keyTooLong = false;
    // Pieces of one element's text: expat splits text at entities and buffer ends.
    std::string text;
};

bool AppDataFolder(std::string& out)
{
    char buffer[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_APPDATA, TRUE))
        return false;
    buffer[MAX_PATH - 1] = '\0';
    out = buffer;
    return !out.empty();
}

bool CreateEmptyFile(std::string const& path)
{
    HANDLE const file = CreateFileA(path.c_str(), 0x1F01FF, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool FolderMade(std::string const& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool KeyFits(std::string const& key)
{
    if (key.size() <= BRWinPrefsManagerImp::kMaxKeyLength)
        return true;
    BRPrintMessage("Preference key refused: longer than 259 bytes: " + key.substr(0, 40) + "...");
    return false;
}

void XMLCALL StartElement(void* data, XML_Char const* name, XML_Char const**)
{
    auto& reading = *static_cast<Reading*>(data);
    BRWinPrefsManagerImp& manager = *reading.manager;
    reading.text.clear();
    struct Kind
    {
        char const* name;
        std::uint32_t type;
    };
    static Kind const kinds[] = {{"integer", kPrefsInteger}, {"float", kPrefsFloat},
                                 {"true", kPrefsBoolean},    {"false", kPrefsBoolean},
                                 {"string", kPrefsString},   {"blob", kPrefsBlob}};
    if (std::strcmp(name, "key") == 0)
    {
        reading.state = kInKey;
        return;
    }
    for (Kind const& kind : kinds)
    {
        if (std::strcmp(name, kind.name) == 0)
        {
            manager.m_readingType = kind.type;
            reading.state = kInValue;
            if (kind.type == kPrefsBoolean)
            {
                char const value = name[0] == 't' ? 1 : 0;
                manager.StoreReadValue(&value, 1);
            }
            return;
        }
    }
}

void XMLCALL EndElement(void* data, XML_Char const* name)
{
    auto& reading = *static_cast<Reading*>(data);
    BRWinPrefsManagerImp& manager = *reading.manager;
    bool const isValue = std::strcmp(name, "integer") == 0 || std::strcmp(name, "float") == 0 ||
                         std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0 ||
                         std::strcmp(name, "string") == 0 || std::strcmp(name, "blob") == 0;
    if (reading.state == kInKey && std::strcmp(name, "key") == 0)
    {
        // An over-long key is skipped with its value.
        reading.keyTooLong = reading.text.size() > BRWinPrefsManagerImp::kMaxKeyLength;
        manager.m_readingKey = reading.keyTooLong ? std::string() : reading.text;
    }
    else if (reading.state == kInValue && isValue && manager.m_readingType != kPrefsBoolean &&
             !reading.text.empty())
    {
        manager.StoreReadValue(reading.text.data(), reading.text.size());
    }
    if (isValue)
    {
        manager.m_readingKey.clear();
        manager.m_readingType = kPrefsNone;
    }
    reading.text.clear();
    reading.state = kBetween;
}

void XMLCALL CharacterData(void* data, XML_Char const* text, int length)
{
    auto& reading = *static_cast<Reading*>(data);
    if (reading.state == kInKey || reading.state == kInValue)
        reading.text.append(text, static_cast<std::size_t>(length));
}

bool WriteWhole(HANDLE file, std::string const& text)
{
    DWORD written = 0;
    return WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size() &&
           FlushFileBuffers(file);
}

} // namespace

unsigned long BRWinPrefsManagerImp::SelectPreferencesSet(std::string const& first, std::string const& second,
                                                         BRPreferencesDomain domain)
{
    std::string const key = first + "/" + second;
    if (setIDs.count(key))
        return setIDs[key];
    unsigned long const id = SelectSet(key, domain);
    std::string path;
    if (FilePath(id, path))
    {
        m_readingSet = id;
        ReadPrefsFile(path);
        m_readingSet = 0;
        m_readingKey.clear();
        m_readingType = kPrefsNone;
    }
    return id;
}

bool BRWinPrefsManagerImp::FilePath(unsigned long id, std::string& path)
{
    BRPrefsSetObject* set = FindSet(id);
    std::string folder;
    if (!set || !AppDataFolder(folder))
        return false;
    path = folder + "/" + set->m_name + "/preferences.xml";
    return true;
}

bool BRWinPrefsManagerImp::ReadPrefsFile(std::string const& path)
{
    HANDLE const file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> buffer;
    char chunk[65536];
    DWORD got = 0;
    bool ok = true;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
    {
        if (buffer.size() + got > kMaxFileSize)
        {
            ok = false;
            break;
        }
        buffer.insert(buffer.end(), chunk, chunk + got);
    }
    CloseHandle(file);
    if (!ok)
        return false;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return false;
    Reading reading;
    reading.manager = this;
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(parser, StartElement, EndElement);
    XML_SetCharacterDataHandler(parser, CharacterData);
    bool const parsed = XML_Parse(parser, buffer.data(), int(buffer.size()), 1) == XML_STATUS_OK;
    if (!parsed)
        XML_GetErrorCode(parser);
    XML_ParserFree(parser);
    return parsed;
}

void BRWinPrefsManagerImp::StoreReadValue(char const* text, std::size_t length)
{
    if (!m_readingSet || m_readingKey.empty() || m_readingType == kPrefsNone)
        return;
    std::string const value(text, length);
    switch (m_readingType)
    {
    case kPrefsInteger:
        SetIntegerValue(m_readingSet, m_readingKey, std::strtoll(value.c_str(), nullptr, 10));
        break;
    case kPrefsFloat:
        SetFloatValue(m_readingSet, m_readingKey, std::atof(value.c_str()));
        break;
    case kPrefsBoolean:
        SetBoolValue(m_readingSet, m_readingKey, value[0] == 1 ? 1 : 0);
        break;
    case kPrefsString:
        SetString(m_readingSet, m_readingKey, value);
        break;
    case kPrefsBlob:
    {
        std::vector<unsigned char> bytes;
        if (BRBase64Decode(value, bytes) && !bytes.empty())
            SetBlob(m_readingSet, m_readingKey, bytes.data(), static_cast<unsigned long>(bytes.size()));
        break;
    }
    default:
        break;
    }
}

std::string BRWinPrefsManagerImp::FileText(unsigned long id)
{
    BRPrefsSetObject* set = FindSet(id);
    if (!set)
        return std::string();
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<preferences>\r\n";
    for (auto const& [key, value] : set->m_prefs)
    {
        text += "<key>" + BRPrefsEscapedText(key) + "</key>\r\n";
        text += value.Element();
    }
    return text + "</preferences>";
}

bool BRWinPrefsManagerImp::CreateFileWithDirectories(std::string const& first, std::string const& second,
                                                     BRPreferencesDomain domain)
{
    if (domain != 1)
    {
        BRPrintMessage("CreateFileWithDirectories() : Bad user domain");
        return false;
    }
    std::string folder;
    if (!AppDataFolder(folder))
        return false;
    folder += "/" + first + "/";
    if (!FolderMade(folder))
        return false;
    folder += second + "/";
    if (!FolderMade(folder))
        return false;
    BRPrintMessage("CreateFileWithDirectories() final path = " + folder + "preferences.xml");
    return CreateEmptyFile(folder + "preferences.xml");
}

bool BRWinPrefsManagerImp::SetupPrefsFile(BRPrefsSetObject const& set, std::string& path)
{
    if (!FilePath(set.m_id, path))
        return false;
    if (CreateEmptyFile(path))
        return true;
    std::string::size_type const slash = set.m_name.find('/');
    std::string const first = set.m_name.substr(0, slash);
    std::string second = slash == std::string::npos ? std::string() : set.m_name.substr(slash + 1);
    second.erase(std::remove(second.begin(), second.end(), '/'), second.end());
    return CreateFileWithDirectories(first, second, set.m_domain);
}

bool BRWinPrefsManagerImp::Synchronise(unsigned long id)
{
    BRPrefsSetObject* set = FindSet(id);
    std::string path;
    if (!set || !SetupPrefsFile(*set, path))
    {
        BRPrintMessage("SetupPrefsFile() failed");
        return false;
    }
    UUID unique;
    RPC_CSTR uniqueText = nullptr;
    std::string temporary = path + ".new";
    if (UuidCreate(&unique) == RPC_S_OK && UuidToStringA(&unique, &uniqueText) == RPC_S_OK)
    {
        temporary += '-';
        temporary.append(reinterpret_cast<char const*>(uniqueText));
        RpcStringFreeA(&uniqueText);
    }
    HANDLE const file =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        BRPrintMessage("Unable to open file with C, file path = " + temporary);
        return false;
    }
    bool const written = WriteWhole(file, FileText(id));
    bool const closed = CloseHandle(file) != 0;
    if (!written || !closed ||
        !ReplaceFileA(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr))
    {
        DeleteFileA(temporary.c_str());
        BRPrintMessage("Unable to write the preferences file, kept as it was: " + path);
        return false;
    }
    return true;
}

BRPrefsObject* BRWinPrefsManagerImp::Find(unsigned long id, std::string const& key)
{
    BRPrefsSetObject* set = FindSet(id);
    if (!set)
        return nullptr;
    auto const found = set->m_prefs.find(key);
    return found == set->m_prefs.end() ? nullptr : &found->second;
}

template <class T> bool BRWinPrefsManagerImp::Store(unsigned long id, std::string const& key, T const& value)
{
    BRPrefsSetObject* set = FindSet(id);
    BRPrefsObject object;
    if (!object.Set(value) || !set || !KeyFits(key))
        return false;
    set->m_prefs[key] = object;
    return true;
}

template <class T> bool BRWinPrefsManagerImp::Fetch(unsigned long id, std::string const& key, T& value)
{
    BRPrefsObject* object = Find(id, key);
    return object && object->Get(value);
}

bool BRWinPrefsManagerImp::SetIntegerValue(unsigned long set, std::string const& key, long long value)
{
    return Store(set, key, value);
}

bool BRWinPrefsManagerImp::GetIntegerValue(unsigned long set, std::string const& key, long long& value)
{
    return Fetch(set, key, value);
}

bool BRWinPrefsManagerImp::SetFloatValue(unsigned long set, std::string const& key, double value)
{
    return Store(set, key, value);
}

bool BRWinPrefsManagerImp::GetFloatValue(unsigned long set, std::string const& key, double& value)
{
    return Fetch(set, key, value);
}

bool BRWinPrefsManagerImp::SetBoolValue(unsigned long set, std::string const& key, unsigned char value)
{
    return Store(set, key, value);
}

bool BRWinPrefsManagerImp::GetBoolValue(unsigned long set, std::string const& key, unsigned char& value)
{
    return Fetch(set, key, value);
}

bool BRWinPrefsManagerImp::SetString(unsigned long set, std::string const& key, std::string const& value)
{
    return Store(set, key, value);
}

bool BRWinPrefsManagerImp::GetString(unsigned long set, std::string const& key, std::string& value)
{
    return Fetch(set, key, value);
}

bool BRWinPrefsManagerImp::SetBlob(unsigned long id, std::string const& key, void const* data,
                                   unsigned long length)
{
    BRPrefsSetObject* set = FindSet(id);
    BRPrefsObject object;
    if (!object.Set(data, length) || !set || !KeyFits(key))
        return false;
    set->m_prefs[key] = object;
    return true;
}

bool BRWinPrefsManagerImp::GetBlobDataSize(unsigned long set, std::string const& key, unsigned long& size)
{
    size = 0;
    BRPrefsObject* object = Find(set, key);
    if (!object)
        return false;
    size = object->GetDataSize();
    return true;
}

bool BRWinPrefsManagerImp::GetBlob(unsigned long set, std::string const& key, void* destination)
{
    BRPrefsObject* object = Find(set, key);
    return object && object->Get(destination);
}

bool BRWinPrefsManagerImp::RemovePreference(unsigned long id, std::string const& key)
{
    BRPrefsSetObject* set = FindSet(id);
    if (!set)
        return false;
    set->m_prefs.erase(key);
    return true;
}

bool BRWinPrefsManagerImp::RemoveAllPreferencesWithPrefix(unsigned long id, std::string const& prefix)
{
    BRPrefsSetObject* set = FindSet(id);
    if (!set)
        return false;
    std::vector<std::string> keys;
    for (auto const& entry : set->m_prefs)
    {
        if (entry.first.compare(0, prefix.size(), prefix) == 0)
            keys.push_back(entry.first);
    }
    for (std::string const& key : keys)
        RemovePreference(id, key);
    return true;
}

} // namespace Brumm::details
