/*
 * Declares the abstract interfaces through which files, persistent files, folder scans and the
 * file manager reach their platform code. Each implementation is tied to its abstraction through
 * BRImpBinding, by the constructor or, for the two file classes, later through SetAbstraction.
 * Results come back in reference parameters, and the return value tells how the call went.
 */
#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <functional>
#include <string>
#include <vector>

namespace Brumm
{

// Forward declarations are enough for these, since they appear here only behind pointers,
// references and template arguments. BRFileManager needs its full header because its nested types
// are used below.
class BRFile;
class BRFileExtendedInfo;
class BRFileFilterItem;
class BRFolderScanner;
class BRPersistentFile;

namespace details
{

// Operations marked status answer 0 or one of the negative status codes.
class BRFileImp : public BRObject, public BRImpBinding<BRFile>
{
public:
    BRFileImp() = default;
    explicit BRFileImp(BRFile* file) : BRImpBinding(file) {}
    // A copy is unbound until SetAbstraction.
    BRFileImp(BRFileImp const& other) : BRObject(other), BRImpBinding() {}
    ~BRFileImp() override;

    using BRObject::operator=;
    // Declaring an assignment here would hide those of BRObject, which is why the using line
    // stands before it.
    virtual BRFileImp& operator=(BRFileImp const& other);
    // Stores the pointer and returns this object, so calls can be chained.
    virtual BRFileImp& SetAbstraction(BRFile* file);
    // The queries are not const, so callers need a modifiable object, and an implementation may
    // update its own state while it answers.
    virtual bool DoYouExist() = 0;
    virtual bool AreYouAFolder() = 0;
    virtual bool DoYouMatch(BRFile& other) = 0;
    virtual bool GetFileName(std::string& name) = 0;
    virtual bool GetDisplayName(std::string& name) = 0;
    // The containing folder's path.
    virtual bool GetFilePath(std::string& path) = 0;
    virtual bool GetFullPath(std::string& path) = 0;
    // Answers a long where its neighbours answer bool, so the two kinds of result must not be
    // tested alike.
    virtual long GetParentFolder(BRFile& parent) = 0;
    // The data is a new array that belongs to the caller.
    virtual bool GetPersistentRepresentation(void*& data, unsigned long& length) = 0;
    virtual bool SetupFromPersistentRepresentation(void* data, unsigned long length) = 0;
};

// A file reference that survives moves and renames.
class BRPersistentFileImp : public BRImpBinding<BRPersistentFile>
{
public:
    BRPersistentFileImp() = default;
    explicit BRPersistentFileImp(BRPersistentFile* file) : BRImpBinding(file) {}
    // The base is default constructed on purpose: copying it would leave two implementations
    // pointing at one abstraction.
    BRPersistentFileImp(BRPersistentFileImp const&) : BRImpBinding() {}
    virtual ~BRPersistentFileImp();

    // An override must take BRPersistentFileImp const&. A platform class's own copy assignment has
    // another parameter type and does not override this one.
    virtual BRPersistentFileImp& operator=(BRPersistentFileImp const& other);
    virtual bool DoYouExist() = 0;
    virtual bool CreateFromFile(BRFile& file) = 0;
    virtual bool CreateFileFrom(BRFile& file) = 0;
    virtual bool GetPersistentRepresentation(void*& data, unsigned long& length) = 0;
    virtual bool SetupFromPersistentRepresentation(void* data, unsigned long length) = 0;
    virtual BRPersistentFileImp& SetAbstraction(BRPersistentFile* file);
};

class BRFolderScannerImp : public BRImpBinding<BRFolderScanner>
{
public:
    BRFolderScannerImp() = default;
    explicit BRFolderScannerImp(BRFolderScanner* scanner) : BRImpBinding(scanner) {}
    virtual ~BRFolderScannerImp();

    // The visitor answers 1 to go on and 0 to stop the whole scan.
    virtual long ScanFolder(BRFolderScannerFlags flags, BRFile& folder,
                            std::function<unsigned char(BRFile*)> visitor) = 0;
};

// The dialogs report cancellation in an output of its own beside the bool answer, so that a user
// who backs out can be told from a failure.
class BRFileManagerImp : public BRObject, public BRImpBinding<BRFileManager>
{
public:
    BRFileManagerImp() = default;
    explicit BRFileManagerImp(BRFileManager* manager) : BRImpBinding(manager) {}
    ~BRFileManagerImp() override;

    // The filters come as a modifiable reference, so a caller must not count on finding them
    // unchanged.
    virtual bool GetFileForOpening(std::string const& prompt, std::vector<BRFileFilterItem>& filters,
                                   BRFile& file, unsigned char& cancelled) = 0;
    // The info comes as a pointer, unlike the other outputs, so an implementation has to be ready
    // for null.
    virtual bool GetFileForSaving(std::string const& prompt, std::string const& suggestedName,
                                  std::string const& defaultExtension, std::vector<BRFileFilterItem>& filters,
                                  BRFile& file, unsigned char& cancelled, BRFileExtendedInfo* info) = 0;
    virtual bool ChooseFolder(std::string const& prompt, BRFile& folder, unsigned char& cancelled) = 0;
    virtual long CreateFileFromPath(std::string const& path, BRFile& file, unsigned char create) = 0;
    // Takes the folder and the name apart, where CreateFileFromPath takes one path. The name is
    // passed by value, so an implementation may alter its copy freely.
    virtual long CreateFileWithParent(BRFile& folder, std::string name, BRFile& file,
                                      unsigned char create) = 0;
    virtual long CreateFolderFromPath(std::string const& path, BRFile& folder, unsigned char create) = 0;
    virtual long CreateFolderWithParent(BRFile& parent, std::string name, BRFile& folder,
                                        unsigned char create) = 0;
    // An empty name lets the platform make one up.
    virtual bool CreateTempFile(std::string const& name, std::string const& extension, BRFile& file) = 0;
    virtual long CopyFileToFolder(BRFile& file, BRFile& folder, std::string const& newName,
                                  unsigned char replace) = 0;
    virtual long ExchangeFiles(BRFile& first, BRFile& second) = 0;
    virtual long DeleteFile(BRFile& file) = 0;
    virtual long DeleteFolder(BRFile& folder) = 0;
    virtual void GetPathSeparator(std::string& separator) = 0;
    virtual long GetApplicationFolder(BRFile& folder) = 0;
    virtual long GetSpecialFolder(BRFileManager::SpecialFolder kind, BRFileManager::UserDomain domain,
                                  unsigned char create, BRFile& folder) = 0;
    virtual long AskReviewChanges() = 0;
    virtual long AskSaveChanges(std::string const& documentName) = 0;
    virtual bool RevealFile(BRFile& file) = 0;
};

} // namespace details
} // namespace Brumm
