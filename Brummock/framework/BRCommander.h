#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"

#include <vector>

namespace Brumm
{

class BRCommand;

// A link of the command chain: each commander passes what it does not stop to its superior.
// Main thread only.
class BRCommander : public BRMessenger
{
public:
    BRCommander();
    explicit BRCommander(BRCommander* superior);
    BRCommander(BRCommander const&) = delete;
    BRCommander& operator=(BRCommander const&) = delete;
    // Leaves the superior's list and forgets its subordinates.
    ~BRCommander() override;

    virtual void HandleCommand(BRCommand const& command);
    virtual void EnableMenuItems();

    // Duplicates are kept; null is ignored.
    void AddSubordinate(BRCommander* subordinate);
    // Removes every occurrence.
    void RemoveSubordinate(BRCommander const* subordinate);

    BRCommander* GetSuperior() const { return superior; }
    std::vector<BRCommander*> const& GetSubordinates() const { return subordinates; }

private:
    BRCommander* superior;
    // Not owned.
    std::vector<BRCommander*> subordinates;
};

// The commander that receives menu commands first.
extern BRCommander* gTopCommandChain;

} // namespace Brumm
