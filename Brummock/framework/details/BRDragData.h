#pragma once

#include <cstdint>
#include <vector>

namespace Brumm::details
{

// One typed block of bytes.
class BRDragDataItem
{
public:
    BRDragDataItem() = default;
    BRDragDataItem(BRDragDataItem const& other);
    BRDragDataItem& operator=(BRDragDataItem const& other);
    ~BRDragDataItem();

    // Type 0, null bytes or length 0 leave the item empty and answer false.
    bool SetData(unsigned long type, void const* bytes, unsigned long length);
    bool IsThisYou(unsigned long type) const { return type == itemType; }

    std::uint32_t GetType() const { return itemType; }
    std::uint32_t GetLength() const { return static_cast<std::uint32_t>(data.size()); }
    unsigned char const* GetBytes() const { return data.empty() ? nullptr : data.data(); }

private:
    std::uint32_t itemType = 0;
    std::vector<unsigned char> data;
};

// Typed items under 32-bit codes, with one flat little-endian form shared by the clipboard and drag
// and drop. Either open (the items) or serialised (only the bytes). Serialised bytes come from other
// processes: reading them never leaves the buffer, whatever it holds. GUI thread only.
class BRDragData
{
public:
    BRDragData() = default;
    BRDragData(BRDragData const& other);
    BRDragData& operator=(BRDragData const& other);
    ~BRDragData();

    // Refused while serialised. An existing type has its bytes replaced in place.
    bool AddData(unsigned long type, void const* bytes, unsigned long length);
    unsigned long GetNumTypes() const;
    bool DoYouHaveThisType(unsigned long type) const;
    unsigned long GetDataSize(unsigned long type);
    // The destination holds GetDataSize bytes.
    bool CopyData(unsigned long type, void* destination);
    // Owned by the drag data; valid until it changes or dies. Null (size 0) on failure.
    unsigned char* Serialise(unsigned long& size);
    void SetSerialisedData(unsigned char const* bytes, unsigned long length);
    bool Deserialise();
    BRDragDataItem* FindDataItem(unsigned long type);

    bool IsSerialised() const { return serialised; }

private:
    // AddData as in the open state.
    bool AddItem(unsigned long type, void const* bytes, unsigned long length);
    void ReadTypes();
    void ReleaseBuffer();

    bool serialised = false;
    std::vector<unsigned char> buffer;
    std::vector<std::uint32_t> types;
    std::vector<BRDragDataItem> items;
};

} // namespace Brumm::details
