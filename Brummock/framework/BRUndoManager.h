#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

// The framework's undo stack. The application installs its own subclass behind the singleton.
class BRUndoManager : public BRMessenger, public BRSingleton<BRUndoManager>
{
public:
    BRUndoManager();
    BRUndoManager(BRUndoManager const&) = delete;
    BRUndoManager& operator=(BRUndoManager const&) = delete;
    ~BRUndoManager() override;

    virtual void Undo();
    virtual void Redo();

    // An undo added while busy is ignored.
    bool IsBusy() const { return busy; }
    void SetBusy(bool flag) { busy = flag; }

private:
    bool busy;
};

// One undoable step.
class BRUndoObject
{
public:
    virtual ~BRUndoObject();
    virtual void Apply() {}
    virtual unsigned long GetSize() { return 12; }
};

} // namespace Brumm
