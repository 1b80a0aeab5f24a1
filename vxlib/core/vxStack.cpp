/*
 * Keeps borrowed pointers in a bottom-to-top array: Push and Pop work at its upper end, Remove
 * closes the gaps in place, and a stack without storage refuses each push.
 */
#include "vxlib/core/vxStack.h"

#include "vxlib/core/vxMessages.h"

#include <new>

vxStack::vxStack(long capacity) : m_capacity(capacity > 0 ? capacity : 0)
{
    if (m_capacity == 0)
        return;
    m_storage.reset(new (std::nothrow) void*[static_cast<std::size_t>(m_capacity)]);
    if (!m_storage)
        vxError("vxStack: Not enough memory to allocate stack!");
}

bool vxStack::Push(void* entry)
{
    if (!m_storage || m_count >= m_capacity)
        return false;
    m_storage[m_count++] = entry;
    return true;
}

void* vxStack::Pop()
{
    return m_count > 0 ? m_storage[--m_count] : nullptr;
}

void vxStack::Remove(void const* entry)
{
    // kept never passes i, so no entry is overwritten before it is read.
    long kept = 0;
    for (long i = 0; i < m_count; ++i)
        if (m_storage[i] != entry)
            m_storage[kept++] = m_storage[i];
    m_count = kept;
}
