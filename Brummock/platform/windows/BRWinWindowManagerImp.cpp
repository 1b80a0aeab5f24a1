#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/platform/windows/BRWinApplicationImp.h"
#include "Brummock/platform/windows/BRWinPaneImp.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"

namespace Brumm::details
{

char const* const kBRWinDocumentWindowClass = "BR_documentWindow";
char const* const kBRWinDocumentWindowNoCloseClass = "BR_documentWindowNC";
char const* const kBRWinControlWindowClass = "BR_controlWindow";
char const* const kBRWinControlWindowNoCloseClass = "BR_controlWindowNC";
char const* const kBRWinFrameWindowClass = "BR_MDIFrameWindow";
char const* const kBRWinPaneControlClass = "BR_paneControl";
char const* const kBRWinOpenGLCanvasClass = "BR_openGLCanvas";
char const* const kBRWinModalDialogClass = "BR_modalDialog";

HWND BRWNativeWindowOf(BRWindow const* window)
{
    if (!window || !window->GetImplementation())
        return nullptr;
    return static_cast<HWND>(window->GetImplementation()->GetNativeWindow());
}

namespace
{

bool IsWorkspaceApplication()
{
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    return application && application->IsWorkspace();
}

BRWinWindowImp* WindowImpOf(HWND window)
{
    return reinterpret_cast<BRWinWindowImp*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (BRWinWindowImp* imp = WindowImpOf(window))
    {
        if (message == WM_DESTROY)
        {
            BRWindow* abstraction = imp->GetAbstraction();
            // A window that closes itself destroys its native window on purpose: only a destruction
            // from elsewhere is the window's to handle.
            if (abstraction && BRWNativeWindowOf(abstraction) == window)
            {
                if (!imp->closing)
                    abstraction->HandleDestroy();
                return 0;
            }
        }
        else
        {
            LRESULT result = 0;
            if (imp->HandleMessage(window, message, wParam, lParam, &result))
                return result;
        }
    }
    return IsWorkspaceApplication() ? DefMDIChildProcA(window, message, wParam, lParam)
                                    : DefWindowProcA(window, message, wParam, lParam);
}

struct ClassRow
{
    char const* const* name;
    UINT style;
    HBRUSH background;
    WNDPROC procedure;
};

HBRUSH SystemColourBackground(int index)
{
    return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1));
}

} // namespace

LRESULT CALLBACK BRWinDocumentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(window, message, wParam, lParam);
}

LRESULT CALLBACK BRWinModalDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(window, message, wParam, lParam);
}

LRESULT CALLBACK BRWinFrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND client = nullptr;
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    if (auto* imp =
            dynamic_cast<BRWinApplicationImp*>(application ? application->GetImplementation() : nullptr))
    {
        imp->HandleFrameMessage(window, message, wParam, lParam);
        if (auto* workspace = dynamic_cast<BRWinWorkspaceApplicationImp*>(imp))
            client = workspace->GetMDIClient();
    }
    return DefFrameProcA(window, client, message, wParam, lParam);
}

LRESULT CALLBACK BRWinPaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (BRWinWindowManagerImp* manager = BRWinWindowManagerImp::Get())
        if (BRControl* control = manager->FindControlForNativeWindow(window))
            if (auto* pane = dynamic_cast<BRWinPaneImp*>(control->GetImplementation()))
            {
                LRESULT result = 1;
                if (pane->HandleMessage(window, message, wParam, lParam, &result))
                    return result;
            }
    return DefWindowProcA(window, message, wParam, lParam);
}

BRWinWindowManagerImp::BRWinWindowManagerImp()
{
    RegisterWindowClasses();
}

BRWinWindowManagerImp::~BRWinWindowManagerImp() = default;

void BRWinWindowManagerImp::WindowAdded(BRWindow const* window)
{
    if (HWND const native = BRWNativeWindowOf(window))
        windowMap[native] = const_cast<BRWindow*>(window);
    ApplyDefaultTitlebarIcon(const_cast<BRWindow*>(window));
}

void BRWinWindowManagerImp::WindowRemoved(BRWindow const* window)
{
    HWND const native = BRWNativeWindowOf(window);
    auto const found = windowMap.find(native);
    if (found != windowMap.end() && found->second == window)
        windowMap.erase(found);
}

void BRWinWindowManagerImp::SetDefaultWindowTitlebarIcon(std::string name)
{
    defaultTitlebarIcon = std::move(name);
}

void BRWinWindowManagerImp::RegisterWindowClasses()
{
    UINT const redraw = CS_HREDRAW | CS_VREDRAW;
    HBRUSH const white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HBRUSH const face = SystemColourBackground(COLOR_BTNFACE);
    ClassRow const rows[] = {
        {&kBRWinDocumentWindowClass, redraw, white, BRWinDocumentWindowProc},
        {&kBRWinDocumentWindowNoCloseClass, redraw | CS_NOCLOSE, white, BRWinDocumentWindowProc},
        {&kBRWinControlWindowClass, redraw, face, BRWinDocumentWindowProc},
        {&kBRWinControlWindowNoCloseClass, redraw | CS_NOCLOSE, face, BRWinDocumentWindowProc},
        {&kBRWinFrameWindowClass, redraw, SystemColourBackground(COLOR_APPWORKSPACE), BRWinFrameWindowProc},
        {&kBRWinPaneControlClass, CS_DBLCLKS | CS_NOCLOSE, face, BRWinPaneProc},
        {&kBRWinOpenGLCanvasClass, redraw | CS_DBLCLKS | CS_OWNDC | CS_NOCLOSE, face, BRWinPaneProc},
        {&kBRWinModalDialogClass, redraw, face, BRWinModalDialogProc},
    };
    for (ClassRow const& row : rows)
    {
        WNDCLASSA wc{};
        wc.style = row.style;
        wc.lpfnWndProc = row.procedure;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = row.background;
        wc.lpszClassName = *row.name;
        RegisterClassA(&wc);
    }
}

void BRWinWindowManagerImp::EnableAllWindowsExcept(HWND const& except, bool enable)
{
    BRWindowManager* manager = BRSingleton<BRWindowManager>::GetInstance();
    for (unsigned long i = 0; i < manager->GetNumWindows(); ++i)
    {
        HWND const native = BRWNativeWindowOf(manager->GetWindow(i));
        if (native && native != except)
            EnableWindow(native, enable ? TRUE : FALSE);
    }
}

void BRWinWindowManagerImp::EnableAllWindowsExcept(BRWindow* except, bool enable)
{
    HWND const native = BRWNativeWindowOf(except);
    if (native)
        EnableAllWindowsExcept(native, enable);
}

BRWindow* BRWinWindowManagerImp::FindWindowForNativeWindow(HWND window) const
{
    auto const found = windowMap.find(window);
    return found == windowMap.end() ? nullptr : found->second;
}

void BRWinWindowManagerImp::AddControl(HWND window, BRControl* control)
{
    controlMap[window] = control;
}

void BRWinWindowManagerImp::RemoveControl(HWND window)
{
    controlMap.erase(window);
}

BRControl* BRWinWindowManagerImp::FindControlForNativeWindow(HWND window) const
{
    auto const found = controlMap.find(window);
    return found == controlMap.end() ? nullptr : found->second;
}

void BRWinWindowManagerImp::SetFloatingWindowsOnTop(bool const& onTop)
{
    BRWindowManager* manager = BRSingleton<BRWindowManager>::GetInstance();
    unsigned long const count = manager->GetNumFloatingWindows();
    if (onTop == floatingOnTop)
        return;
    floatingOnTop = onTop;
    UINT const flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOSENDCHANGING | (onTop ? SWP_NOACTIVATE : 0);
    for (unsigned long i = 0; i < count; ++i)
    {
        BRWindow* window = manager->GetFloatingWindow(i);
        if (!window || window->GetParentWindow())
            continue;
        if (HWND const native = BRWNativeWindowOf(window))
            SetWindowPos(native, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    }
}

void BRWinWindowManagerImp::ApplyDefaultTitlebarIcon(BRWindow* window)
{
    if (defaultTitlebarIcon.empty())
        return;
    HWND const native = BRWNativeWindowOf(window);
    if (!native)
        return;
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    auto* imp = dynamic_cast<BRWinApplicationImp*>(application ? application->GetImplementation() : nullptr);
    if (!imp)
        return;
    if (HICON icon = LoadIconA(imp->GetInstanceHandle(), defaultTitlebarIcon.c_str()))
        SendMessageA(native, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

BRWinWindowManagerImp* BRWinWindowManagerImp::Get()
{
    return dynamic_cast<BRWinWindowManagerImp*>(
        BRSingleton<BRWindowManager>::GetInstance()->GetImplementation());
}

} // namespace Brumm::details
