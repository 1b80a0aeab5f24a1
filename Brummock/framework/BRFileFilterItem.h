#pragma once

#include <string>
#include <vector>

namespace Brumm
{

// A file type offered by the file dialogs: a description, its extensions without the dot, a number.
class BRFileFilterItem
{
public:
    static std::string const kGenericName;
    static std::string const kGenericPattern;

    BRFileFilterItem() = default;
    BRFileFilterItem(std::string description, std::vector<std::string> extensions, unsigned long type);
    virtual ~BRFileFilterItem();

    void AddExtension(std::string const& extension) { extensions.push_back(extension); }
    // Case-sensitive.
    bool IsThisYou(std::string const& extension) const;
    // Empties the output first; false for an index outside the list.
    bool GetExtension(unsigned long index, std::string& out) const;
    // "All Files" with the single pattern "*".
    void MakeGeneric(unsigned long type);
    bool AreYouGeneric() const;

    std::string description;
    std::vector<std::string> extensions;
    unsigned long type = 0;
};

} // namespace Brumm
