#include "Brummock/framework/details/BRStringsResourceManager.h"

#include "Brummock/framework/BRResourceManager.h"
#include "Brummock/framework/BRUtilities.h"

#include <cstdio>

namespace Brumm::details
{

std::string const BRStringsResourceManager::stringsFileExtension = "brs";

void BRStringsTable::AddString(std::string const& key, std::string const& value)
{
    strings.emplace(key, value);
}

bool BRStringsTable::CopyString(std::string const& key, std::string& text) const
{
    auto const found = strings.find(key);
    if (found == strings.end())
        return false;
    text = found->second;
    return true;
}

namespace
{

// Reads a quoted text that starts after its opening quote. Answers the position after the closing
// quote, or npos when the entry ended first (the text then runs to the end).
std::size_t ReadQuoted(std::string const& entry, std::size_t pos, std::string& out)
{
    out.clear();
    while (pos < entry.size())
    {
        char const c = entry[pos++];
        if (c == '"')
            return pos;
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (pos == entry.size())
            break;
        char const e = entry[pos++];
        out += e == 't' ? '\t' : e == 'r' ? '\r' : e == 'n' ? '\n' : e;
    }
    return std::string::npos;
}

void ParseEntry(std::string const& entry, BRStringsTable& table)
{
    std::size_t const keyStart = entry.find('"');
    if (keyStart == std::string::npos)
        return;
    std::string key;
    std::size_t const afterKey = ReadQuoted(entry, keyStart + 1, key);
    if (afterKey == std::string::npos)
        return;
    std::size_t const valueStart = entry.find('"', afterKey);
    if (valueStart == std::string::npos)
        return;
    std::string value;
    ReadQuoted(entry, valueStart + 1, value);
    table.AddString(key, value);
}

} // namespace

void BRStringsResourceManager::ParseStrings(std::string const& text, BRStringsTable& table)
{
    std::string entry;
    for (char c : text)
    {
        if (c != ';')
        {
            entry += c;
            continue;
        }
        ParseEntry(entry, table);
        entry.clear();
    }
}

bool BRStringsResourceManager::CopyString(std::string const& group, std::string const& name,
                                          std::string const& key, std::string& text)
{
    if (!IsFileLoaded(group, name) && !LoadStringsFile(group, name))
        return false;
    return CopyStringFromTable(group, name, key, text);
}

bool BRStringsResourceManager::LoadStringsFile(std::string const& group, std::string const& name)
{
    std::string path;
    if (!BRResourceManager::Instance()->GetResourcePath(group, name, stringsFileExtension, path))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return false;
    std::string text;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    std::fclose(file);

    BRStringsTable table;
    ParseStrings(text, table);
    std::string tableKey;
    MakeKeyName(group, name, tableKey);
    tables.emplace(tableKey, std::move(table));
    return true;
}

bool BRStringsResourceManager::IsFileLoaded(std::string const& group, std::string const& name) const
{
    std::string key;
    MakeKeyName(group, name, key);
    return tables.count(key) != 0;
}

bool BRStringsResourceManager::CopyStringFromTable(std::string const& group, std::string const& name,
                                                   std::string const& key, std::string& text) const
{
    std::string tableKey;
    MakeKeyName(group, name, tableKey);
    auto const found = tables.find(tableKey);
    return found != tables.end() && found->second.CopyString(key, text);
}

void BRStringsResourceManager::DisposeOfStrings(std::string const& group, std::string const& name)
{
    std::string key;
    MakeKeyName(group, name, key);
    RemoveTable(key);
}

void BRStringsResourceManager::RemoveTable(std::string const& tableKey)
{
    tables.erase(tableKey);
}

void BRStringsResourceManager::MakeKeyName(std::string const& group, std::string const& name,
                                           std::string& key)
{
    key = group + name;
}

void BRStringsResourceManager::Dump() const
{
    BRLogMessage("### Dumping Strings Resource Manager...");
    if (tables.empty())
    {
        BRLogMessage("No string tables.");
        return;
    }
    BRLogMessage("Dumping " + std::to_string(tables.size()) + " string tables...");
    for (auto const& [key, table] : tables)
        BRLogMessage("Table key = " + key);
}

} // namespace Brumm::details
