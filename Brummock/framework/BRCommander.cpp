#include "Brummock/framework/BRCommander.h"

#include <algorithm>

namespace Brumm
{

BRCommander* gTopCommandChain = nullptr;

BRCommander::BRCommander() : superior(nullptr) {}

BRCommander::BRCommander(BRCommander* s) : superior(s)
{
    if (superior)
        superior->AddSubordinate(this);
}

BRCommander::~BRCommander()
{
    if (superior)
        superior->RemoveSubordinate(this);
    // A subordinate that outlives this commander must not pass commands to it.
    for (BRCommander* subordinate : subordinates)
        if (subordinate->superior == this)
            subordinate->superior = nullptr;
    subordinates.clear();
    // The chain's top must never name a dead commander.
    if (gTopCommandChain == this)
        gTopCommandChain = nullptr;
}

void BRCommander::HandleCommand(BRCommand const& command)
{
    if (superior)
        superior->HandleCommand(command);
}

void BRCommander::EnableMenuItems()
{
    if (superior)
        superior->EnableMenuItems();
}

void BRCommander::AddSubordinate(BRCommander* subordinate)
{
    if (subordinate)
        subordinates.push_back(subordinate);
}

void BRCommander::RemoveSubordinate(BRCommander const* subordinate)
{
    if (!subordinate)
        return;
    std::erase(subordinates, subordinate);
}

} // namespace Brumm
