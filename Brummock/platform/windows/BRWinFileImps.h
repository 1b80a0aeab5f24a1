#pragma once

#include "Brummock/framework/details/BRFileImps.h"

#include <string>
#include <vector>

namespace Brumm
{
namespace details
{

// A file or folder named by its full platform path (written with slashes, read with either separator;
// the system code page).
class BRWinFileImp : public BRFileImp
{
public:
    explicit BRWinFileImp(BRFile* file) : BRFileImp(file) {}

    using BRFileImp::operator=;
    BRFileImp& operator=(BRFileImp const& other) override;
    bool DoYouExist() override;
    bool AreYouAFolder() override;
    bool DoYouMatch(BRFile& other) override;
    bool GetFileName(std::string& name) override;
    bool GetDisplayName(std::string& name) override;
    bool GetFilePath(std::string& path) override;
    bool GetFullPath(std::string& path) override;
    long GetParentFolder(BRFile& parent) override;
    bool GetPersistentRepresentation(void*& data, unsigned long& length) override;
    bool SetupFromPersistentRepresentation(void* data, unsigned long length) override;
    virtual BRWinFileImp& operator=(BRWinFileImp const& other);

    // Null when the file has another kind of implementation.
    static BRWinFileImp* Of(BRFile& file);

    std::string m_path;
};

class BRWinPersistentFileImp : public BRPersistentFileImp
{
public:
    explicit BRWinPersistentFileImp(BRPersistentFile* file) : BRPersistentFileImp(file) {}

    BRPersistentFileImp& operator=(BRPersistentFileImp const& other) override;
    bool DoYouExist() override;
    bool CreateFromFile(BRFile& file) override;
    bool CreateFileFrom(BRFile& file) override;
    bool GetPersistentRepresentation(void*& data, unsigned long& length) override;
    bool SetupFromPersistentRepresentation(void* data, unsigned long length) override;

    std::string m_path;
};

class BRWinFolderScannerImp : public BRFolderScannerImp
{
public:
    explicit BRWinFolderScannerImp(BRFolderScanner* scanner) : BRFolderScannerImp(scanner) {}

    // Entries in the order the system lists them; with the descend flag a folder comes after what it holds.
    long ScanFolder(BRFolderScannerFlags flags, BRFile& folder,
                    std::function<unsigned char(BRFile*)> visitor) override;

private:
    bool Walk(std::string const& path, int depth);

    BRFolderScannerFlags m_flags = 0;
    std::function<unsigned char(BRFile*)> m_visitor;
};

class BRWinFileManagerImp : public BRFileManagerImp
{
public:
    explicit BRWinFileManagerImp(BRFileManager* manager) : BRFileManagerImp(manager) {}

    bool GetFileForOpening(std::string const& prompt, std::vector<BRFileFilterItem>& filters, BRFile& file,
                           unsigned char& cancelled) override;
    bool GetFileForSaving(std::string const& prompt, std::string const& suggestedName,
                          std::string const& defaultExtension, std::vector<BRFileFilterItem>& filters,
                          BRFile& file, unsigned char& cancelled, BRFileExtendedInfo* info) override;
    bool ChooseFolder(std::string const& prompt, BRFile& folder, unsigned char& cancelled) override;
    long CreateFileFromPath(std::string const& path, BRFile& file, unsigned char create) override;
    long CreateFileWithParent(BRFile& folder, std::string name, BRFile& file, unsigned char create) override;
    long CreateFolderFromPath(std::string const& path, BRFile& folder, unsigned char create) override;
    long CreateFolderWithParent(BRFile& parent, std::string name, BRFile& folder,
                                unsigned char create) override;
    bool CreateTempFile(std::string const& name, std::string const& extension, BRFile& file) override;
    long CopyFileToFolder(BRFile& file, BRFile& folder, std::string const& newName,
                          unsigned char replace) override;
    // Either both files end with the other's contents, or both keep their own.
    long ExchangeFiles(BRFile& first, BRFile& second) override;
    long DeleteFile(BRFile& file) override;
    long DeleteFolder(BRFile& folder) override;
    void GetPathSeparator(std::string& separator) override;
    long GetApplicationFolder(BRFile& folder) override;
    long GetSpecialFolder(BRFileManager::SpecialFolder kind, BRFileManager::UserDomain domain,
                          unsigned char create, BRFile& folder) override;
    long AskReviewChanges() override;
    long AskSaveChanges(std::string const& documentName) override;
    bool RevealFile(BRFile& file) override;

    // The dialogs' filter text: zero-separated display texts and patterns, ended by an empty item.
    static std::string FilterText(std::vector<BRFileFilterItem> const& filters);
};

// True for a drive root ("C:\") or the root of a drive-less file system ("\").
bool BRWinIsDriveRoot(std::string const& path);

} // namespace details
} // namespace Brumm
