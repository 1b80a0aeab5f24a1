#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"

#include <cstdio>
#include <functional>
#include <string>

namespace Brumm
{

namespace details
{
class BRFileImp;
class BRFolderScannerImp;
class BRPersistentFileImp;
} // namespace details

// A file or folder, named through its platform implementation. A value: copies name the same item.
// Main thread only.
class BRFile : public BRObject
{
public:
    BRFile();
    BRFile(BRFile const& other);
    // Closes a stream it opened.
    ~BRFile() override;

    using BRObject::operator=;
    // The stream stays with the file that opened it: the copy starts without one, so each stream is
    // closed exactly once.
    virtual BRFile& operator=(BRFile const& other);
    virtual void CreateImplementation(BRFile* owner);

    bool DoYouExist() const;
    bool AreYouAFolder() const;
    // Both full paths known and equal.
    bool DoYouMatch(BRFile& other) const;
    bool GetFileName(std::string& name) const;
    bool GetDisplayName(std::string& name) const;
    // The containing folder, without a trailing separator.
    bool GetFilePath(std::string& path) const;
    bool GetFullPath(std::string& path) const;
    long GetParentFolder(BRFile& parent) const;
    // Answers the file-name query; the extension is taken from the name.
    bool GetExtension(std::string& extension) const;
    // The block is a new byte array that the caller frees with delete[].
    bool GetPersistentRepresentation(void*& data, unsigned long& size) const;
    // The block comes from outside (preferences, other runs) and is checked before use.
    bool SetupFromPersistentRepresentation(void* data, unsigned long size);

    // Null when a stream is open already, the path is unknown or the C library refuses.
    std::FILE* OpenForC(std::string const& mode);
    void CloseForC();

    details::BRFileImp* GetImplementation() const { return imp; }

private:
    details::BRFileImp* imp = nullptr;
    std::FILE* stream = nullptr;
};

// A reference to a file that can be stored and resolved later.
class BRPersistentFile
{
public:
    BRPersistentFile();
    BRPersistentFile(BRPersistentFile const& other);
    BRPersistentFile& operator=(BRPersistentFile const& other);
    virtual ~BRPersistentFile();

    virtual void CreateImplementation(BRPersistentFile* owner);

    bool CreateFromFile(BRFile& file);
    bool CreateFileFrom(BRFile& file);
    bool DoYouExist();
    bool DoYouMatch(BRPersistentFile& other);
    bool GetPersistentRepresentation(void*& data, unsigned long& size);
    bool SetupFromPersistentRepresentation(void* data, unsigned long size);

    details::BRPersistentFileImp* GetImplementation() const { return imp; }

private:
    details::BRPersistentFileImp* imp = nullptr;
};

// Flags of a folder scan.
enum : std::uint32_t
{
    kBRScanSubfolders = 1,
    kBRScanFoldersOnly = 2,
    kBRScanInvisibleItems = 4
};

// Walks a folder and hands each item to a visitor, which answers 1 to go on and 0 to stop.
class BRFolderScanner
{
public:
    BRFolderScanner();
    BRFolderScanner(BRFolderScanner const&) = delete;
    BRFolderScanner& operator=(BRFolderScanner const&) = delete;
    virtual ~BRFolderScanner();

    // The visitor's file is valid only during its call. 0, -99999 for a missing folder, -99995 without
    // an implementation.
    virtual long ScanFolder(BRFolderScannerFlags flags, BRFile& folder,
                            std::function<unsigned char(BRFile*)> visitor);

private:
    details::BRFolderScannerImp* imp = nullptr;
};

// Persistent blocks beyond this size are refused unread.
inline constexpr unsigned long kBRMaxPersistentBlockSize = 64 * 1024;

} // namespace Brumm
