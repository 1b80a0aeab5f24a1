/*
 * Gives files, storable file references and folder scans one face over platform implementations
 * that BRPlatformFactory creates. Each object asks the factory for its implementation on
 * construction, owns it and deletes it on destruction. Without a factory the pointer stays null,
 * and queries then answer false or kBRStatusNoImplementation. BRFile also owns at most one C
 * stream, from OpenForC() until CloseForC(), assignment or destruction. BRPersistentFile resolves
 * to a BRFile through CreateFileFrom(), and its matching builds on that.
 */
#include "Brummock/framework/BRFile.h"

#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRFileImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRFile::BRFile()
{
    CreateImplementation(this);
}

BRFile::BRFile(BRFile const& other) : BRObject(other)
{
    // Assignment copies only into an existing implementation, so one has to be created before it
    // runs.
    CreateImplementation(this);
    *this = other;
}

BRFile::~BRFile()
{
    CloseForC();
    delete imp;
    imp = nullptr;
}

void BRFile::CreateImplementation(BRFile* owner)
{
    // An implementation already present is kept: a second call neither leaks nor replaces it.
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateFileImp(owner);
}

BRFile& BRFile::operator=(BRFile const& other)
{
    if (this == &other)
        return *this;
    if (imp && other.imp)
    {
        *imp = *other.imp;
        // Copying the implementation's state may bring over its link to the other file, so the
        // owner is set again afterwards.
        imp->SetAbstraction(this);
    }
    // Taking over the other's stream would leave two owners closing it: this file now names another
    // item, so a stream it had open is closed and none is shared.
    CloseForC();
    return *this;
}

bool BRFile::DoYouExist() const
{
    return imp && imp->DoYouExist();
}

bool BRFile::AreYouAFolder() const
{
    return imp && imp->AreYouAFolder();
}

bool BRFile::DoYouMatch(BRFile& other) const
{
    return imp && imp->DoYouMatch(other);
}

bool BRFile::GetFileName(std::string& name) const
{
    return imp && imp->GetFileName(name);
}

bool BRFile::GetDisplayName(std::string& name) const
{
    return imp && imp->GetDisplayName(name);
}

bool BRFile::GetFilePath(std::string& path) const
{
    return imp && imp->GetFilePath(path);
}

bool BRFile::GetFullPath(std::string& path) const
{
    return imp && imp->GetFullPath(path);
}

long BRFile::GetParentFolder(BRFile& parent) const
{
    return imp ? imp->GetParentFolder(parent) : kBRStatusNoImplementation;
}

bool BRFile::GetExtension(std::string& extension) const
{
    std::string name;
    if (!GetFileName(name))
        return false;
    BRExtractExtension(name, extension);
    // True says only that the file name was available, not that it has an extension.
    return true;
}

bool BRFile::GetPersistentRepresentation(void*& data, unsigned long& size) const
{
    return imp && imp->GetPersistentRepresentation(data, size);
}

bool BRFile::SetupFromPersistentRepresentation(void* data, unsigned long size)
{
    // Checked before the implementation sees the block: 65536 bytes still pass, 65537 are refused.
    if (!data || size == 0 || size > kBRMaxPersistentBlockSize)
        return false;
    return imp && imp->SetupFromPersistentRepresentation(data, size);
}

std::FILE* BRFile::OpenForC(std::string const& mode)
{
    // Opening over a live stream would lose the only pointer to it, and nothing could close it any
    // more.
    if (stream)
    {
        BRPrintDebugMessage("BRFile::OpenForC() - File already open",
                            "The file is already open, close it with CloseForC() first.");
        return nullptr;
    }
    std::string path;
    if (!GetFullPath(path))
    {
        BRPrintDebugMessage("BRFile::OpenForC() - Couldn't get file path",
                            "Couldn't get the file path to open the file.");
        return nullptr;
    }
    // If fopen() fails, stream stays null, so a later call may try again without CloseForC() in
    // between.
    stream = std::fopen(path.c_str(), mode.c_str());
    return stream;
}

void BRFile::CloseForC()
{
    // fclose() must not be given null. Together with the reset below, this lets CloseForC() run
    // repeatedly, as when the destructor follows an explicit close.
    if (stream)
        std::fclose(stream);
    stream = nullptr;
}

BRPersistentFile::BRPersistentFile()
{
    CreateImplementation(this);
}

BRPersistentFile::BRPersistentFile(BRPersistentFile const& other)
{
    CreateImplementation(this);
    *this = other;
}

BRPersistentFile& BRPersistentFile::operator=(BRPersistentFile const& other)
{
    if (this != &other && imp && other.imp)
    {
        *imp = *other.imp;
        imp->SetAbstraction(this);
    }
    return *this;
}

BRPersistentFile::~BRPersistentFile()
{
    delete imp;
    imp = nullptr;
}

void BRPersistentFile::CreateImplementation(BRPersistentFile* owner)
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreatePersistentFileImp(owner);
    if (!imp)
        BRPrintMessage("NULL Imp !");
}

bool BRPersistentFile::CreateFromFile(BRFile& file)
{
    return imp && imp->CreateFromFile(file);
}

bool BRPersistentFile::CreateFileFrom(BRFile& file)
{
    return imp && imp->CreateFileFrom(file);
}

bool BRPersistentFile::DoYouExist()
{
    return imp && imp->DoYouExist();
}

// Compares the files the two references resolve to, not the references themselves. If either
// cannot be resolved the answer is false, even when a reference is compared with itself.
bool BRPersistentFile::DoYouMatch(BRPersistentFile& other)
{
    BRFile mine;
    BRFile theirs;
    if (!CreateFileFrom(mine) || !other.CreateFileFrom(theirs))
        return false;
    return mine.DoYouMatch(theirs);
}

bool BRPersistentFile::GetPersistentRepresentation(void*& data, unsigned long& size)
{
    return imp && imp->GetPersistentRepresentation(data, size);
}

bool BRPersistentFile::SetupFromPersistentRepresentation(void* data, unsigned long size)
{
    // The same limits as in BRFile: a null, empty or oversized block never reaches the
    // implementation.
    if (!data || size == 0 || size > kBRMaxPersistentBlockSize)
        return false;
    return imp && imp->SetupFromPersistentRepresentation(data, size);
}

BRFolderScanner::BRFolderScanner()
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateFolderScannerImp(this);
}

BRFolderScanner::~BRFolderScanner()
{
    delete imp;
    imp = nullptr;
}

long BRFolderScanner::ScanFolder(BRFolderScannerFlags flags, BRFile& folder,
                                 std::function<unsigned char(BRFile*)> visitor)
{
    if (!imp)
        return kBRStatusNoImplementation;
    return imp->ScanFolder(flags, folder, std::move(visitor));
}

} // namespace Brumm
