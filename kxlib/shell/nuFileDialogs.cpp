/*
 * Wraps the framework's file filter item in a copyable value and runs the open and save dialogs
 * with lists of such values. Both dialog functions give up at once while dialogs are off;
 * otherwise they copy the filters into a framework list, let the file manager fill in a file and
 * return its full path through nuLocalPath. A cancelled dialog, a failed one and a file without a
 * path end in the same empty text, so a caller cannot tell them apart. Saving also adapts the
 * suggested name beforehand and matches the chosen extension to a filter afterwards.
 */
#include "kxlib/shell/nuFileDialogs.h"

#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileManager.h"
#include "kxlib/shell/nuAppFolders.h"
#include "kxlib/shell/nuStartup.h"

#include <string>

nuFileFilterItem::nuFileFilterItem() : imp(std::make_unique<Brumm::BRFileFilterItem>()) {}

// Copies the framework item, not the pointer. Every constructor allocates an item and no move is
// declared, so moving falls back to this copy and imp is never null; the methods rely on that and
// do not test it.
nuFileFilterItem::nuFileFilterItem(nuFileFilterItem const& other)
    : imp(std::make_unique<Brumm::BRFileFilterItem>(*other.imp))
{
}

nuFileFilterItem::nuFileFilterItem(Brumm::BRFileFilterItem const& other)
    : imp(std::make_unique<Brumm::BRFileFilterItem>(other))
{
}

nuFileFilterItem::~nuFileFilterItem() = default;

nuFileFilterItem& nuFileFilterItem::operator=(nuFileFilterItem const& other)
{
    // Dereferencing picks the overload for framework items, which holds the self-assignment test
    // for both.
    return *this = *other.imp;
}

nuFileFilterItem& nuFileFilterItem::operator=(Brumm::BRFileFilterItem const& other)
{
    if (&other != imp.get())
        *imp = other;
    return *this;
}

void nuFileFilterItem::AddExtension(vxString const& extension)
{
    imp->AddExtension(extension.chars);
}

void nuFileFilterItem::ClearExtensions()
{
    imp->extensions.clear();
}

void nuFileFilterItem::SetDescription(vxString const& description)
{
    imp->description = description.chars;
}

vxString nuFileFilterItem::GetDescription() const
{
    return imp->description.c_str();
}

long nuFileFilterItem::GetNumExtensions() const
{
    return static_cast<long>(imp->extensions.size());
}

long nuFileFilterItem::GetExtension(long index, vxString& extension) const
{
    std::string text;
    // The sign is tested before the cast, since -1 would become a huge unsigned index.
    bool const found = index >= 0 && imp->GetExtension(static_cast<unsigned long>(index), text);
    extension = found ? text.c_str() : "";
    return found ? 1 : 0;
}

bool nuFileFilterItem::IsThisYou(vxString extension) const
{
    return imp->IsThisYou(extension.chars);
}

void nuFileFilterItem::MakeGeneric(long id)
{
    imp->MakeGeneric(static_cast<unsigned long>(id));
}

bool nuFileFilterItem::AreYouGeneric() const
{
    return imp->AreYouGeneric();
}

long nuFileFilterItem::GetID() const
{
    return static_cast<long>(imp->type);
}

void nuFileFilterItem::SetID(long id)
{
    imp->type = static_cast<unsigned long>(id);
}

// Appends copies and does not clear out first, so both dialogs pass a fresh list.
void nuFileFilterItem::CreateImplementationArray(std::vector<nuFileFilterItem>& items,
                                                 std::vector<Brumm::BRFileFilterItem>& out)
{
    for (auto& item : items)
        out.push_back(*item.imp);
}

vxString nuGetOpenFilename(Brumm::BRWindow*, vxString const&, std::vector<nuFileFilterItem>& filters)
{
    if (gDialogsAllowed == 0)
        return "";
    std::vector<Brumm::BRFileFilterItem> list;
    nuFileFilterItem::CreateImplementationArray(filters, list);
    Brumm::BRFile file;
    unsigned char cancelled = 0;
    std::string path;
    if (!Brumm::BRSingleton<Brumm::BRFileManager>::GetInstance()->GetFileForOpening("", list, file,
                                                                                    cancelled) ||
        cancelled || !file.GetFullPath(path))
        return "";
    return nuLocalPath(path.c_str());
}

vxString nuGetSaveFilename(Brumm::BRWindow*, vxString const& defaultName,
                           std::vector<nuFileFilterItem>& filters, nuFileFilterItem& chosen)
{
    if (gDialogsAllowed == 0)
        return "";
    std::vector<Brumm::BRFileFilterItem> list;
    nuFileFilterItem::CreateImplementationArray(filters, list);
    Brumm::BRFileManager* files = Brumm::BRSingleton<Brumm::BRFileManager>::GetInstance();
    std::string separator;
    files->GetPathSeparator(separator);
    std::string name = defaultName.chars;
    // Turns slashes of both kinds into the platform's separator: with "/" the name "a\b" becomes
    // "a/b". Searching on behind the inserted text matters, because replacing "/" by "/" would
    // otherwise find the same character forever. An empty separator would join the parts into
    // "ab", so the name is then left as it is.
    if (!separator.empty())
        for (char const foreign : {'/', '\\'})
            for (std::size_t at = name.find(foreign); at != std::string::npos;
                 at = name.find(foreign, at + separator.size()))
                name.replace(at, 1, separator);
    Brumm::BRFile file;
    unsigned char cancelled = 0;
    std::string path;
    if (!files->GetFileForSaving("", name, "", list, file, cancelled, nullptr) || cancelled ||
        !file.GetFullPath(path))
        return "";
    std::size_t const dot = path.rfind('.');
    std::size_t const slash = path.find_last_of("/\\");
    // A dot counts only in the last path component and with text behind it: "/a.b/scene" has its
    // dot at 2 and its last slash at 4, so chosen stays untouched, as it does for "scene.".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < path.size())
    {
        vxString const extension = path.substr(dot + 1).c_str();
        for (auto& item : filters)
            if (item.IsThisYou(extension))
            {
                chosen = item;
                break;
            }
    }
    return nuLocalPath(path.c_str());
}
