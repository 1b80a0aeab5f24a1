#pragma once

#include <memory>

// A stack of pointers of fixed capacity; a push onto a full stack is not stored. The stack does not
// own what it holds.
class vxStack
{
public:
    // When the storage cannot be had the error is reported and the stack holds nothing.
    explicit vxStack(long capacity);
    vxStack(vxStack const&) = delete;
    vxStack& operator=(vxStack const&) = delete;

    long Capacity() const { return m_storage ? m_capacity : 0; }
    long Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // False, and nothing stored, when full.
    bool Push(void* entry);
    // The top entry taken off; null when empty.
    void* Pop();
    void* Top() const { return m_count > 0 ? m_storage[m_count - 1] : nullptr; }
    // Entry i from the bottom; null outside 0 to Count() - 1.
    void* At(long i) const { return i >= 0 && i < m_count ? m_storage[i] : nullptr; }
    // Takes every entry equal to this one out, keeping the order of the others.
    void Remove(void const* entry);
    void Clear() { m_count = 0; }

private:
    long m_capacity;
    long m_count = 0;
    std::unique_ptr<void*[]> m_storage;
};
