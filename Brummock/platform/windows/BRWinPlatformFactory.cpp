#include "Brummock/platform/windows/BRWinPlatformFactory.h"

#include "Brummock/framework/BRPreferencesManager.h"
#include "Brummock/framework/BRResourceManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinApplicationImp.h"
#include "Brummock/platform/windows/BRWinBitmapCanvasImp.h"
#include "Brummock/platform/windows/BRWinBitmapImp.h"
#include "Brummock/platform/windows/BRWinButtonImps.h"
#include "Brummock/platform/windows/BRWinCheckEditImps.h"
#include "Brummock/platform/windows/BRWinClipboardImp.h"
#include "Brummock/platform/windows/BRWinColourPickerImp.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"
#include "Brummock/platform/windows/BRWinCursorImps.h"
#include "Brummock/platform/windows/BRWinDisplayManagerImp.h"
#include "Brummock/platform/windows/BRWinDragDrop.h"
#include "Brummock/platform/windows/BRWinEventManagerImp.h"
#include "Brummock/platform/windows/BRWinFileImps.h"
#include "Brummock/platform/windows/BRWinKeyMapperImp.h"
#include "Brummock/platform/windows/BRWinListImps.h"
#include "Brummock/platform/windows/BRWinMenuImps.h"
#include "Brummock/platform/windows/BRWinMessageBox.h"
#include "Brummock/platform/windows/BRWinMouseTrackerImp.h"
#include "Brummock/platform/windows/BRWinOpenGLCanvasImp.h"
#include "Brummock/platform/windows/BRWinPaneImp.h"
#include "Brummock/platform/windows/BRWinPlatformServices.h"
#include "Brummock/platform/windows/BRWinPrefsManagerImp.h"
#include "Brummock/platform/windows/BRWinPushButtonImp.h"
#include "Brummock/platform/windows/BRWinResManagerImp.h"
#include "Brummock/platform/windows/BRWinSystemInfo.h"
#include "Brummock/platform/windows/BRWinTabsImp.h"
#include "Brummock/platform/windows/BRWinTextMeasurementEngineImp.h"
#include "Brummock/platform/windows/BRWinThreadCommunicatorImp.h"
#include "Brummock/platform/windows/BRWinTimerImp.h"
#include "Brummock/platform/windows/BRWinTooltipImp.h"
#include "Brummock/platform/windows/BRWinValueControlImps.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include <new>

namespace Brumm::details
{

namespace
{

// The platform is chosen while the library loads, before any portable object asks for it.
struct Registration
{
    Registration()
    {
        BRPlatformFactory::RegisterMaker(
            []() -> BRPlatformFactory*
            {
                auto* factory = new (std::nothrow) BRWinPlatformFactory;
                // The services follow the platform: a process that chose another keeps its own.
                static BRWinPlatformServices services;
                if (factory)
                    BRPlatformServices::Install(&services);
                return factory;
            });
        BRResourceManager::RegisterImplementationMaker([]() -> BRResManagerImp*
                                                       { return new BRWinResManagerImp; });
        BRPreferencesManager::RegisterImplementationMaker([]() -> BRPrefsManagerImp*
                                                          { return new BRWinPrefsManagerImp; });
        static BRSingletonInstanceFunc<BRWinControlSubclassManager> subclasses;
        BRSingleton<BRWinControlSubclassManager>::SetInstanceFunc(&subclasses);
    }
} const registration;

} // namespace

BRSingletonInstanceFunc<BRWinSystemInfo>& BRWinPlatformFactory::SystemInfoFunc()
{
    static BRSingletonInstanceFunc<BRWinSystemInfo> func;
    return func;
}

BRApplicationImp* BRWinPlatformFactory::CreateApplicationImp(BRApplication* owner)
{
    return new (std::nothrow) BRWinApplicationImp(owner);
}

BRApplicationImp* BRWinPlatformFactory::CreateWorkspaceApplicationImp(BRApplication* owner)
{
    return new (std::nothrow) BRWinWorkspaceApplicationImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateBaseControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinControlImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateCheckBoxControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinCheckBoxImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateDisclosureTriangleControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinDisclosureTriangleImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateEditTextControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinEditTextImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateHierarchicListControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinHierarchicListImp(owner);
}

BRListCoreImp* BRWinPlatformFactory::CreateHierarchicListCoreImp(BRControl* owner)
{
    return new (std::nothrow) BRWinHierarchicListCoreImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateListControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinListImp(owner);
}

BRListCoreImp* BRWinPlatformFactory::CreateListCoreImp(BRControl* owner)
{
    return new (std::nothrow) BRWinListCoreImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateMenuPanelButtonControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinMenuPanelButtonImp(owner);
}

BRMenuPanelButtonCoreImp* BRWinPlatformFactory::CreateMenuPanelButtonCoreImp(BRMenuPanelButton* owner)
{
    return new (std::nothrow) BRWinMenuPanelButtonCoreImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreatePaneControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinPaneImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreatePanelButtonControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinPanelButtonImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreatePictureControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinControlImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreatePlacardControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinPlacardImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreatePopupListControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinPopupListImp(owner);
}

BRPopupListCoreImp* BRWinPlatformFactory::CreatePopupListCoreImp(BRPopupList* owner)
{
    return new (std::nothrow) BRWinPopupListCoreImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreatePrimaryGroupControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinPrimaryGroupImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateProgressBarControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinProgressBarImp(owner);
}

BRProgressBarCoreImp* BRWinPlatformFactory::CreateProgressBarCoreImp(BRProgressBar* owner)
{
    return new (std::nothrow) BRWinProgressBarCoreImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreatePushButtonControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinPushButtonImp(owner);
}

BRPushButtonCoreImp* BRWinPlatformFactory::CreatePushButtonCoreImp(BRPushButton* owner)
{
    return new (std::nothrow) BRWinPushButtonCoreImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateRadioButtonControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinRadioButtonImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateSeparatorLineControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinSeparatorLineImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateScrollBarControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinScrollBarImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateSliderControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinSliderImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateSplitterBarControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinSplitterBarImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateStaticTextControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinStaticTextImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateTabsControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinTabsImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateTabStripControlImp(BRControl* owner)
{
    return new (std::nothrow) BRWinTabStripImp(owner);
}

BRWindowManagerImp* BRWinPlatformFactory::CreateWindowManagerImp()
{
    return new (std::nothrow) BRWinWindowManagerImp;
}

BRWindowImp* BRWinPlatformFactory::CreateWindowImp(BRWindow* owner)
{
    return new (std::nothrow) BRWinWindowImp(owner);
}

BRMessageBoxImp* BRWinPlatformFactory::CreateMessageBoxImp(BRMessageBox* owner)
{
    return new (std::nothrow) BRWinMessageBoxImp(owner);
}

BRWindowImp* BRWinPlatformFactory::CreateDialogImp(BRDialog* owner)
{
    return new (std::nothrow) BRWinDialogImp(owner);
}

BRTooltipImp* BRWinPlatformFactory::CreateTooltipImp(BRTooltip* owner)
{
    return new (std::nothrow) BRWinTooltipImp(owner);
}

BRMenuManagerImp* BRWinPlatformFactory::CreateMenuManagerImp(BRMenuManager* owner)
{
    return new (std::nothrow) BRWinMenuManagerImp(owner);
}

BRMenuBarImp* BRWinPlatformFactory::CreateMenuBarImp(BRMenuBar* owner)
{
    return new (std::nothrow) BRWinMenuBarImp(owner);
}

BRMenuImp* BRWinPlatformFactory::CreateMenuImp(BRMenu* owner)
{
    return new (std::nothrow) BRWinMenuImp(owner);
}

BRMenuImp* BRWinPlatformFactory::CreateContextualMenuImp(BRMenu* owner)
{
    return new (std::nothrow) BRWinContextualMenuImp(owner);
}

BRBitmapImp* BRWinPlatformFactory::CreateBitmapImp(BRBitmap* owner)
{
    return new (std::nothrow) BRWinBitmapImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateBitmapCanvasImp(BRControl* owner)
{
    return new (std::nothrow) BRWinBitmapCanvasImp(owner);
}

BRControlImp* BRWinPlatformFactory::CreateOpenGLCanvasImp(BRControl* owner)
{
    return new (std::nothrow) BRWinOpenGLCanvasImp(owner);
}

BROpenGLContextImp* BRWinPlatformFactory::CreateOpenGLContextImp(BROpenGLContext* owner)
{
    return new (std::nothrow) BRWinOpenGLContextImp(owner);
}

BRDisplayManagerImp* BRWinPlatformFactory::CreateDisplayManagerImp(BRDisplayManager* owner)
{
    return new (std::nothrow) BRWinDisplayManagerImp(owner);
}

BRBitmapOpenGLTextureImp* BRWinPlatformFactory::CreateBitmapOpenGLTextureImp(BRBitmapOpenGLTexture* owner)
{
    return new (std::nothrow) BRWinBitmapOpenGLTextureImp(owner);
}

BRSystemTimeImp* BRWinPlatformFactory::CreateSystemTimeImp(BRSystemTime* owner)
{
    return new (std::nothrow) BRWinSystemTimeImp(owner);
}

BRTimerImp* BRWinPlatformFactory::CreateTimerImp(BRTimer* owner)
{
    return new (std::nothrow) BRWinTimerImp(owner);
}

BRFileManagerImp* BRWinPlatformFactory::CreateFileManagerImp(BRFileManager* owner)
{
    return new (std::nothrow) BRWinFileManagerImp(owner);
}

BRFileImp* BRWinPlatformFactory::CreateFileImp(BRFile* owner)
{
    return new (std::nothrow) BRWinFileImp(owner);
}

BRFolderScannerImp* BRWinPlatformFactory::CreateFolderScannerImp(BRFolderScanner* owner)
{
    return new (std::nothrow) BRWinFolderScannerImp(owner);
}

BRPersistentFileImp* BRWinPlatformFactory::CreatePersistentFileImp(BRPersistentFile* owner)
{
    return new (std::nothrow) BRWinPersistentFileImp(owner);
}

BREventManagerImp* BRWinPlatformFactory::CreateEventManagerImp()
{
    return new (std::nothrow) BRWinEventManagerImp;
}

BRKeyMapperImp* BRWinPlatformFactory::CreateKeyMapperImp()
{
    return new (std::nothrow) BRWinKeyMapperImp;
}

BRMetricsImp* BRWinPlatformFactory::CreateMetricsImp()
{
    return new (std::nothrow) BRWinMetricsImp;
}

BRColourPickerImp* BRWinPlatformFactory::CreateColourPickerImp()
{
    return new (std::nothrow) BRWinColourPickerImp;
}

BRMouseTrackerImp* BRWinPlatformFactory::CreateMouseTrackerImp(BRMouseTracker* owner)
{
    return new (std::nothrow) BRWinMouseTrackerImp(owner);
}

BRClipboardImp* BRWinPlatformFactory::CreateClipboardImp(BRClipboard* owner)
{
    return new (std::nothrow) BRWinClipboardImp(owner);
}

BRCursorManagerImp* BRWinPlatformFactory::CreateCursorManagerImp(BRCursorManager* owner)
{
    return new (std::nothrow) BRWinCursorManagerImp(owner);
}

BRCursorImp* BRWinPlatformFactory::CreateCursorImp(BRCursor* owner)
{
    return new (std::nothrow) BRWinCursorImp(owner);
}

BRDragObjectImp* BRWinPlatformFactory::CreateDragObjectImp(BRDragObject* owner)
{
    return new (std::nothrow) BRWinDragObjectImp(owner);
}

BRDragManagerImp* BRWinPlatformFactory::CreateDragManagerImp(BRDragManager* owner)
{
    return new (std::nothrow) BRWinDragManagerImp(owner);
}

BRTextMeasurementEngineImp*
BRWinPlatformFactory::CreateTextMeasurementEngineImp(BRTextMeasurementEngine* owner)
{
    return new (std::nothrow) BRWinTextMeasurementEngineImp(owner);
}

BRThreadCommunicatorImp* BRWinPlatformFactory::CreateThreadCommunicatorImp(BRThreadCommunicator* owner)
{
    return new (std::nothrow) BRWinThreadCommunicatorImp(owner);
}

BRThreadCommunicatorProxyImp*
BRWinPlatformFactory::CreateThreadCommunicatorProxyImp(BRThreadCommunicatorProxy* owner)
{
    return new (std::nothrow) BRWinThreadCommunicatorProxyImp(owner);
}

BRSingletonInstanceFuncBase* BRWinPlatformFactory::CreateSystemInfoSingletonFunc()
{
    return &SystemInfoFunc();
}

BRWindowImp* BRWinPlatformFactory::CreateMessageBoxCoreImp(BRWindow* owner)
{
    return new (std::nothrow) BRWinMessageBoxCoreImp(owner);
}

} // namespace Brumm::details
