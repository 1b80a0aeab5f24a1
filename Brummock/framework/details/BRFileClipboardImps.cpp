/*
 * Holds the shared part of the file and clipboard implementations: binding to an abstraction and
 * collecting clipboard additions. Added text and custom data gather in pending members until
 * ResetAddedData. Queries for custom data do not look at those members directly but have
 * GetCustomData fill a local BRDragData each time.
 */
#include "Brummock/framework/details/BRClipboardImps.h"
#include "Brummock/framework/details/BRFileImps.h"

namespace Brumm::details
{

BRFileImp::~BRFileImp() = default;

BRFileImp& BRFileImp::operator=(BRFileImp const& other)
{
    // Assignment drops the binding of the left side and does not take over the other's, so
    // SetAbstraction must follow. Self-assignment keeps the binding.
    if (this != &other)
        abstraction = nullptr;
    return *this;
}

BRFileImp& BRFileImp::SetAbstraction(BRFile* file)
{
    abstraction = file;
    return *this;
}

BRPersistentFileImp::~BRPersistentFileImp() = default;

BRPersistentFileImp& BRPersistentFileImp::operator=(BRPersistentFileImp const& other)
{
    if (this != &other)
        abstraction = nullptr;
    return *this;
}

BRPersistentFileImp& BRPersistentFileImp::SetAbstraction(BRPersistentFile* file)
{
    abstraction = file;
    return *this;
}

BRFolderScannerImp::~BRFolderScannerImp() = default;
BRFileManagerImp::~BRFileManagerImp() = default;

BRClipboardImp::~BRClipboardImp() = default;

bool BRClipboardImp::AddText(std::string const& text)
{
    hasText = true;
    pendingText = text;
    return true;
}

bool BRClipboardImp::AddCustomData(unsigned long type, void const* data, unsigned long length)
{
    hasCustomData = true;
    return pendingData.AddData(type, data, length);
}

bool BRClipboardImp::DoYouHaveThisCustomDataType(unsigned long type)
{
    BRDragData data;
    return GetCustomData(data) && data.DoYouHaveThisType(type);
}

unsigned long BRClipboardImp::GetCustomDataSize(unsigned long type)
{
    BRDragData data;
    return GetCustomData(data) ? data.GetDataSize(type) : 0;
}

bool BRClipboardImp::CopyCustomData(unsigned long type, void* destination)
{
    // The local object dies on return, so the bytes are copied out to the caller instead of being
    // pointed at.
    BRDragData data;
    return GetCustomData(data) && data.CopyData(type, destination);
}

void BRClipboardImp::ResetAddedData()
{
    hasText = false;
    pendingText.clear();
    hasCustomData = false;
    // Assigning a fresh object also ends a serialised state, in which AddData would be refused.
    pendingData = BRDragData();
}

BRDragManagerImp::~BRDragManagerImp() = default;
BRDragObjectImp::~BRDragObjectImp() = default;

} // namespace Brumm::details
