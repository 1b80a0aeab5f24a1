#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <windows.h>

#include <map>
#include <string>

namespace Brumm
{
class BRControl;
class BRWindow;
} // namespace Brumm

namespace Brumm::details
{

// The framework's window classes.
extern char const* const kBRWinDocumentWindowClass;
extern char const* const kBRWinDocumentWindowNoCloseClass;
extern char const* const kBRWinControlWindowClass;
extern char const* const kBRWinControlWindowNoCloseClass;
extern char const* const kBRWinFrameWindowClass;
extern char const* const kBRWinPaneControlClass;
extern char const* const kBRWinOpenGLCanvasClass;
extern char const* const kBRWinModalDialogClass;

LRESULT CALLBACK BRWinDocumentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK BRWinModalDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK BRWinFrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK BRWinPaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the framework's window classes and finds framework windows and controls from their native
// windows. Main thread only.
class BRWinWindowManagerImp : public BRWindowManagerImp
{
public:
    BRWinWindowManagerImp();
    ~BRWinWindowManagerImp() override;

    void WindowAdded(BRWindow const* window) override;
    void WindowRemoved(BRWindow const* window) override;
    // Windows added afterwards get the icon; those that exist keep theirs.
    void SetDefaultWindowTitlebarIcon(std::string name) override;

    virtual void RegisterWindowClasses();
    virtual void EnableAllWindowsExcept(HWND const& except, bool enable);
    virtual void EnableAllWindowsExcept(BRWindow* except, bool enable);

    BRWindow* FindWindowForNativeWindow(HWND window) const;
    void AddControl(HWND window, BRControl* control);
    void RemoveControl(HWND window);
    BRControl* FindControlForNativeWindow(HWND window) const;
    // Floating windows without a parent float above other programs while the application is active.
    void SetFloatingWindowsOnTop(bool const& onTop);
    void ApplyDefaultTitlebarIcon(BRWindow* window);

    // The window manager's implementation when it is this class, else null.
    static BRWinWindowManagerImp* Get();

private:
    std::map<HWND, BRWindow*> windowMap;
    std::map<HWND, BRControl*> controlMap;
    bool floatingOnTop = false;
    std::string defaultTitlebarIcon;
};

} // namespace Brumm::details
