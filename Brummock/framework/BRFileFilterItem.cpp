/*
 * Describes one file type for the dialogs and answers questions about its extension list; the "all
 * files" entry is an ordinary item holding the two generic constants.
 */
#include "Brummock/framework/BRFileFilterItem.h"

#include <algorithm>
#include <utility>

namespace Brumm
{

std::string const BRFileFilterItem::kGenericName = "All Files";
std::string const BRFileFilterItem::kGenericPattern = "*";

BRFileFilterItem::BRFileFilterItem(std::string d, std::vector<std::string> e, unsigned long t)
    : description(std::move(d)), extensions(std::move(e)), type(t)
{
}

BRFileFilterItem::~BRFileFilterItem() = default;

// The index counts from 0: with "txt" and "rtf", index 1 gives "rtf" and index 2 gives false.
bool BRFileFilterItem::GetExtension(unsigned long index, std::string& out) const
{
    out.clear();
    if (index >= extensions.size())
        return false;
    out = extensions[index];
    return true;
}

bool BRFileFilterItem::IsThisYou(std::string const& extension) const
{
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

void BRFileFilterItem::MakeGeneric(unsigned long t)
{
    type = t;
    description = kGenericName;
    extensions = {kGenericPattern};
}

// Looks at the description and the first extension only, so type and extensions added later do not
// matter.
bool BRFileFilterItem::AreYouGeneric() const
{
    return description == kGenericName && !extensions.empty() && extensions.front() == kGenericPattern;
}

} // namespace Brumm
