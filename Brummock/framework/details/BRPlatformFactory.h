/*
 * Declares the abstract factory through which portable classes obtain their platform counterparts.
 * A platform layer hands a maker function to RegisterMaker, the first Instance call after that
 * runs it, and portable code calls the Create operations on the result. Most of them take the
 * portable object that asks and hand back a pointer to an implementation class, so the concrete
 * platform type stays behind that pointer. Two static pointers carry the shared state, and
 * registration has to come before the first Instance call that is meant to succeed.
 */
#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"

namespace Brumm
{

// Names alone are enough here, because the operations below only pass pointers. A source file that
// calls through such a pointer, converts it to a base class or deletes it needs the full class
// definition first.
class BRApplication;
class BRBitmap;
class BRBitmapOpenGLTexture;
class BRClipboard;
class BRControl;
class BRCursor;
class BRCursorManager;
class BRDialog;
class BRDisplayManager;
class BRDragManager;
class BRDragObject;
class BRFile;
class BRFileManager;
class BRFolderScanner;
class BRMenu;
class BRMenuBar;
class BRMenuManager;
class BRMenuPanelButton;
class BRMessageBox;
class BRMouseTracker;
class BROpenGLContext;
class BRPersistentFile;
class BRPopupList;
class BRProgressBar;
class BRPushButton;
class BRSystemTime;
class BRTextMeasurementEngine;
class BRThreadCommunicator;
class BRThreadCommunicatorProxy;
class BRTimer;
class BRTooltip;
class BRWindow;
class BRSingletonInstanceFuncBase;

namespace details
{

// The implementation classes live in details and the portable ones one level up. A declaration put
// in the wrong namespace would name a new, unrelated class, and the operation using it would no
// longer fit the real one.
class BRApplicationImp;
class BRBitmapImp;
class BRBitmapOpenGLTextureImp;
class BRClipboardImp;
class BRColourPickerImp;
class BRControlImp;
class BRCursorImp;
class BRCursorManagerImp;
class BRDisplayManagerImp;
class BRDragManagerImp;
class BRDragObjectImp;
class BREventManagerImp;
class BRFileImp;
class BRFileManagerImp;
class BRFolderScannerImp;
class BRKeyMapperImp;
class BRListCoreImp;
class BRMenuBarImp;
class BRMenuImp;
class BRMenuManagerImp;
class BRMenuPanelButtonCoreImp;
class BRMessageBoxImp;
class BRMetricsImp;
class BRMouseTrackerImp;
class BROpenGLContextImp;
class BRPersistentFileImp;
class BRPopupListCoreImp;
class BRProgressBarCoreImp;
class BRPushButtonCoreImp;
class BRSystemTimeImp;
class BRTextMeasurementEngineImp;
class BRThreadCommunicatorImp;
class BRThreadCommunicatorProxyImp;
class BRTimerImp;
class BRTooltipImp;
class BRWindowImp;
class BRWindowManagerImp;

// Makes every implementation object of the platform layer that is built in. Each Create operation
// returns a new object that the caller (the portable object passed in, where there is one) owns.
// The portable framework sees no platform type beyond this class.
class BRPlatformFactory : public BRObject
{
public:
    using Maker = BRPlatformFactory* (*)();

    ~BRPlatformFactory() override;

    // The process's one factory, made on first use by the registered maker and never destroyed;
    // null when no platform layer registered one.
    static BRPlatformFactory* Instance();
    // The platform layer registers its maker while the library loads; later registrations are
    // ignored once the factory exists.
    static void RegisterMaker(Maker maker);

    // The operations from here on are pure, so a platform layer's factory cannot be instantiated
    // until it overrides each of them, and one added here must be added there in the same change.
    // Inserting or reordering them also shifts the virtual table, so code built separately against
    // this header has to be rebuilt.
    virtual BRApplicationImp* CreateApplicationImp(BRApplication* owner) = 0;
    virtual BRApplicationImp* CreateWorkspaceApplicationImp(BRApplication* owner) = 0;
    // The operations named for a control share the return type BRControlImp, and most take a plain
    // BRControl. The kind of control is therefore fixed by the operation called; neither pointer
    // type tells it.
    virtual BRControlImp* CreateBaseControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateCheckBoxControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateDisclosureTriangleControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateEditTextControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateHierarchicListControlImp(BRControl* owner) = 0;
    // Lists have a control operation and a core operation. The core ones return BRListCoreImp for
    // the hierarchic and the plain list alike.
    virtual BRListCoreImp* CreateHierarchicListCoreImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateListControlImp(BRControl* owner) = 0;
    virtual BRListCoreImp* CreateListCoreImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateMenuPanelButtonControlImp(BRControl* owner) = 0;
    // Takes the specific button class instead of BRControl, so an implementation can reach that
    // class's own members without a cast.
    virtual BRMenuPanelButtonCoreImp* CreateMenuPanelButtonCoreImp(BRMenuPanelButton* owner) = 0;
    virtual BRControlImp* CreatePaneControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreatePanelButtonControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreatePictureControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreatePlacardControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreatePopupListControlImp(BRControl* owner) = 0;
    virtual BRPopupListCoreImp* CreatePopupListCoreImp(BRPopupList* owner) = 0;
    virtual BRControlImp* CreatePrimaryGroupControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateProgressBarControlImp(BRControl* owner) = 0;
    virtual BRProgressBarCoreImp* CreateProgressBarCoreImp(BRProgressBar* owner) = 0;
    virtual BRControlImp* CreatePushButtonControlImp(BRControl* owner) = 0;
    virtual BRPushButtonCoreImp* CreatePushButtonCoreImp(BRPushButton* owner) = 0;
    virtual BRControlImp* CreateRadioButtonControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateSeparatorLineControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateScrollBarControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateSliderControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateSplitterBarControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateStaticTextControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateTabsControlImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateTabStripControlImp(BRControl* owner) = 0;
    // No owner is passed here, nor for the event manager, key mapper, metrics and colour picker
    // below, so the calling code itself must keep the result and release it.
    virtual BRWindowManagerImp* CreateWindowManagerImp() = 0;
    virtual BRWindowImp* CreateWindowImp(BRWindow* owner) = 0;
    virtual BRMessageBoxImp* CreateMessageBoxImp(BRMessageBox* owner) = 0;
    // A dialog is implemented as a window: the owner is a BRDialog, but the result has the type
    // that CreateWindowImp returns.
    virtual BRWindowImp* CreateDialogImp(BRDialog* owner) = 0;
    virtual BRTooltipImp* CreateTooltipImp(BRTooltip* owner) = 0;
    virtual BRMenuManagerImp* CreateMenuManagerImp(BRMenuManager* owner) = 0;
    virtual BRMenuBarImp* CreateMenuBarImp(BRMenuBar* owner) = 0;
    virtual BRMenuImp* CreateMenuImp(BRMenu* owner) = 0;
    virtual BRMenuImp* CreateContextualMenuImp(BRMenu* owner) = 0;
    virtual BRBitmapImp* CreateBitmapImp(BRBitmap* owner) = 0;
    virtual BRControlImp* CreateBitmapCanvasImp(BRControl* owner) = 0;
    virtual BRControlImp* CreateOpenGLCanvasImp(BRControl* owner) = 0;
    virtual BROpenGLContextImp* CreateOpenGLContextImp(BROpenGLContext* owner) = 0;
    virtual BRDisplayManagerImp* CreateDisplayManagerImp(BRDisplayManager* owner) = 0;
    virtual BRBitmapOpenGLTextureImp* CreateBitmapOpenGLTextureImp(BRBitmapOpenGLTexture* owner) = 0;
    virtual BRSystemTimeImp* CreateSystemTimeImp(BRSystemTime* owner) = 0;
    virtual BRTimerImp* CreateTimerImp(BRTimer* owner) = 0;
    virtual BRFileManagerImp* CreateFileManagerImp(BRFileManager* owner) = 0;
    virtual BRFileImp* CreateFileImp(BRFile* owner) = 0;
    virtual BRFolderScannerImp* CreateFolderScannerImp(BRFolderScanner* owner) = 0;
    virtual BRPersistentFileImp* CreatePersistentFileImp(BRPersistentFile* owner) = 0;
    virtual BREventManagerImp* CreateEventManagerImp() = 0;
    virtual BRKeyMapperImp* CreateKeyMapperImp() = 0;
    virtual BRMetricsImp* CreateMetricsImp() = 0;
    virtual BRColourPickerImp* CreateColourPickerImp() = 0;
    virtual BRMouseTrackerImp* CreateMouseTrackerImp(BRMouseTracker* owner) = 0;
    virtual BRClipboardImp* CreateClipboardImp(BRClipboard* owner) = 0;
    virtual BRCursorManagerImp* CreateCursorManagerImp(BRCursorManager* owner) = 0;
    virtual BRCursorImp* CreateCursorImp(BRCursor* owner) = 0;
    virtual BRDragObjectImp* CreateDragObjectImp(BRDragObject* owner) = 0;
    virtual BRDragManagerImp* CreateDragManagerImp(BRDragManager* owner) = 0;
    virtual BRTextMeasurementEngineImp* CreateTextMeasurementEngineImp(BRTextMeasurementEngine* owner) = 0;
    virtual BRThreadCommunicatorImp* CreateThreadCommunicatorImp(BRThreadCommunicator* owner) = 0;
    virtual BRThreadCommunicatorProxyImp*
    CreateThreadCommunicatorProxyImp(BRThreadCommunicatorProxy* owner) = 0;
    // A static object of the platform layer, not owned by the caller.
    virtual BRSingletonInstanceFuncBase* CreateSystemInfoSingletonFunc() = 0;

private:
    // Main thread only.
    static BRPlatformFactory* instance;
    // Both pointers start as null constants, which takes effect before constructors of static
    // objects run, so a maker registered during library loading is not overwritten by a later
    // initialisation.
    static Maker maker;
};

} // namespace details
} // namespace Brumm
