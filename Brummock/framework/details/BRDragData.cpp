/*
 * Converts typed items to one flat block and back. The block holds its total size, the item count,
 * one code per item, and then for each item a block size, its code and its bytes. An object is
 * open or serialised, and Serialise and Deserialise switch between the two. GetDataSize and
 * CopyData open a serialised object on their own, while GetNumTypes and DoYouHaveThisType consult
 * only the code table and leave the bytes as they are.
 */
#include "Brummock/framework/details/BRDragData.h"

#include "Brummock/framework/BRUtilities.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace Brumm::details
{

namespace
{

std::uint32_t ReadU32(std::vector<unsigned char> const& bytes, std::uint64_t offset)
{
    // The caller makes sure that four bytes lie at the offset. Shifting single bytes makes the
    // result independent of the machine's byte order and alignment.
    unsigned char const* p = bytes.data() + offset;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void WriteU32(unsigned char* p, std::uint32_t value)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
    p[2] = static_cast<unsigned char>(value >> 16);
    p[3] = static_cast<unsigned char>(value >> 24);
}

void LogBadOffset(char const* where, std::uint64_t offset, std::uint64_t total)
{
    BRLogMessage(std::string("BRDragData::") + where + "() bad offset : of = " + std::to_string(offset) +
                 ", ts = " + std::to_string(total));
}

} // namespace

BRDragDataItem::BRDragDataItem(BRDragDataItem const& other)
{
    SetData(other.itemType, other.GetBytes(), other.GetLength());
}

BRDragDataItem& BRDragDataItem::operator=(BRDragDataItem const& other)
{
    // SetData drops the old bytes before it reads the new ones, so assigning an item to itself
    // would lose them.
    if (this != &other)
        SetData(other.itemType, other.GetBytes(), other.GetLength());
    return *this;
}

BRDragDataItem::~BRDragDataItem() = default;

bool BRDragDataItem::SetData(unsigned long type, void const* bytes, unsigned long length)
{
    // Stored ahead of the check, so copying an item without bytes still carries its type over.
    itemType = static_cast<std::uint32_t>(type);
    data.clear();
    data.shrink_to_fit();
    if (type == 0 || !bytes || length == 0 || length > std::numeric_limits<std::uint32_t>::max())
        return false;
    auto const* p = static_cast<unsigned char const*>(bytes);
    data.assign(p, p + length);
    return true;
}

BRDragData::BRDragData(BRDragData const& other)
{
    *this = other;
}

BRDragData& BRDragData::operator=(BRDragData const& other)
{
    if (this == &other)
        return *this;
    serialised = other.serialised;
    buffer = other.buffer;
    items = other.items;
    types = other.types;
    if (serialised)
        ReadTypes();
    return *this;
}

BRDragData::~BRDragData() = default;

void BRDragData::ReleaseBuffer()
{
    buffer.clear();
    buffer.shrink_to_fit();
}

bool BRDragData::AddData(unsigned long type, void const* bytes, unsigned long length)
{
    return !serialised && AddItem(type, bytes, length);
}

bool BRDragData::AddItem(unsigned long type, void const* bytes, unsigned long length)
{
    // A type occurs once at most. When the new bytes are refused, the old ones are already gone,
    // because SetData clears first.
    if (BRDragDataItem* existing = FindDataItem(type))
        return existing->SetData(type, bytes, length);
    BRDragDataItem item;
    if (!item.SetData(type, bytes, length))
        return false;
    items.push_back(std::move(item));
    return true;
}

unsigned long BRDragData::GetNumTypes() const
{
    return serialised ? types.size() : items.size();
}

bool BRDragData::DoYouHaveThisType(unsigned long type) const
{
    if (serialised)
        return std::find(types.begin(), types.end(), type) != types.end();
    return std::any_of(items.begin(), items.end(),
                       [&](BRDragDataItem const& i) { return i.IsThisYou(type); });
}

unsigned long BRDragData::GetDataSize(unsigned long type)
{
    if (serialised && !Deserialise())
        return 0;
    BRDragDataItem const* item = FindDataItem(type);
    return item ? item->GetLength() : 0;
}

bool BRDragData::CopyData(unsigned long type, void* destination)
{
    if (serialised && !Deserialise())
        return false;
    BRDragDataItem const* item = FindDataItem(type);
    if (!item || !item->GetBytes() || !destination)
        return false;
    std::memcpy(destination, item->GetBytes(), item->GetLength());
    return true;
}

unsigned char* BRDragData::Serialise(unsigned long& size)
{
    // A second call hands out the same block again without rebuilding it.
    if (serialised)
    {
        size = buffer.size();
        return buffer.empty() ? nullptr : buffer.data();
    }
    ReleaseBuffer();
    // Two items of 3 and 5 bytes need 8 for the header, 8 for the codes, 11 and 13 for the item
    // blocks: 40 in all. The sum is kept in 64 bits so that it cannot wrap before it is compared
    // with the 32-bit limit.
    std::uint64_t total = 8 + 4 * std::uint64_t(items.size());
    for (BRDragDataItem const& item : items)
        total += 8 + std::uint64_t(item.GetLength());
    size = 0;
    if (total > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // Filled as a local, so a failure on the way leaves the items and the open state untouched.
    std::vector<unsigned char> block;
    try
    {
        block.resize(total);
    }
    catch (std::bad_alloc const&)
    {
        return nullptr;
    }

    std::uint64_t offset = 0;
    // A position must lie strictly before the end. A last item without bytes would have its data
    // start exactly at the total, and is therefore refused.
    auto const fits = [&](std::uint64_t at)
    {
        if (at < total)
            return true;
        LogBadOffset("Serialise", at, total);
        return false;
    };
    WriteU32(block.data(), static_cast<std::uint32_t>(total));
    offset = 4;
    if (!fits(offset))
        return nullptr;
    WriteU32(block.data() + offset, static_cast<std::uint32_t>(items.size()));
    offset = 8;
    for (BRDragDataItem const& item : items)
    {
        if (!fits(offset))
            return nullptr;
        WriteU32(block.data() + offset, item.GetType());
        offset += 4;
    }
    for (BRDragDataItem const& item : items)
    {
        if (!fits(offset) || !fits(offset + 4))
            return nullptr;
        // The block size counts its own 8 header bytes, so a reader can step from one item to the
        // next by adding it.
        WriteU32(block.data() + offset, 8 + item.GetLength());
        WriteU32(block.data() + offset + 4, item.GetType());
        if (!fits(offset + 8))
            return nullptr;
        if (item.GetLength() > 0)
            std::memcpy(block.data() + offset + 8, item.GetBytes(), item.GetLength());
        offset += 8 + std::uint64_t(item.GetLength());
    }

    buffer = std::move(block);
    serialised = true;
    types.clear();
    items.clear();
    size = buffer.size();
    return buffer.data();
}

void BRDragData::SetSerialisedData(unsigned char const* bytes, unsigned long length)
{
    serialised = false;
    // The bytes must not point into this object's own buffer, which is released here before they
    // are read. Refused input leaves the object open with the items it had.
    ReleaseBuffer();
    types.clear();
    if (!bytes || length == 0 || length > std::numeric_limits<std::uint32_t>::max())
        return;
    buffer.assign(bytes, bytes + length);
    serialised = true;
    items.clear();
    ReadTypes();
}

void BRDragData::ReadTypes()
{
    types.clear();
    if (buffer.size() < 8)
        return;
    std::uint64_t const n = ReadU32(buffer, 4);
    // The stored count is not trusted beyond the codes that fit. A 20-byte block claiming 1000
    // items yields (20 - 8) / 4 = 3 codes.
    std::uint64_t const room = (buffer.size() - 8) / 4;
    std::uint64_t const count = std::min(n, room);
    types.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i)
        types.push_back(ReadU32(buffer, 8 + 4 * i));
}

bool BRDragData::Deserialise()
{
    // An open object has an empty buffer, so this answers false and keeps its items.
    if (buffer.empty())
        return false;
    items.clear();
    std::uint64_t const size = buffer.size();
    std::uint64_t const total = size >= 4 ? ReadU32(buffer, 0) : 0;
    if (size < 8 || total != size)
    {
        LogBadOffset("Deserialise", 4, total);
        return false;
    }
    std::uint64_t const n = ReadU32(buffer, 4);
    // Start of the first item block, behind the header and the code table. In 64 bits even the
    // largest count cannot wrap. A count of 0 in an 8-byte block gives c equal to size and is
    // refused.
    std::uint64_t c = 8 + 4 * n;
    if (c >= size)
    {
        LogBadOffset("Deserialise", c, total);
        return false;
    }
    for (std::uint64_t i = 0; i < n; ++i)
    {
        // Room for the 8 header bytes and at least one data byte must remain.
        if (c + 8 >= size)
        {
            items.clear();
            LogBadOffset("Deserialise", c, total);
            return false;
        }
        std::uint64_t const blockSize = ReadU32(buffer, c);
        std::uint32_t const type = ReadU32(buffer, c + 4);
        // A size below 8 would make the subtraction for the data length wrap, and one past the end
        // would copy foreign memory. Exactly 8 passes here but is refused by AddItem as length 0.
        if (blockSize < 8 || c + blockSize > size)
        {
            items.clear();
            LogBadOffset("Deserialise", c, total);
            return false;
        }
        // A repeated type replaces the bytes of the earlier block.
        if (!AddItem(type, buffer.data() + c + 8, static_cast<unsigned long>(blockSize - 8)))
        {
            items.clear();
            return false;
        }
        c += blockSize;
    }
    // Switched only after every block was read, since AddItem copies out of the buffer. After a
    // failure the object stays serialised with its bytes, and the items are empty.
    serialised = false;
    ReleaseBuffer();
    types.clear();
    return true;
}

BRDragDataItem* BRDragData::FindDataItem(unsigned long type)
{
    // Finds nothing while serialised, since the items are then empty. The pointer goes into the
    // vector and is valid until the items change.
    auto found =
        std::find_if(items.begin(), items.end(), [&](BRDragDataItem const& i) { return i.IsThisYou(type); });
    return found == items.end() ? nullptr : &*found;
}

} // namespace Brumm::details
