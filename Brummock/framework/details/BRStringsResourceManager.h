#pragma once

#include <map>
#include <string>

namespace Brumm::details
{

// Keys to texts of one strings file. The first text of a key stays.
class BRStringsTable
{
public:
    void AddString(std::string const& key, std::string const& value);
    // False, and the text unchanged, for a missing key.
    bool CopyString(std::string const& key, std::string& text) const;
    std::size_t Size() const { return strings.size(); }

private:
    std::map<std::string, std::string> strings;
};

// Loads strings files ("<group>.brr/.../<name>.brs") on first look-up and keeps their tables.
// GUI thread only.
class BRStringsResourceManager
{
public:
    static std::string const stringsFileExtension;

    bool CopyString(std::string const& group, std::string const& name, std::string const& key,
                    std::string& text);
    bool LoadStringsFile(std::string const& group, std::string const& name);
    bool IsFileLoaded(std::string const& group, std::string const& name) const;
    bool CopyStringFromTable(std::string const& group, std::string const& name, std::string const& key,
                             std::string& text) const;
    // The next look-up reads the file again.
    void DisposeOfStrings(std::string const& group, std::string const& name);
    void RemoveTable(std::string const& tableKey);
    // Group and name run together: "ab" + "c" and "a" + "bc" share a table.
    static void MakeKeyName(std::string const& group, std::string const& name, std::string& key);
    void Dump() const;

    // Reads the entries of a strings file's text into the table.
    static void ParseStrings(std::string const& text, BRStringsTable& table);

private:
    std::map<std::string, BRStringsTable> tables;
};

} // namespace Brumm::details
