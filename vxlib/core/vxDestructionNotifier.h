#pragma once

#include <vector>

class vxDestructionNotifier;

// Learns that a notifier is about to go. Both calls do nothing unless overridden.
class vxDependant
{
public:
    virtual ~vxDependant();
    virtual void OnDestructionNotifierDestructor(vxDestructionNotifier const* notifier);
    virtual void OnDestructionNotifierPreDestroy(vxDestructionNotifier const* notifier);
};

// Keeps the dependants to tell before the object is destroyed. Main thread only.
class vxDestructionNotifier
{
public:
    vxDestructionNotifier() = default;
    // Dependants belong to the object they registered with, never to a copy.
    vxDestructionNotifier(vxDestructionNotifier const& other);
    vxDestructionNotifier& operator=(vxDestructionNotifier const& other);
    // Releases the list without calling anyone.
    virtual ~vxDestructionNotifier();

    void RegisterDependant(vxDependant* dependant);
    void ForgetDependant(vxDependant const* dependant);
    long NumDependants() const { return static_cast<long>(m_dependants.size()); }

protected:
    // Tells every dependant, in registration order, working on a copy of the list so that dependants
    // may register or forget during the calls.
    void PreDestroy();

private:
    std::vector<vxDependant*> m_dependants;
};
