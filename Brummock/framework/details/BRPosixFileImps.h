#pragma once

#include "Brummock/framework/details/BRFileImps.h"

#include <string>

namespace Brumm
{
namespace details
{

// A file or folder of a POSIX file system, named by its full path. Platform layers on such systems
// use these as they are or derive their own.
class BRPosixFileImp : public BRFileImp
{
public:
    explicit BRPosixFileImp(BRFile* file) : BRFileImp(file) {}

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

    void SetPath(std::string path);
    std::string const& GetPath() const { return path; }
    // Null when the file has another kind of implementation.
    static BRPosixFileImp* Of(BRFile& file);

private:
    std::string path;
};

class BRPosixPersistentFileImp : public BRPersistentFileImp
{
public:
    explicit BRPosixPersistentFileImp(BRPersistentFile* file) : BRPersistentFileImp(file) {}

    BRPersistentFileImp& operator=(BRPersistentFileImp const& other) override;
    bool DoYouExist() override;
    bool CreateFromFile(BRFile& file) override;
    bool CreateFileFrom(BRFile& file) override;
    bool GetPersistentRepresentation(void*& data, unsigned long& length) override;
    bool SetupFromPersistentRepresentation(void* data, unsigned long length) override;

private:
    std::string path;
};

class BRPosixFolderScannerImp : public BRFolderScannerImp
{
public:
    explicit BRPosixFolderScannerImp(BRFolderScanner* scanner) : BRFolderScannerImp(scanner) {}

    // Items in name order. A folder reached again (through a link, say) is not entered twice, so
    // link cycles end.
    long ScanFolder(BRFolderScannerFlags flags, BRFile& folder,
                    std::function<unsigned char(BRFile*)> visitor) override;
};

// The file system work of the file manager. A headless system has no dialogs: they answer cancelled
// and false, the questions cancel, and nothing is revealed; platform layers override those.
class BRPosixFileManagerImp : public BRFileManagerImp
{
public:
    explicit BRPosixFileManagerImp(BRFileManager* manager) : BRFileManagerImp(manager) {}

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
    // Creates the file, exclusively and readable by its owner only; an unnamed one gets "tempFile-"
    // and 128 random bits. A named file that exists already is refused.
    bool CreateTempFile(std::string const& name, std::string const& extension, BRFile& file) override;
    long CopyFileToFolder(BRFile& file, BRFile& folder, std::string const& newName,
                          unsigned char replace) override;
    // Atomic where the file system can exchange two names.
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

    // Where temporary files go; the system's unless set (tests keep theirs apart).
    std::string temporaryFolder;

protected:
    std::string TemporaryFolder() const;
};

} // namespace details
} // namespace Brumm
