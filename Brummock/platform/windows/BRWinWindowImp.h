#pragma once

#include "Brummock/framework/details/BRWindowImp.h"
#include "Brummock/platform/windows/BRWinNavigationManager.h"

#include <windows.h>

#include <memory>
#include <string>

namespace Brumm::details
{

class BRWinCOMDropTarget;

// A framework window's native top-level window: creation per window type, geometry, the title with
// its modified marker, the first look at every message of the window and the dialog keys. The
// implementation keeps itself in its native window's user data from creation until destruction.
class BRWinWindowImp : public BRWindowImp
{
public:
    BRWinWindowImp();
    explicit BRWinWindowImp(BRWindow* window);
    ~BRWinWindowImp() override;

    bool CreateNativeWindow(BRWindowType type, unsigned long attributes, BRRect const& bounds,
                            std::string const& title, BRWindow* parent) override;
    void DestroyNativeWindow() override;
    bool AreYouActive() override;
    bool AreYouVisible() override;
    void Show() override;
    void Hide() override;
    void RequestClose() override;
    void HandleClose() override;
    void BringToFront() override;
    void Move(short dx, short dy) override;
    void MoveTo(short x, short y, unsigned char content) override;
    void GetContentBounds(BRRect& bounds) override;
    void SetContentBounds(BRRect const& bounds) override;
    void GetStructureBounds(BRRect& bounds) override;
    void SetStructureBounds(BRRect const& bounds) override;
    // Without the modified marker.
    std::string CopyTitle() override;
    void SetTitle(std::string const& title) override;
    bool GetContentsModifiedState() override { return modified; }
    void SetContentsModifiedState(unsigned char modified) override;
    void SetDefaultButton(BRPushButton*) override {}
    void SetCancelButton(BRPushButton*) override {}
    BRControl* GetFocussedControl() override;
    std::shared_ptr<BRMenuBar> PrivateGetMenuBar() override { return menuBar; }
    void PrivateSetMenuBar(std::shared_ptr<BRMenuBar>& bar) override { menuBar = bar; }
    BRNativeHandle GetNativeWindow() override { return nativeWindow; }

    // True: handled, and *result goes back to the system.
    virtual bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void GetNativeClientRect(RECT& rect);
    virtual void GetNativeWindowRect(RECT& rect);
    // Places a frame around a content rectangle of that size with its top-left corner at (x, y).
    virtual void SetStructureFromContent(short x, short y, RECT& content);
    // True when the message was consumed (Tab, Shift+Tab, Return, Escape, Alt+mnemonic).
    virtual bool PreTranslateMessage(MSG* message);
    virtual void Minimised();
    virtual void Restored();
    virtual std::string GetBareTitle();
    virtual void ApplyModifiedMarker(std::string& title);

    BRWinNavigationManager& GetNavigator() { return navigator; }
    void SetHasMenuBar(bool has) { hasMenuBar = has; }
    bool IsMinimised() const { return minimised; }
    RECT const& GetSavedFrame() const { return savedFrame; }

protected:
    virtual bool HandleNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleCommandMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result);
    virtual bool HandleSizing(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandlePositionChanging(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result);
    virtual bool HandlePositionChanged(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result);
    virtual bool HandleMoving(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleControlColour(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT* result);
    virtual bool HandleMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleDrawItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Hands a message for the control of `control` to that control's implementation.
    virtual bool ForwardToControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleSetCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleMeasureItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    // The control of this window whose native window that is, or null.
    BRControl* OwnControl(HWND native) const;
    bool ForwardTo(HWND control, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void SaveFrame(RECT const& frame);

    HWND nativeWindow = nullptr;
    bool hasMenuBar = false;
    bool inSizeMove = false;
    bool adjustingFrame = false;
    bool minimised = false;
    RECT savedFrame{0, 0, 0, 0};
    BRWinNavigationManager navigator;
    // Registered for the native window while it exists; one reference.
    BRWinCOMDropTarget* dropTarget = nullptr;
    bool modified = false;
    bool destroyIssued = false;
    std::shared_ptr<BRMenuBar> menuBar;
};

// A modal dialog's implementation: the same as a window's; only its kind differs.
class BRWinDialogImp : public BRWinWindowImp
{
public:
    BRWinDialogImp() = default;
    explicit BRWinDialogImp(BRWindow* window) : BRWinWindowImp(window) {}
};

// The native window of a framework window; null when it has none.
HWND BRWNativeWindowOf(BRWindow const* window);

} // namespace Brumm::details
