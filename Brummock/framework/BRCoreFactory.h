#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"

namespace Brumm
{

// Installs the instance functions of the framework's singletons; a program overrides the Create
// operations whose class it substitutes. Creates nothing but the platform factory.
class BRCoreFactory : public BRObject
{
public:
    BRCoreFactory() = default;
    BRCoreFactory(BRCoreFactory const&) = default;
    ~BRCoreFactory() override;

    using BRObject::operator=;

    // Calls the fourteen Create operations in the order they are declared.
    virtual void CreateCoreObjects();
    virtual void CreateApplication();
    virtual void CreateEventManager();
    virtual void CreateWindowManager();
    virtual void CreateMenuManager();
    virtual void CreateFileManager();
    virtual void CreateMetrics();
    virtual void CreateClipboard();
    virtual void CreateKeyMapper();
    virtual void CreateCursorManager();
    virtual void CreateDisplayManager();
    virtual void CreateDragManager();
    virtual void CreateTextMeasurementEngine();
    virtual void CreateUndoManager();
    virtual void CreateSystemInfo();

    // Copies nothing.
    virtual BRCoreFactory& operator=(BRCoreFactory const&) { return *this; }
};

} // namespace Brumm
