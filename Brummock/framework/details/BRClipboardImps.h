#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRDragData.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <string>

namespace Brumm
{

class BRBitmap;
class BRClipboard;
class BRDragManager;
class BRDragObject;
class BRDragStartInfo;

namespace details
{

// Collects what the application puts on the clipboard until Synchronise hands it to the system.
class BRClipboardImp : public BRObject, public BRImpBinding<BRClipboard>
{
public:
    BRClipboardImp() = default;
    explicit BRClipboardImp(BRClipboard* clipboard) : BRImpBinding(clipboard) {}
    ~BRClipboardImp() override;

    virtual bool Synchronise() = 0;
    virtual bool AddText(std::string const& text);
    virtual bool DoYouHaveText() = 0;
    virtual bool GetText(std::string& text) = 0;
    virtual bool AddCustomData(unsigned long type, void const* data, unsigned long length);
    // These three read the system clipboard's custom data afresh each time.
    virtual bool DoYouHaveThisCustomDataType(unsigned long type);
    virtual unsigned long GetCustomDataSize(unsigned long type);
    virtual bool CopyCustomData(unsigned long type, void* destination);
    virtual void ResetAddedData();
    // True when the system clipboard held the framework's format and its bytes were loaded.
    virtual bool GetCustomData(BRDragData& data) = 0;

    bool HasPendingText() const { return hasText; }
    std::string const& GetPendingText() const { return pendingText; }
    bool HasPendingCustomData() const { return hasCustomData; }
    BRDragData& GetPendingCustomData() { return pendingData; }

protected:
    bool hasText = false;
    std::string pendingText;
    bool hasCustomData = false;
    BRDragData pendingData;
    BRDragData spareData;
};

class BRDragManagerImp : public BRObject, public BRImpBinding<BRDragManager>
{
public:
    BRDragManagerImp() = default;
    explicit BRDragManagerImp(BRDragManager* manager) : BRImpBinding(manager) {}
    ~BRDragManagerImp() override;

    // 0 after a drop; -99994 cancelled, -99995 no implementation, -100000 failure.
    virtual long StartDrag(BRDragStartInfo const& start, BRDragObject& object) = 0;
};

class BRDragObjectImp : public BRImpBinding<BRDragObject>
{
public:
    BRDragObjectImp() = default;
    explicit BRDragObjectImp(BRDragObject* object) : BRImpBinding(object) {}
    // Copies keep the binding.
    BRDragObjectImp(BRDragObjectImp const& other) : BRImpBinding(other.abstraction) {}
    virtual ~BRDragObjectImp();
    // Implementations with platform state copy theirs too.
    virtual BRDragObjectImp& operator=(BRDragObjectImp const& other)
    {
        abstraction = other.abstraction;
        return *this;
    }

    // A copy made for another drag object must point back at that one.
    void SetAbstraction(BRDragObject* object) { abstraction = object; }

    virtual void GetDragActionsPerformed(unsigned long& actions) = 0;
    virtual void SetDragActionsPerformed(unsigned long const& actions) = 0;
    // Offers the text in the platform's plain-text format as well.
    virtual bool AddStandardText(std::string const& text) = 0;
    virtual bool SetDragImage(BRBitmap const& image, BRPoint const& offset) = 0;
    virtual bool SetupCoreData() = 0;
};

} // namespace details
} // namespace Brumm
