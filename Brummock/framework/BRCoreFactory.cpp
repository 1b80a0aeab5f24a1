#include "Brummock/framework/BRCoreFactory.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRClipboard.h"
#include "Brummock/framework/BRCursorManager.h"
#include "Brummock/framework/BRDisplayManager.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRTextMeasurementEngine.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/framework/details/BRKeyMapper.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRSystemInfo.h"

namespace Brumm
{

// Built while the library loads, in this order; installed by the Create operations below.
BRSingletonInstanceFunc<BRApplication> appInstanceFunc;
BRSingletonInstanceFunc<BREventManager> eventInstanceFunc;
BRSingletonInstanceFunc<BRWindowManager> windowInstanceFunc;
BRSingletonInstanceFunc<BRMenuManager> menuInstanceFunc;
BRSingletonInstanceFunc<BRFileManager> fileInstanceFunc;
BRSingletonInstanceFunc<BRMetrics> metricsInstanceFunc;
BRSingletonInstanceFunc<BRClipboard> clipboardInstanceFunc;
BRSingletonInstanceFunc<details::BRKeyMapper> keyMapperInstanceFunc;
BRSingletonInstanceFunc<BRCursorManager> cursorInstanceFunc;
BRSingletonInstanceFunc<BRDisplayManager> displayInstanceFunc;
BRSingletonInstanceFunc<BRDragManager> dragInstanceFunc;
BRSingletonInstanceFunc<BRTextMeasurementEngine> textMeasurementFunc;
BRSingletonInstanceFunc<BRUndoManager> undoManagerFunc;

BRCoreFactory::~BRCoreFactory() = default;

void BRCoreFactory::CreateCoreObjects()
{
    CreateApplication();
    CreateEventManager();
    CreateWindowManager();
    CreateMenuManager();
    CreateFileManager();
    CreateMetrics();
    CreateClipboard();
    CreateKeyMapper();
    CreateCursorManager();
    CreateDisplayManager();
    CreateDragManager();
    CreateTextMeasurementEngine();
    CreateUndoManager();
    CreateSystemInfo();
}

void BRCoreFactory::CreateApplication()
{
    BRSingleton<BRApplication>::SetInstanceFunc(&appInstanceFunc);
}
void BRCoreFactory::CreateEventManager()
{
    BRSingleton<BREventManager>::SetInstanceFunc(&eventInstanceFunc);
}
void BRCoreFactory::CreateWindowManager()
{
    BRSingleton<BRWindowManager>::SetInstanceFunc(&windowInstanceFunc);
}
void BRCoreFactory::CreateMenuManager()
{
    BRSingleton<BRMenuManager>::SetInstanceFunc(&menuInstanceFunc);
}
void BRCoreFactory::CreateFileManager()
{
    BRSingleton<BRFileManager>::SetInstanceFunc(&fileInstanceFunc);
}
void BRCoreFactory::CreateMetrics()
{
    BRSingleton<BRMetrics>::SetInstanceFunc(&metricsInstanceFunc);
}
void BRCoreFactory::CreateClipboard()
{
    BRSingleton<BRClipboard>::SetInstanceFunc(&clipboardInstanceFunc);
}
void BRCoreFactory::CreateKeyMapper()
{
    BRSingleton<details::BRKeyMapper>::SetInstanceFunc(&keyMapperInstanceFunc);
}
void BRCoreFactory::CreateCursorManager()
{
    BRSingleton<BRCursorManager>::SetInstanceFunc(&cursorInstanceFunc);
}
void BRCoreFactory::CreateDisplayManager()
{
    BRSingleton<BRDisplayManager>::SetInstanceFunc(&displayInstanceFunc);
}
void BRCoreFactory::CreateDragManager()
{
    BRSingleton<BRDragManager>::SetInstanceFunc(&dragInstanceFunc);
}
void BRCoreFactory::CreateTextMeasurementEngine()
{
    BRSingleton<BRTextMeasurementEngine>::SetInstanceFunc(&textMeasurementFunc);
}
void BRCoreFactory::CreateUndoManager()
{
    BRSingleton<BRUndoManager>::SetInstanceFunc(&undoManagerFunc);
}

void BRCoreFactory::CreateSystemInfo()
{
    // Without a platform layer the plain system information stays installed.
    if (auto* factory = details::BRPlatformFactory::Instance())
        if (auto* func = factory->CreateSystemInfoSingletonFunc())
            BRSingleton<details::BRSystemInfo>::SetInstanceFunc(func);
}

} // namespace Brumm
