/*
 * Registers node classes and makes and destroys their objects. AddClass stores a slot, whose
 * position is the class id, and a parameter that maps the class name to that id. CreateObjectLean
 * looks the id up by name and stamps it on the new node; DestroyObject reads the stamp to find the
 * matching destroy function.
 */
#include "vxlib/core/vxClassPool.h"

#include "vxlib/core/vxMessages.h"

#include <cstdint>
#include <string>

vxClassPool vxClasses;

namespace
{
template <class F> std::string AddressText(F function)
{
    return std::to_string(static_cast<long>(reinterpret_cast<std::intptr_t>(function)));
}
} // namespace

vxClassPool::vxClassPool() = default;

vxClassPool::~vxClassPool() = default;

// Returns the number of classes after the addition, so the first class has id 0 but returns 1; 0
// means failure.
long vxClassPool::AddClass(vxString const& category, vxString const& name, vxClassCreateFunction create,
                           vxClassDestroyFunction destroy)
{
    if (!create || !destroy)
    {
        vxError(vxString("AddClass: missing create or destroy function for class ") + name);
        return 0;
    }
    long const slot = NumClasses();
    // The table refuses the entry once full; the slot then stays free.
    if (!Param(m_ids[static_cast<std::size_t>(slot)], name.chars, slot, nullptr))
    {
        vxError("AddClass: cannot add to classpool!");
        return 0;
    }

    Slot entry;
    entry.category = category;
    if (!entry.category.EndsWith("/", true))
        entry.category += "/";
    entry.name = name;
    entry.create = create;
    entry.destroy = destroy;
    m_slots.push_back(entry);

    // Built in a growable string: a class name of any length fits.
    std::string const line = "AddClass: added class " + std::string(name.chars) + " (" + AddressText(create) +
                             " " + AddressText(destroy) + ")";
    vxOutMsg(line.c_str());
    return NumClasses();
}

long vxClassPool::NumClasses() const
{
    return static_cast<long>(m_slots.size());
}

vxString vxClassPool::ClassName(long id) const
{
    if (id < 0 || id >= NumClasses())
        return vxString();
    return m_slots[static_cast<std::size_t>(id)].name;
}

vxString vxClassPool::ClassType(long id) const
{
    if (id < 0 || id >= NumClasses())
        return vxString();
    return m_slots[static_cast<std::size_t>(id)].category;
}

// Leaves id at -1 on failure. The stored number is checked against the table because callers use
// it as an index.
long vxClassPool::FindClassIdFromClassName(long& id, vxString const& name) const
{
    // Only the name-index entries are longs, so the pool's own standard entries are never taken for
    // classes.
    long index = 0;
    id = -1;
    if (!FindParam(index, name.chars) || ParamType(index) != vxParamTypeLong)
        return 0;
    long const found = *static_cast<long const*>(ParamPtr(index));
    if (found < 0 || found >= NumClasses())
        return 0;
    id = found;
    return 1;
}

vxBase* vxClassPool::CreateObjectLean(vxString const& className, vxBase* parent, unsigned char flag)
{
    long id = -1;
    if (!FindClassIdFromClassName(id, className))
    {
        vxWarning(vxString("CreateObject: Unrecognised class: ") + className);
        return nullptr;
    }
    vxClassCreateFunction const create = m_slots[static_cast<std::size_t>(id)].create;
    std::string const line = "creating " + std::string(className.chars) + " (" + AddressText(create) + ")";
    vxOutMsg(line.c_str());
    vxBase* node = create();
    if (!node)
        return nullptr;
    // DestroyObject depends on this id. Init gets the parent before SetName runs, because SetName
    // looks for a free number in the tree it reaches through the parent pointers.
    node->SetRegisteredClassId(id);
    node->Init(parent, flag);
    // The "%02d" ending makes SetName choose a number, so new nodes of one class get different
    // names.
    node->SetName(className.Humanized() + " %02d");
    node->OnCreate();
    return node;
}

// Differs from CreateObjectLean only in calling OnFirstCreate, after OnCreate has run.
vxBase* vxClassPool::CreateObject(vxString const& className, vxBase* parent, unsigned char flag)
{
    vxBase* node = CreateObjectLean(className, parent, flag);
    if (node)
        node->OnFirstCreate();
    return node;
}

// After a return of 1 the node has gone through its destroy function, and callers must not read
// it. A return of 0 means a null node or an id outside the table, and nothing was destroyed.
long vxClassPool::DestroyObject(vxBase* node)
{
    if (!node)
        return 0;
    long const id = node->RegisteredClassId();
    if (id < 0 || id >= NumClasses())
    {
        vxError("DestroyObject: Object has no registered class id! Not created through vxCreateObject?");
        return 0;
    }
    // Copied: the node's last words may register classes and move the table.
    Slot const slot = m_slots[static_cast<std::size_t>(id)];
    std::string const line =
        "destroying " + std::string(slot.name.chars) + " (" + AddressText(slot.destroy) + ")";
    vxOutMsg(line.c_str());
    // Runs while the node is still whole, before the destroy function takes it.
    node->PreDestroy();
    slot.destroy(node);
    return 1;
}
