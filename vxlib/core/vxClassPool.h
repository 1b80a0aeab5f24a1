#pragma once

#include "vxlib/core/vxBase.h"

#include <array>
#include <vector>

// Plain function pointers, so that plug-ins can register the factories of their own modules.
using vxClassCreateFunction = vxBase* (*)();
using vxClassDestroyFunction = void (*)(vxBase*);

// The registry of node classes. Its own parameter table is the index from class name to class id,
// which bounds it to kMaxParams minus the six standard entries.
class vxClassPool : public vxBase
{
public:
    static constexpr long kMaxClasses = kMaxParams - kNumStandardParams;

    vxClassPool();
    ~vxClassPool() override;

    // The new class count, 0 when the class cannot be added.
    long AddClass(vxString const& category, vxString const& name, vxClassCreateFunction create,
                  vxClassDestroyFunction destroy);
    long NumClasses() const;
    // Empty for an id that is not registered.
    vxString ClassName(long id) const;
    vxString ClassType(long id) const;
    long FindClassIdFromClassName(long& id, vxString const& name) const;

    vxBase* CreateObjectLean(vxString const& className, vxBase* parent, unsigned char flag);
    vxBase* CreateObject(vxString const& className, vxBase* parent, unsigned char flag);
    long DestroyObject(vxBase* node);

private:
    struct Slot
    {
        vxString category;
        vxString name;
        vxClassCreateFunction create = nullptr;
        vxClassDestroyFunction destroy = nullptr;
    };

    std::vector<Slot> m_slots;
    // The values of the name-index parameters; one more than can be registered, for the refused one.
    std::array<long, kMaxParams> m_ids{};
};

extern vxClassPool vxClasses;
