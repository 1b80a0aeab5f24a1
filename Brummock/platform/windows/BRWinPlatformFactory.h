#pragma once

#include "Brummock/framework/BRSingleton.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm::details
{

class BRWinSystemInfo;

// The Windows build's factory: every Create operation makes the matching Win32 implementation. Kinds
// whose Windows implementation is not built yet answer null, which their portable objects take as
// "no platform" and work without. Registered while the library loads.
class BRWinPlatformFactory : public BRPlatformFactory
{
public:
    BRApplicationImp* CreateApplicationImp(BRApplication* owner) override;
    BRApplicationImp* CreateWorkspaceApplicationImp(BRApplication* owner) override;
    BRControlImp* CreateBaseControlImp(BRControl* owner) override;
    BRControlImp* CreateCheckBoxControlImp(BRControl* owner) override;
    BRControlImp* CreateDisclosureTriangleControlImp(BRControl* owner) override;
    BRControlImp* CreateEditTextControlImp(BRControl* owner) override;
    BRControlImp* CreateHierarchicListControlImp(BRControl* owner) override;
    BRListCoreImp* CreateHierarchicListCoreImp(BRControl* owner) override;
    BRControlImp* CreateListControlImp(BRControl* owner) override;
    BRListCoreImp* CreateListCoreImp(BRControl* owner) override;
    BRControlImp* CreateMenuPanelButtonControlImp(BRControl* owner) override;
    BRMenuPanelButtonCoreImp* CreateMenuPanelButtonCoreImp(BRMenuPanelButton* owner) override;
    BRControlImp* CreatePaneControlImp(BRControl* owner) override;
    BRControlImp* CreatePanelButtonControlImp(BRControl* owner) override;
    BRControlImp* CreatePictureControlImp(BRControl* owner) override;
    BRControlImp* CreatePlacardControlImp(BRControl* owner) override;
    BRControlImp* CreatePopupListControlImp(BRControl* owner) override;
    BRPopupListCoreImp* CreatePopupListCoreImp(BRPopupList* owner) override;
    BRControlImp* CreatePrimaryGroupControlImp(BRControl* owner) override;
    BRControlImp* CreateProgressBarControlImp(BRControl* owner) override;
    BRProgressBarCoreImp* CreateProgressBarCoreImp(BRProgressBar* owner) override;
    BRControlImp* CreatePushButtonControlImp(BRControl* owner) override;
    BRPushButtonCoreImp* CreatePushButtonCoreImp(BRPushButton* owner) override;
    BRControlImp* CreateRadioButtonControlImp(BRControl* owner) override;
    BRControlImp* CreateSeparatorLineControlImp(BRControl* owner) override;
    BRControlImp* CreateScrollBarControlImp(BRControl* owner) override;
    BRControlImp* CreateSliderControlImp(BRControl* owner) override;
    BRControlImp* CreateSplitterBarControlImp(BRControl* owner) override;
    BRControlImp* CreateStaticTextControlImp(BRControl* owner) override;
    BRControlImp* CreateTabsControlImp(BRControl* owner) override;
    BRControlImp* CreateTabStripControlImp(BRControl* owner) override;
    BRWindowManagerImp* CreateWindowManagerImp() override;
    BRWindowImp* CreateWindowImp(BRWindow* owner) override;
    BRMessageBoxImp* CreateMessageBoxImp(BRMessageBox* owner) override;
    BRWindowImp* CreateDialogImp(BRDialog* owner) override;
    BRTooltipImp* CreateTooltipImp(BRTooltip* owner) override;
    BRMenuManagerImp* CreateMenuManagerImp(BRMenuManager* owner) override;
    BRMenuBarImp* CreateMenuBarImp(BRMenuBar* owner) override;
    BRMenuImp* CreateMenuImp(BRMenu* owner) override;
    BRMenuImp* CreateContextualMenuImp(BRMenu* owner) override;
    BRBitmapImp* CreateBitmapImp(BRBitmap* owner) override;
    BRControlImp* CreateBitmapCanvasImp(BRControl* owner) override;
    BRControlImp* CreateOpenGLCanvasImp(BRControl* owner) override;
    BROpenGLContextImp* CreateOpenGLContextImp(BROpenGLContext* owner) override;
    BRDisplayManagerImp* CreateDisplayManagerImp(BRDisplayManager* owner) override;
    BRBitmapOpenGLTextureImp* CreateBitmapOpenGLTextureImp(BRBitmapOpenGLTexture* owner) override;
    BRSystemTimeImp* CreateSystemTimeImp(BRSystemTime* owner) override;
    BRTimerImp* CreateTimerImp(BRTimer* owner) override;
    BRFileManagerImp* CreateFileManagerImp(BRFileManager* owner) override;
    BRFileImp* CreateFileImp(BRFile* owner) override;
    BRFolderScannerImp* CreateFolderScannerImp(BRFolderScanner* owner) override;
    BRPersistentFileImp* CreatePersistentFileImp(BRPersistentFile* owner) override;
    BREventManagerImp* CreateEventManagerImp() override;
    BRKeyMapperImp* CreateKeyMapperImp() override;
    BRMetricsImp* CreateMetricsImp() override;
    BRColourPickerImp* CreateColourPickerImp() override;
    BRMouseTrackerImp* CreateMouseTrackerImp(BRMouseTracker* owner) override;
    BRClipboardImp* CreateClipboardImp(BRClipboard* owner) override;
    BRCursorManagerImp* CreateCursorManagerImp(BRCursorManager* owner) override;
    BRCursorImp* CreateCursorImp(BRCursor* owner) override;
    BRDragObjectImp* CreateDragObjectImp(BRDragObject* owner) override;
    BRDragManagerImp* CreateDragManagerImp(BRDragManager* owner) override;
    BRTextMeasurementEngineImp* CreateTextMeasurementEngineImp(BRTextMeasurementEngine* owner) override;
    BRThreadCommunicatorImp* CreateThreadCommunicatorImp(BRThreadCommunicator* owner) override;
    BRThreadCommunicatorProxyImp* CreateThreadCommunicatorProxyImp(BRThreadCommunicatorProxy* owner) override;
    BRSingletonInstanceFuncBase* CreateSystemInfoSingletonFunc() override;

    // Windows only: the message box's window.
    virtual BRWindowImp* CreateMessageBoxCoreImp(BRWindow* owner);

    // The one instance function of the Windows system information (a static object).
    static BRSingletonInstanceFunc<BRWinSystemInfo>& SystemInfoFunc();
};

} // namespace Brumm::details
