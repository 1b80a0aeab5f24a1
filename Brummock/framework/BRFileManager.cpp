/*
 * Offers file dialogs, creation, copying, deletion and folder lookup by forwarding to one platform
 * implementation, which the manager owns. The methods here settle what needs no platform: they
 * check arguments, test that files exist and compose the suggested save name. Without an
 * implementation, bool methods answer false, status methods mostly kBRStatusNoImplementation, and
 * the save questions answer cancel.
 */
#include "Brummock/framework/BRFileManager.h"

#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileFilterItem.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRFileImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRFileExtendedInfo::~BRFileExtendedInfo() = default;

// The member has no default initializer, so it is set to null here; it keeps that value when there
// is no factory, and the other methods test for it.
BRFileManager::BRFileManager() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateFileManagerImp(this);
}

BRFileManager::~BRFileManager()
{
    delete imp;
    imp = nullptr;
}

bool BRFileManager::GetFileForOpening(std::string const& title, std::vector<BRFileFilterItem>& filters,
                                      BRFile& result, unsigned char& cancelled)
{
    // Without an implementation cancelled is left as the caller had it, so it means something only
    // after a true result.
    return imp && imp->GetFileForOpening(title, filters, result, cancelled);
}

bool BRFileManager::GetFileForSaving(std::string const& title, std::string const& suggestedPath,
                                     std::string const& extension, std::vector<BRFileFilterItem>& filters,
                                     BRFile& result, unsigned char& cancelled, BRFileExtendedInfo* info)
{
    if (!imp)
        return false;
    std::string name;
    BRExtractFileName(suggestedPath, name);
    // The placeholder is used only when there is an extension to go with it; with neither name nor
    // extension the dialog receives an empty name.
    if (name.empty() && !extension.empty())
        name = "untitled";
    // The extension is expected without its dot: "report" and "txt" become "report.txt", and an
    // empty name with "txt" becomes "untitled.txt".
    if (!name.empty() && !extension.empty())
        name += "." + extension;
    return imp->GetFileForSaving(title, name, extension, filters, result, cancelled, info);
}

bool BRFileManager::ChooseFolder(std::string const& title, BRFile& result, unsigned char& cancelled)
{
    return imp && imp->ChooseFolder(title, result, cancelled);
}

long BRFileManager::CreateFileFromPath(std::string const& path, BRFile& result, unsigned char create)
{
    if (!imp)
        return kBRStatusNoImplementation;
    // A trailing separator denotes a folder, so such a path is turned away before the platform
    // could create anything. CreateFolderFromPath() makes no such check.
    if (CheckPathForTerminatingSeparator(path))
        return kBRStatusPathEndsWithSeparator;
    return imp->CreateFileFromPath(path, result, create);
}

long BRFileManager::CreateFolderFromPath(std::string const& path, BRFile& result, unsigned char create)
{
    return imp ? imp->CreateFolderFromPath(path, result, create) : kBRStatusNoImplementation;
}

long BRFileManager::CreateFileWithParent(BRFile& parent, std::string name, BRFile& result,
                                         unsigned char create)
{
    return imp ? imp->CreateFileWithParent(parent, std::move(name), result, create)
               : kBRStatusNoImplementation;
}

long BRFileManager::CreateFolderWithParent(BRFile& parent, std::string name, BRFile& result,
                                           unsigned char create)
{
    return imp ? imp->CreateFolderWithParent(parent, std::move(name), result, create)
               : kBRStatusNoImplementation;
}

bool BRFileManager::CreateTempFile(std::string const& name, std::string extension, BRFile& result)
{
    return imp && imp->CreateTempFile(name, extension, result);
}

long BRFileManager::CopyFileToFolder(BRFile& file, BRFile& folder, std::string const& newName,
                                     unsigned char overwrite)
{
    if (!imp)
        return kBRStatusNoImplementation;
    if (!file.DoYouExist() || !folder.DoYouExist())
        return kBRStatusDoesNotExist;
    return imp->CopyFileToFolder(file, folder, newName, overwrite);
}

long BRFileManager::ExchangeFiles(BRFile& first, BRFile& second)
{
    // Existence is tested before the implementation, so a missing file gives kBRStatusDoesNotExist
    // even without a platform; CopyFileToFolder() tests in the opposite order.
    if (!first.DoYouExist() || !second.DoYouExist())
        return kBRStatusDoesNotExist;
    return imp ? imp->ExchangeFiles(first, second) : kBRStatusNoImplementation;
}

long BRFileManager::DeleteAFile(BRFile& file)
{
    return imp ? imp->DeleteFile(file) : kBRStatusNoImplementation;
}

long BRFileManager::DeleteAFolder(BRFile& folder)
{
    return imp ? imp->DeleteFolder(folder) : kBRStatusNoImplementation;
}

void BRFileManager::GetPathSeparator(std::string& separator)
{
    // Cleared first, so that the caller's old text is not taken for a separator when there is no
    // implementation.
    separator.clear();
    if (imp)
        imp->GetPathSeparator(separator);
}

bool BRFileManager::CheckPathForTerminatingSeparator(std::string const& path)
{
    if (path.empty())
        return false;
    std::string separator;
    GetPathSeparator(separator);
    // Compares one character, the first of the separator: with "/" the path "/a/" ends with it and
    // "/a" does not. The emptiness test has to come first, as front() needs a character.
    return !separator.empty() && path.back() == separator.front();
}

long BRFileManager::GetApplicationFolder(BRFile& folder)
{
    return imp ? imp->GetApplicationFolder(folder) : kBRStatusNoImplementation;
}

long BRFileManager::GetSpecialFolder(SpecialFolder kind, UserDomain domain, unsigned char create,
                                     BRFile& folder)
{
    // An enum parameter can carry a value cast from a number. The kinds are unsigned and start at
    // 0, so an upper bound is enough: kind 2 is refused, as is domain 0 or 3.
    if (kind > kTemporaryItemsFolder || (domain != kUserDomain && domain != kLocalDomain))
        return kBRStatusSystemCallFailed;
    return imp ? imp->GetSpecialFolder(kind, domain, create, folder) : kBRStatusNoImplementation;
}

long BRFileManager::AskReviewChanges()
{
    // Cancel is the fallback because it is the answer that neither saves nor discards the user's
    // changes.
    return imp ? imp->AskReviewChanges() : kBRCancelSaveChanges;
}

long BRFileManager::AskSaveChanges(std::string const& documentName)
{
    return imp ? imp->AskSaveChanges(documentName) : kBRCancelSaveChanges;
}

bool BRFileManager::RevealFile(BRFile& file)
{
    return imp && file.DoYouExist() && imp->RevealFile(file);
}

} // namespace Brumm
