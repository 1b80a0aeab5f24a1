/*
 * Keeps a list of unowned dependants, each held once, and calls them back when PreDestroy runs.
 */
#include "vxlib/core/vxDestructionNotifier.h"

#include <algorithm>

vxDependant::~vxDependant() = default;

void vxDependant::OnDestructionNotifierDestructor(vxDestructionNotifier const*) {}

void vxDependant::OnDestructionNotifierPreDestroy(vxDestructionNotifier const*) {}

vxDestructionNotifier::vxDestructionNotifier(vxDestructionNotifier const&) {}

vxDestructionNotifier& vxDestructionNotifier::operator=(vxDestructionNotifier const&)
{
    // The assigned-to object keeps its own list; a copy-constructed one starts empty.
    return *this;
}

vxDestructionNotifier::~vxDestructionNotifier() = default;

void vxDestructionNotifier::RegisterDependant(vxDependant* dependant)
{
    // Ignores null and repeats, so a dependant is called once per PreDestroy and a single
    // ForgetDependant removes it.
    if (dependant && std::find(m_dependants.begin(), m_dependants.end(), dependant) == m_dependants.end())
        m_dependants.push_back(dependant);
}

void vxDestructionNotifier::ForgetDependant(vxDependant const* dependant)
{
    // Compares addresses only and does nothing for an unlisted dependant.
    m_dependants.erase(std::remove(m_dependants.begin(), m_dependants.end(), dependant), m_dependants.end());
}

void vxDestructionNotifier::PreDestroy()
{
    // Dependants that join during the calls wait for the next time; one that left (and may be gone)
    // is not called.
    std::vector<vxDependant*> const dependants = m_dependants;
    for (vxDependant* dependant : dependants)
        if (std::find(m_dependants.begin(), m_dependants.end(), dependant) != m_dependants.end())
            dependant->OnDestructionNotifierPreDestroy(this);
}
