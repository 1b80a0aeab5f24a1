#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

#include <string>
#include <vector>

namespace Brumm
{

class BRFile;
class BRFileFilterItem;

namespace details
{
class BRFileManagerImp;
}

// Whatever the platform's save dialog hands back beyond the file; passed through untouched.
class BRFileExtendedInfo
{
public:
    virtual ~BRFileExtendedInfo();
};

// The file system's services: dialogs, creation, temporary files, copying, exchanging, deleting,
// special folders and the path separator. Operations answering long give 0 or a negative status.
class BRFileManager : public BRObject, public BRSingleton<BRFileManager>
{
public:
    enum SpecialFolder : unsigned long
    {
        kApplicationSupportFolder = 0,
        kTemporaryItemsFolder = 1
    };
    enum UserDomain : unsigned long
    {
        kUserDomain = 1,
        kLocalDomain = 2
    };

    BRFileManager();
    BRFileManager(BRFileManager const&) = delete;
    BRFileManager& operator=(BRFileManager const&) = delete;
    ~BRFileManager() override;

    // 1 with cancelled 1 when the user cancelled, 1 with cancelled 0 and the file set, 0 when the
    // dialog failed.
    bool GetFileForOpening(std::string const& title, std::vector<BRFileFilterItem>& filters, BRFile& result,
                           unsigned char& cancelled);
    // Suggests the name part of suggestedPath (or "untitled") with the extension.
    bool GetFileForSaving(std::string const& title, std::string const& suggestedPath,
                          std::string const& extension, std::vector<BRFileFilterItem>& filters,
                          BRFile& result, unsigned char& cancelled, BRFileExtendedInfo* info);
    bool ChooseFolder(std::string const& title, BRFile& result, unsigned char& cancelled);
    // -99997 for a path ending with the separator.
    long CreateFileFromPath(std::string const& path, BRFile& result, unsigned char create);
    long CreateFolderFromPath(std::string const& path, BRFile& result, unsigned char create);
    long CreateFileWithParent(BRFile& parent, std::string name, BRFile& result, unsigned char create);
    long CreateFolderWithParent(BRFile& parent, std::string name, BRFile& result, unsigned char create);
    // An empty name gets one no other program can guess.
    bool CreateTempFile(std::string const& name, std::string extension, BRFile& result);
    long CopyFileToFolder(BRFile& file, BRFile& folder, std::string const& newName, unsigned char overwrite);
    // -99999 at once when either is missing.
    long ExchangeFiles(BRFile& first, BRFile& second);
    long DeleteAFile(BRFile& file);
    long DeleteAFolder(BRFile& folder);
    // Empty without a platform.
    void GetPathSeparator(std::string& separator);
    // False for an empty path.
    bool CheckPathForTerminatingSeparator(std::string const& path);
    long GetApplicationFolder(BRFile& folder);
    long GetSpecialFolder(SpecialFolder kind, UserDomain domain, unsigned char create, BRFile& folder);
    // 0 save, 1 review, 2 discard, 3 cancel.
    long AskReviewChanges();
    long AskSaveChanges(std::string const& documentName);
    bool RevealFile(BRFile& file);

    details::BRFileManagerImp* GetImplementation() const { return imp; }

private:
    details::BRFileManagerImp* imp;
};

} // namespace Brumm
